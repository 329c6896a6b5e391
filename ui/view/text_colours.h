// Every text colour the window and its dialogs set, with the background it is read on. The
// widgets take their colours from here, so the check of each pair's contrast reads what is
// drawn.
#pragma once

#include <QColor>
#include <span>

#include "game/scores.h"

namespace detonia {

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};
// The panels of the team and class buttons in "Create player" and "Add computer player".
inline constexpr Rgb ButtonPanel{236, 236, 236};
inline constexpr Rgb ChatPanel{0, 0, 128};
inline constexpr Rgb ChatName{0, 255, 0};

// A team's colour as text on black (the score panel, "Game over"): pure blue is too dark there.
Rgb TeamOnDark(int team);
// The same on the light button panels: pure red, yellow and green are too light there.
Rgb TeamOnLight(int team);

struct TextOnBackground {
  const char* Where;
  Rgb Text;
  Rgb Background;
};

// WCAG 2: the relative luminance of an sRGB colour, and the contrast of two (1 to 21).
double RelativeLuminance(Rgb c);
double ContrastRatio(Rgb a, Rgb b);

inline QColor ToColour(Rgb c) { return QColor(c.Red, c.Green, c.Blue); }

// Every pair the code draws.
std::span<const TextOnBackground> TextColours();

}  // namespace detonia
