/*
 * Picks a readable shade of each team's colour for dark and for light backgrounds, and lists the
 * text and background pairs in one table. The luminance and contrast functions measure such pairs.
 */
#include "ui/view/text_colours.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/constants.h"

namespace detonia {

double RelativeLuminance(Rgb c) {
  const auto linear = [](int channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.Red) + 0.7152 * linear(c.Green) + 0.0722 * linear(c.Blue);
}

double ContrastRatio(Rgb a, Rgb b) {
  // Sorting the two luminances makes the order of the arguments irrelevant. White on black gives
  // (1 + 0.05) / (0 + 0.05) = 21.
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb TeamOnDark(int team) {
  // On black this shade has a contrast of about 6.5, where {0, 0, 255} reaches only about 2.4.
  if (team == BlueTeam) return {80, 140, 255};
  return TeamColour(team);
}

Rgb TeamOnLight(int team) {
  switch (team) {
    case RedTeam: return {190, 0, 0};
    case BlueTeam: return {0, 0, 255};
    case YellowTeam: return {125, 95, 0};
    // Green, and also any number that is not a team.
    default: return {0, 110, 0};
  }
}

std::span<const TextOnBackground> TextColours() {
  // Built on the first call and kept for the whole run, so the returned span stays valid. A new
  // row needs the count raised too.
  static const std::array<TextOnBackground, 14> pairs = {{
      {"score panel, Red", TeamOnDark(RedTeam), Black},
      {"score panel, Blue", TeamOnDark(BlueTeam), Black},
      {"score panel, Yellow", TeamOnDark(YellowTeam), Black},
      {"score panel, Green", TeamOnDark(GreenTeam), Black},
      {"score panel rows, status line, Game over kills, replay bar", White, Black},
      {"team button, Red", TeamOnLight(RedTeam), ButtonPanel},
      {"team button, Blue", TeamOnLight(BlueTeam), ButtonPanel},
      {"team button, Yellow", TeamOnLight(YellowTeam), ButtonPanel},
      {"team button, Green", TeamOnLight(GreenTeam), ButtonPanel},
      {"class button, level", Black, ButtonPanel},
      {"chat name", ChatName, Black},
      {"chat text", White, Black},
      {"chat panel", White, ChatPanel},
      {"chat line", White, Black},
  }};
  return pairs;
}

}  // namespace detonia
