// How large the game view is shown: a whole factor, so each game pixel stays a sharp square,
// and where the window goes so that it stays on the screen. Pure geometry, no widgets.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>

namespace detonia {

// Beyond this the view only grows on screens no one has; it also bounds the work of a paint.
inline constexpr int MaxZoom = 8;

// The largest whole factor k (1 <= k <= MaxZoom) for which a window of `windowAt1x`, whose
// view part of `viewAt1x` grows k times, fits inside `room`. 1 when even that does not fit.
int FitZoom(QSize room, QSize windowAt1x, QSize viewAt1x);

// The top-left corner that keeps `window` inside `available` with the least movement; a
// window larger than `available` along an axis starts at its left or top edge there.
QPoint PlaceInside(QRect available, QRect window);

// The status line's notice when the chosen factor would push the window off the screen, in
// the game's Latin-1: "3x does not fit the screen: the view is shown at 2x" (with a times sign).
std::string ZoomFallbackText(int chosen, int shown);

// Device pixels per game pixel for a zoom on a screen with that pixel ratio: a whole number,
// so the game's pixels are equal blocks on the screen as well.
int DeviceScale(int zoom, double devicePixelRatio);

// The view's size in logical pixels when each game pixel covers deviceScale device pixels.
// Exact on a whole pixel ratio; otherwise rounded up, and the sliver left over stays black.
QSize ScaledViewSize(QSize image, int deviceScale, double devicePixelRatio);

}  // namespace detonia
