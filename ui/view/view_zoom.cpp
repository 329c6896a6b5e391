/*
 * Works out the zoom that fits, the window's corner and the view's size on screens with any pixel
 * ratio. The scale from DeviceScale feeds ScaledViewSize, which needs the same ratio; both read a
 * ratio that is not finite and positive as 1.
 */
#include "ui/view/view_zoom.h"

#include <algorithm>
#include <cmath>

namespace detonia {

int FitZoom(QSize room, QSize windowAt1x, QSize viewAt1x) {
  const auto fits = [&](int k) {
    // Only the view part grows. A 660x520 window around a 640x480 view needs 1300x1000 at k = 2.
    const QSize window = windowAt1x + viewAt1x * (k - 1);
    return window.width() <= room.width() && window.height() <= room.height();
  };
  int zoom = 1;
  while (zoom < MaxZoom && fits(zoom + 1)) ++zoom;
  return zoom;
}

QPoint PlaceInside(QRect available, QRect window) {
  const auto axis = [](int start, int length, int roomStart, int roomLength) {
    // Returning here also keeps the upper bound below from falling under the lower one, which
    // std::clamp requires.
    if (length >= roomLength) return roomStart;
    return std::clamp(start, roomStart, roomStart + roomLength - length);
  };
  return {axis(window.x(), window.width(), available.x(), available.width()),
          axis(window.y(), window.height(), available.y(), available.height())};
}

std::string ZoomFallbackText(int chosen, int shown) {
  const std::string times = "\xd7";
  return std::to_string(chosen) + times + " does not fit the screen: the view is shown at " + std::to_string(shown) +
         times;
}

int DeviceScale(int zoom, double devicePixelRatio) {
  const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  // Zoom 2 at ratio 1.25 is 2.5 and rounds to 3; a result of 0 is raised to 1 below.
  const long scale = std::lround(std::clamp(zoom, 1, MaxZoom) * ratio);
  return static_cast<int>(std::clamp(scale, 1L, static_cast<long>(MaxZoom) * 4));
}

QSize ScaledViewSize(QSize image, int deviceScale, double devicePixelRatio) {
  const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  // The small subtraction stops floating-point noise just above a whole number from adding a
  // pixel. 100 pixels at scale 3 give 240 at ratio 1.25, and 172 at ratio 1.75.
  const auto side = [&](int pixels) { return static_cast<int>(std::ceil(pixels * deviceScale / ratio - 1e-9)); };
  return {side(image.width()), side(image.height())};
}

}  // namespace detonia
