#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "game/area_map.h"
#include "game/game_state.h"
#include "test_support.h"
#include "ui/view/frame_drawing.h"

namespace detonia {
namespace {

// Writes down every drawing call as a short line.
class RecordingTarget : public DrawTarget {
 public:
  // Kept in call order, so comparing the whole list also checks what is painted over what.
  std::vector<std::string> Calls;
  void PutPicture(int x, int y, int row, int column) override { Add("put", x, y, row, column); }
  void PutSmallPicture(int x, int y, int row, int column) override { Add("small", x, y, row, column); }
  void GroundPutPicture(int x, int y, int row, int column) override { Add("ground", x, y, row, column); }
  // The whole copy is logged as "copy" and the partial one below as "restore", so a test can tell
  // a full repaint from a patch.
  void CopyGroundToView() override { Calls.push_back("copy"); }
  void CopyGroundToView(const PixelRect& r) override {
    Calls.push_back("restore " + std::to_string(r.X) + " " + std::to_string(r.Y) + " " + std::to_string(r.Width) +
                    " " + std::to_string(r.Height));
  }
  void WriteName(int x, int y, std::string_view name) override {
    Calls.push_back("name " + std::to_string(x) + " " + std::to_string(y) + " " + std::string(name));
  }
  // Eight pixels a character, twelve high.
  PixelRect NameRect(int x, int y, std::string_view name) override {
    // Measuring paints nothing, so it isn't logged. The fixed size makes name rectangles
    // predictable: "Ann" at (55, 30) gives 24 by 12.
    return {x, y, 8 * static_cast<int>(name.size()), 12};
  }
  // Matches at position 0 only and keeps the order. A longer prefix narrows the match: "ground 40
  // 40 " with its last space leaves out "ground 40 400".
  std::vector<std::string> Starting(const std::string& kind) const {
    std::vector<std::string> found;
    for (const auto& call : Calls)
      if (call.rfind(kind, 0) == 0) found.push_back(call);
    return found;
  }

 private:
  void Add(const char* kind, int x, int y, int row, int column) {
    Calls.push_back(std::string(kind) + " " + std::to_string(x) + " " + std::to_string(y) + " r" +
                    std::to_string(row) + " c" + std::to_string(column));
  }
};

GameState StateOn(const AreaMap& area) {
  GameState state;
  state.Area = area;
  return state;
}

// One cell at (2, 1) of a 3 by 1 area: ground, block and bonus codes and what gets painted.
TEST(DrawGround, EachCodePaintsItsPictures) {
  struct Case {
    uint8_t Ground, Block, Bonus;
    bool Mines;
    std::vector<std::string> Expected;
  };
  // The painted cell starts at pixel (40, 0), which is (2 - 1) * 40 and (1 - 1) * 40. Ground codes
  // are columns of row 1, and 0 paints nothing. Block 105 becomes column 5 of row 3 and 150 column
  // 50, while 107 shows only with mines enabled. A visible bonus 2 is column 15 and bonus 4 column
  // 17 of row 0.
  const Case cases[] = {
      {0, 0, 0, false, {}},
      {3, 0, 0, false, {"ground 40 0 r1 c3"}},
      {1, 3, 0, false, {"ground 40 0 r1 c1", "ground 40 0 r2 c3"}},
      {1, 100, 0, false, {"ground 40 0 r1 c1", "ground 40 0 r2 c100", "ground 40 0 r3 c0"}},
      {1, 105, 0, false, {"ground 40 0 r1 c1", "ground 40 0 r3 c5"}},
      {1, 107, 0, false, {"ground 40 0 r1 c1"}},
      {1, 107, 2, true, {"ground 40 0 r1 c1", "ground 40 0 r11 c0"}},
      {1, 200, 2, false, {"ground 40 0 r1 c1", "ground 40 0 r0 c15"}},
      {1, 200, 2, true, {"ground 40 0 r1 c1", "ground 40 0 r11 c0", "ground 40 0 r0 c15"}},
      {1, 201, 0, false, {"ground 40 0 r1 c1", "ground 40 0 r11 c1"}},
      {1, 150, 0, false, {"ground 40 0 r1 c1", "ground 40 0 r3 c50"}},
      {1, 0, 4, false, {"ground 40 0 r1 c1", "ground 40 0 r0 c17"}},
      {1, 1, 4, false, {"ground 40 0 r1 c1"}},  // a bonus under a bomb is hidden
      {1, 2, 4, false, {"ground 40 0 r1 c1", "ground 40 0 r2 c2"}},
  };
  for (const Case& c : cases) {
    // The casts make the codes print as numbers; a uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << int(c.Ground) << "/" << int(c.Block) << "/" << int(c.Bonus));
    AreaMap area = test::MakeArea({"..."}, {{1, 1}});
    // Ground code 0 paints nothing, so clearing the row leaves the middle cell as the only source
    // of calls.
    for (int x = 1; x <= 3; ++x) CellRef(area, GroundLayer, x, 1) = 0;
    CellRef(area, GroundLayer, 2, 1) = c.Ground;
    CellRef(area, BlockLayer, 2, 1) = c.Block;
    CellRef(area, BonusLayer, 2, 1) = c.Bonus;
    GameState state = StateOn(area);
    state.Settings.MinesEnabled = c.Mines;
    RecordingTarget target;
    DrawGround(state, target);
    EXPECT_EQ(target.Calls, c.Expected);
  }
}

TEST(DrawFrame, RepaintsTheGroundOnlyWhenDirty) {
  GameState state = StateOn(test::OpenField());
  state.GroundDirty = true;
  RecordingTarget first, second;
  DrawFrame(state, first, false);
  EXPECT_FALSE(state.GroundDirty);
  DrawFrame(state, second, false);
  // The area is 9 by 7. Its border has 9 + 9 + 5 + 5 = 28 wall cells, and those get a floor
  // picture as well as a wall, hence 63 + 28 calls.
  EXPECT_EQ(first.Starting("ground").size(), 63u + 28);  // 63 floors, 28 walls
  EXPECT_TRUE(second.Starting("ground").empty());
  // Even with a clean ground the cached picture is copied to the view each time; with no bombs or
  // players nothing follows it.
  EXPECT_EQ(second.Calls, std::vector<std::string>{"copy"});
}

// Frame by frame: what is restored from the ground cache, what is drawn again, what is reported.
TEST(DrawChangedFrame, TouchesOnlyWhatChanged) {
  GameState state = StateOn(test::OpenField());
  state.GroundDirty = true;
  PlayerSlot& walker = state.Players[1];
  walker.InUse = true;
  walker.Name.Assign("Ann");
  walker.Team = RedTeam;
  walker.X = 40;
  walker.Y = 40;
  // Remembers what the last call left in the view. Each step below is compared with the step
  // before, so the calls depend on this one object and on their order.
  FrameMemory memory;

  RecordingTarget first;
  EXPECT_TRUE(DrawChangedFrame(state, first, false, memory).Whole);
  EXPECT_EQ(first.Starting("ground").size(), 63u + 28);
  EXPECT_EQ(first.Starting("copy").size(), 1u);

  RecordingTarget still;
  const FrameChanges none = DrawChangedFrame(state, still, false, memory);
  EXPECT_FALSE(none.Whole);
  EXPECT_TRUE(none.Rects.empty());
  EXPECT_TRUE(still.Calls.empty());

  walker.X = 45;
  RecordingTarget moved;
  const FrameChanges step = DrawChangedFrame(state, moved, false, memory);
  // Only the square the walker left is restored, as the last frame had nothing on the strip it
  // moves onto. Both the old and the new square are reported, because both look different now.
  EXPECT_EQ(moved.Calls, (std::vector<std::string>{"restore 40 40 40 40", "put 45 40 r5 c0"}));
  EXPECT_EQ(step.Rects, (std::vector<PixelRect>{{40, 40, 40, 40}, {45, 40, 40, 40}}));

  // A changed cell is painted alone into the cache; Tab adds the name, which leaves with it.
  MarkGroundCell(state, 5, 3);
  RecordingTarget named;
  const FrameChanges cell = DrawChangedFrame(state, named, true, memory);
  // The cell (5, 3) is at pixel (160, 80). It has to be painted into the cache before the restore,
  // which would otherwise copy the old picture. The walker hasn't moved but is redrawn along with
  // its new name, which sits at X + 10, Y - 10: 45 + 10 = 55 and 40 - 10 = 30.
  EXPECT_EQ(named.Calls, (std::vector<std::string>{"ground 160 80 r1 c1", "restore 160 80 40 40",
                                                   "restore 45 40 40 40", "put 45 40 r5 c0", "name 55 30 Ann"}));
  EXPECT_EQ(cell.Rects.back(), (PixelRect{55, 30, 24, 12}));
  EXPECT_TRUE(state.GroundDirtyCells.none());
  RecordingTarget released;
  DrawChangedFrame(state, released, false, memory);
  // The name's rectangle is restored although no name is drawn this time; without that its pixels
  // would stay in the view.
  EXPECT_EQ(released.Starting("restore"), (std::vector<std::string>{"restore 45 40 40 40", "restore 55 30 24 12"}));
  EXPECT_TRUE(released.Starting("name").empty());

  // Settings or a new area repaint everything again.
  state.GroundDirty = true;
  RecordingTarget again;
  EXPECT_TRUE(DrawChangedFrame(state, again, false, memory).Whole);
  EXPECT_EQ(again.Starting("copy").size(), 1u);
}

TEST(DrawBomb, FlameArmsStopBeforeBlocks) {
  // Bomb at (4, 3) with range 3: a wall two cells right, a crate three cells up, a bomb mark
  // and a mine to the left, the frame's wall below at row 7 beyond reach.
  GameState state = StateOn(test::MakeArea({"#########", "#.......#", "#.......#", "#.......#", "#.......#",
                                            "#.......#", "#########"},
                                           {{2, 2}}));
  CellRef(state.Area, BlockLayer, 6, 3) = 101;
  // Neither this mark nor the mine next to it stops the flames: the left arm covers both cells and
  // ends at the frame in column 1.
  CellRef(state.Area, BlockLayer, 3, 3) = BlockBombOnFloor;
  CellRef(state.Area, BlockLayer, 2, 3) = BlockMine;
  // The 3 is the range, the 2 after it the fuse, and (120, 80) the pixel position of cell (4, 3).
  state.Bombs[1] = BombSlot{true, 1, 3, 2, 120, 80, 0};
  RecordingTarget target;
  DrawBomb(state, target, 1);
  EXPECT_EQ(target.Calls, (std::vector<std::string>{
                              "put 120 80 r0 c8",                                           // centre, fuse 2
                              "put 160 80 r0 c8",                                           // right: then the wall
                              "put 80 80 r0 c8", "put 40 80 r0 c8",                         // left: mark, mine, frame
                              "put 120 120 r0 c8", "put 120 160 r0 c8", "put 120 200 r0 c8",  // down
                              "put 120 40 r0 c8"}));                                        // up: then the frame
  // With 12 on the fuse the bomb is still lying: one picture and no arms. Its column is 3 plus the
  // phase, so phase 2 gives column 5.
  state.Bombs[1].Fuse = 12;
  state.Bombs[1].Phase = 2;
  RecordingTarget lying;
  DrawBomb(state, lying, 1);
  EXPECT_EQ(lying.Calls, std::vector<std::string>{"put 120 80 r0 c5"});
}

TEST(DrawFrame, OrderIconsNamesAndFlags) {
  GameState state = StateOn(test::OpenField());
  state.ShowProfessions = true;
  state.Settings.FlagsEnabled = true;
  state.FlagPhase = 1;
  state.Bombs[5] = BombSlot{true, 1, 1, 9, 200, 200, 0};
  PlayerSlot& alive = state.Players[2];
  alive = PlayerSlot{};
  alive.InUse = true;
  alive.Name.Assign("Ann");
  alive.Team = BlueTeam;
  alive.Class = ClassEngineer;
  alive.X = 80;
  alive.Y = 5;
  alive.Frame = 7;
  PlayerSlot& dead = state.Players[4];
  // Copies the use flag, team and Y as well, so the two players differ only in what is set below.
  dead = alive;
  dead.Name.Assign("Bo");
  dead.Class = ClassBomber;
  dead.Frame = DeadFrame;
  dead.X = 160;
  // Indexed by team and holding a player slot; 0 means that the flag is at home. The carrier here
  // is dead, and the flag is still drawn on it.
  state.FlagCarrier[RedTeam] = 4;

  RecordingTarget withoutTab;
  DrawFrame(state, withoutTab, false);
  // Bombs come first, then each player followed by its class icon, and the flags last, on top.
  // Icons sit at X - 10, Y - 10, so a player at Y 5 gives -5, which reaches the target unclipped.
  // The living Blue player uses its frame 7 as the column, the dead one has a picture of its own.
  EXPECT_EQ(withoutTab.Calls, (std::vector<std::string>{
                                  "copy", "put 200 200 r0 c3",
                                  "put 80 5 r6 c7", "small 70 -5 r0 c5",
                                  "put 160 5 r9 c0", "small 150 -5 r0 c4",
                                  "put 160 5 r10 c1",    // Red's flag on its carrier
                                  "put 280 200 r10 c4"}));  // Blue's flag at home (8, 6)
  RecordingTarget withTab;
  DrawFrame(state, withTab, true);
  EXPECT_EQ(withTab.Starting("name"), (std::vector<std::string>{"name 90 -5 Ann", "name 170 -5 Bo"}));
  // This setting shows the names on its own, without Tab.
  state.ShowNames = true;
  RecordingTarget withNames;
  DrawFrame(state, withNames, false);
  EXPECT_EQ(withNames.Starting("name").size(), 2u);
}

// Players standing together: each later name moves a line up, clear of the earlier ones (a line
// down at the top of the view); a name with nothing in its way stays where it is.
TEST(DrawFrame, NamesOfPlayersStandingTogetherDoNotOverlap) {
  struct Case {
    const char* What;
    std::vector<std::pair<int, int>> At;  // each player's X, Y
    std::vector<std::string> Names;
  };
  // Names here are 16 by 12 pixels. In the first case P2 moves from 190 up to 178. P3 wants 185,
  // which meets both; 173 still meets P2, which covers 178 to 190, so it ends at 161. At the top,
  // one line above -10 would be -22, wholly out of view, so P2 goes down to 2 instead.
  const Case cases[] = {
      {"three on one cell", {{200, 200}, {200, 200}, {205, 195}},
       {"name 210 190 P1", "name 210 178 P2", "name 215 161 P3"}},
      {"apart", {{40, 200}, {200, 200}}, {"name 50 190 P1", "name 210 190 P2"}},
      {"at the top", {{80, 0}, {80, 0}}, {"name 90 -10 P1", "name 90 2 P2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    GameState state = StateOn(test::OpenField());
    for (size_t i = 0; i < c.At.size(); ++i) {
      // Slots are filled from 1 upwards, and the lower slot is placed first, which is why P1 keeps
      // its own spot in each case.
      PlayerSlot& player = state.Players[i + 1];
      player.InUse = true;
      player.Name.Assign("P" + std::to_string(i + 1));
      player.Team = RedTeam;
      player.Class = ClassBomber;
      player.X = c.At[i].first;
      player.Y = c.At[i].second;
      player.Frame = 1;
    }
    RecordingTarget target;
    DrawFrame(state, target, true);
    EXPECT_EQ(target.Starting("name"), c.Names);
  }
}

// A 40-pixel picture on a 100 by 80 image: the part that lands on it, in the picture's pixels.
TEST(ClipSquare, KeepsThePartOnTheImage) {
  struct Case {
    int X, Y;
    int Left, Top, Right, Bottom;
  };
  // Right and Bottom are exclusive. At (70, 50) there are 100 - 70 = 30 columns and 80 - 50 = 30
  // rows left; at (99, 79) a single pixel, 0 to 1.
  const Case cases[] = {
      {10, 20, 0, 0, 40, 40},    {-15, 0, 15, 0, 40, 40},   {0, -39, 0, 39, 40, 40},
      {70, 50, 0, 0, 30, 30},    {99, 79, 0, 0, 1, 1},      {-39, -39, 39, 39, 40, 40},
  };
  for (const Case& c : cases) {
    const SquareClip clip = ClipSquare(c.X, c.Y, 40, 100, 80);
    EXPECT_FALSE(clip.Empty()) << c.X << "," << c.Y;
    EXPECT_EQ((std::vector<int>{clip.Left, clip.Top, clip.Right, clip.Bottom}),
              (std::vector<int>{c.Left, c.Top, c.Right, c.Bottom}))
        << c.X << "," << c.Y;
  }
  // The first four just miss an edge: at -40 the last column is at -1, and 100 is one past the
  // last. The extremes are there because INT_MAX + 40 and -INT_MIN don't fit in an int, so the
  // clipping can't rely on such sums.
  const std::pair<int, int> off[] = {{-40, 0}, {0, -40}, {100, 0}, {0, 80},           {INT_MIN, 0},
                                     {0, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, INT_MAX}};
  for (const auto& [x, y] : off) EXPECT_TRUE(ClipSquare(x, y, 40, 100, 80).Empty()) << x << "," << y;
}

}  // namespace
}  // namespace detonia

namespace detonia {
namespace {

// With team marks each team's shape goes onto its claimed floor (in the ground picture), its
// living players and its flags, at home or carried; without them nothing changes.
TEST(DrawFrame, TeamMarksOnFloorPlayersAndFlags) {
  for (int team = 1; team <= TeamCount; ++team) {
    SCOPED_TRACE(team);
    GameState state = StateOn(test::OpenField());
    // Leaves this team's base as the only one, so just one flag at home can add a mark. Bases are
    // indexed from team - 1, FlagCarrier below from team.
    std::fill(std::begin(state.Area.BaseX), std::end(state.Area.BaseX), AbsentTeam);
    state.Area.BaseX[team - 1] = 6;
    state.Area.BaseY[team - 1] = 2;
    CellRef(state.Area, GroundLayer, 2, 2) = TerritoryOf(team);
    state.Settings.FlagsEnabled = true;
    PlayerSlot& player = state.Players[1];
    player.InUse = true;
    player.Team = static_cast<uint8_t>(team);
    player.X = 120;
    player.Y = 40;
    // A dead teammate at X 160, there to show that the dead get no mark: the expected lists hold
    // none for it.
    PlayerSlot& dead = state.Players[2];
    dead = player;
    dead.Frame = DeadFrame;
    dead.X = 160;
    const std::string mark = " r8 c" + std::to_string(team - 1);
    const std::string floor = "ground 40 40 r1 c" + std::to_string(TerritoryOf(team));
    const std::string markedFloor = "ground 40 40 r4 c" + std::to_string(team + 3);

    for (const bool marks : {false, true}) {
      SCOPED_TRACE(marks ? "marks" : "no marks");
      state.TeamMarks = marks;
      RecordingTarget target;
      // Called directly, so the floor is painted whatever the dirty flag says. The count of
      // exactly 1 below also requires that DrawFrame doesn't paint the ground a second time.
      DrawGround(state, target);
      DrawFrame(state, target, false);
      const auto grounds = target.Starting("ground 40 40 ");
      EXPECT_EQ(std::count(grounds.begin(), grounds.end(), marks ? markedFloor : floor), 1);
      EXPECT_EQ(std::count(grounds.begin(), grounds.end(), marks ? floor : markedFloor), 0);
      // A player's mark is 24 pixels in from its corner both ways: (120, 40) gives (144, 64). A
      // flag's mark is 13 right and 3 down: the base cell (6, 2) starts at (200, 40), giving (213,
      // 43).
      const std::vector<std::string> expected =
          marks ? std::vector<std::string>{"small 144 64" + mark, "small 213 43" + mark} : std::vector<std::string>{};
      EXPECT_EQ(target.Starting("small"), expected) << "the living player's, then the flag's at home (6, 2)";

      state.FlagCarrier[team] = 1;
      RecordingTarget carried;
      DrawFrame(state, carried, false);
      // The same state serves the next pass, which expects the flag at home again.
      state.FlagCarrier[team] = 0;
      // The flag's mark keeps its offset of 13 and 3 but now counts from the carrier: (120, 40)
      // gives (133, 43), and the mark at the base is gone.
      const std::vector<std::string> onCarrier =
          marks ? std::vector<std::string>{"small 144 64" + mark, "small 133 43" + mark} : std::vector<std::string>{};
      EXPECT_EQ(carried.Starting("small"), onCarrier) << "the carried flag's mark on its cloth";
    }
  }
}

}  // namespace
}  // namespace detonia
