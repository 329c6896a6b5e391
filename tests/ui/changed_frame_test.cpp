// Drawing only what changed must give the very picture a whole redraw gives, tick after tick of
// a recorded match, and must report every pixel it changed.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <string>

#include "game/game_state.h"
#include "record/match.h"
#include "ui/view/frame_drawing.h"
#include "ui/view/qt_draw_target.h"

namespace detonia {
namespace {

struct Drawn {
  QtDrawTarget Whole;
  QtDrawTarget Changed;
  FrameMemory Memory;
  int Mismatches = 0;
  int Unreported = 0;
  int ChangedTicks = 0;
};

// The first pixel of `after` that differs from `before` outside `region`, if any.
bool ChangedOutside(const QImage& before, const QImage& after, const QRegion& region, QPoint& where) {
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y) && !region.contains(QPoint(x, y))) {
        where = QPoint(x, y);
        return true;
      }
  return false;
}

void DrawBothWays(Drawn& drawn, GameState& state, int64_t tick) {
  const QSize area(state.Area.Width * CellPixels, state.Area.Height * CellPixels);
  if (drawn.Whole.ViewSize() != area) {  // as the window fits its view to a loaded area
    drawn.Whole.Fit(area.width(), area.height());
    drawn.Changed.Fit(area.width(), area.height());
    drawn.Memory = {};
  }
  const bool tabHeld = tick % 40 >= 25;  // names come and go
  const bool groundDirty = state.GroundDirty;
  const auto dirtyCells = state.GroundDirtyCells;
  const QImage before = drawn.Changed.View().copy();
  const FrameChanges changes = DrawChangedFrame(state, drawn.Changed, tabHeld, drawn.Memory);
  state.GroundDirty = groundDirty;
  state.GroundDirtyCells = dirtyCells;
  DrawFrame(state, drawn.Whole, tabHeld);

  if (drawn.Changed.View() != drawn.Whole.View() && drawn.Mismatches++ < 3)
    ADD_FAILURE() << "tick " << tick << ": the frames differ";
  if (changes.Whole || before.size() != drawn.Changed.View().size()) return;
  QRegion reported;
  for (const PixelRect& rect : changes.Rects) reported += QRect(rect.X, rect.Y, rect.Width, rect.Height);
  if (!reported.isEmpty()) ++drawn.ChangedTicks;
  QPoint where;
  if (ChangedOutside(before, drawn.Changed.View(), reported, where) && drawn.Unreported++ < 3)
    ADD_FAILURE() << "tick " << tick << ": pixel (" << where.x() << ", " << where.y() << ") changed unreported";
}

TEST(ChangedFrame, MatchesTheWholeRedrawEveryTick) {
  struct Case {
    const char* File;
    bool Professions;
    bool Names;
  };
  const Case cases[] = {{"/maps/demo.match", true, false}, {"/tests/matches/ctf.match", false, false},
                        {"/tests/matches/ctf.match", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const MatchParse parse = ReadMatchFile(std::string(DETONIA_SOURCE_DIR) + c.File);
    ASSERT_TRUE(parse.Parsed) << (parse.Errors.empty() ? "" : parse.Errors.front());
    Drawn drawn;
    drawn.Whole.Initialize(LoadAtlas(), LoadTitlePicture());
    drawn.Changed.Initialize(LoadAtlas(), LoadTitlePicture());
    const MatchOutcome outcome = RunMatch(*parse.Parsed, nullptr, [&](GameState& state, int64_t tick) {
      state.ShowProfessions = c.Professions;
      state.ShowNames = c.Names;
      DrawBothWays(drawn, state, tick);
    });
    EXPECT_EQ(drawn.Changed.Ground(), drawn.Whole.Ground());
    EXPECT_GT(drawn.ChangedTicks, 0);  // the match moves: the comparison saw changes
    EXPECT_GT(outcome.State.Area.Width, 0);
  }
}

}  // namespace
}  // namespace detonia
