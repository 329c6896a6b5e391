// Team marks as they reach the screen, drawn with the real atlas: each team's shape shows on
// its claimed floor, on its players and on its flags, and nothing of it without the option.
// With DETONIA_SAVE_PICTURE set, the picture with marks is also written there as a PNG (the
// one in docs/team-marks.png).
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "game/area_map.h"
#include "game/game_state.h"
#include "test_support.h"
#include "ui/view/frame_drawing.h"
#include "ui/view/qt_draw_target.h"

namespace detonia {
namespace {

constexpr int Small = CellPixels / 2;
constexpr QRgb NotDrawn = 0xffffffffu;  // pure white in the atlas

// Row 2: a player of each team; row 4: each team's flag at home; row 5: its claimed floor.
GameState FourTeams() {
  GameState state;
  state.Area = test::MakeArea({"###########", "#.........#", "#.........#", "#.........#", "#.........#",
                               "#.........#", "###########"},
                              {{2, 4}, {4, 4}, {6, 4}, {8, 4}});
  state.Settings.FlagsEnabled = true;
  for (int team = 1; team <= TeamCount; ++team) {
    for (const int column : {2 * team, 2 * team + 1}) CellRef(state.Area, GroundLayer, column, 5) = TerritoryOf(team);
    PlayerSlot& player = state.Players[team];
    player.InUse = true;
    player.Team = static_cast<uint8_t>(team);
    player.X = static_cast<uint16_t>((2 * team - 1) * CellPixels);
    player.Y = CellPixels;
    player.Frame = static_cast<uint8_t>(team);
  }
  return state;
}

QImage Drawn(GameState state, bool marks) {
  state.TeamMarks = marks;
  state.GroundDirty = true;
  QtDrawTarget target;
  target.Initialize(LoadAtlas(), QImage(16, 16, QImage::Format_RGB32));
  target.Fit(AreaColumns(state.Area) * CellPixels, AreaRows(state.Area) * CellPixels);
  DrawFrame(state, target, false);
  return target.View().copy();
}

// How many of the atlas picture's drawn pixels the view shows at (x, y), out of how many.
std::pair<int, int> Shown(const QImage& view, int x, int y, const QImage& atlas, int atlasX, int atlasY, int size) {
  int shown = 0, drawn = 0;
  for (int dy = 0; dy < size; ++dy)
    for (int dx = 0; dx < size; ++dx) {
      const QRgb pixel = atlas.pixel(atlasX + dx, atlasY + dy);
      if (pixel == NotDrawn) continue;
      ++drawn;
      shown += (view.pixel(x + dx, y + dy) & 0xffffff) == (pixel & 0xffffff);
    }
  return {shown, drawn};
}

TEST(TeamMarks, EachTeamsShapeShowsOnItsFloorPlayersAndFlags) {
  const QImage atlas = LoadAtlas().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(atlas.isNull());
  const GameState state = FourTeams();
  const QImage with = Drawn(state, true), without = Drawn(state, false);
  if (const char* save = std::getenv("DETONIA_SAVE_PICTURE")) with.scaled(with.size() * 2).save(save);

  for (int team = 1; team <= TeamCount; ++team) {
    SCOPED_TRACE(team);
    const int markX = (team - 1) * Small, markY = 4 * CellPixels;
    struct Place {
      const char* What;
      int X, Y;
    };
    const int playerX = (2 * team - 1) * CellPixels, flagX = (2 * team - 1) * CellPixels;
    for (const Place& at : {Place{"on the player", playerX + 24, CellPixels + 24},
                            Place{"on the flag", flagX + 13, 3 * CellPixels + 3}}) {
      const auto [on, drawn] = Shown(with, at.X, at.Y, atlas, markX, markY, Small);
      const auto [off, ignored] = Shown(without, at.X, at.Y, atlas, markX, markY, Small);
      EXPECT_GT(drawn, 40) << at.What;
      EXPECT_EQ(on, drawn) << at.What;
      EXPECT_LT(off, drawn / 2) << at.What;
    }
    // The claimed floor is the marked tile with the option, the plain one without.
    for (const int column : {2 * team, 2 * team + 1}) {
      const int x = (column - 1) * CellPixels, y = 4 * CellPixels;
      const auto marked = [&](const QImage& view) {
        return Shown(view, x, y, atlas, (team + 3) * CellPixels, 4 * CellPixels, CellPixels);
      };
      const auto plain = [&](const QImage& view) {
        return Shown(view, x, y, atlas, TerritoryOf(team) * CellPixels, CellPixels, CellPixels);
      };
      EXPECT_EQ(marked(with).first, CellPixels * CellPixels) << column;
      EXPECT_EQ(plain(without).first, CellPixels * CellPixels) << column;
      EXPECT_LT(marked(without).first, CellPixels * CellPixels * 9 / 10) << column;
    }
  }
}

// Four shapes, not four colours: the marks differ from each other in where they are drawn.
TEST(TeamMarks, TheFourShapesDiffer) {
  const QImage atlas = LoadAtlas();
  const auto shape = [&](int team) {
    QImage mask(Small, Small, QImage::Format_Mono);
    for (int y = 0; y < Small; ++y)
      for (int x = 0; x < Small; ++x) mask.setPixel(x, y, atlas.pixel((team - 1) * Small + x, 4 * CellPixels + y) != NotDrawn);
    return mask;
  };
  for (int a = 1; a <= TeamCount; ++a)
    for (int b = a + 1; b <= TeamCount; ++b) EXPECT_NE(shape(a), shape(b)) << a << " and " << b;
}

}  // namespace
}  // namespace detonia
