/*
 * Checks how an area gets into the game state and how it changes there. LoadAreaFile is given
 * files of various sizes and contents and must either take the whole record or leave the old area
 * alone. SetCell is checked for its bounds, its messages and what it marks for repainting, as host
 * and as client. LoadMapCommand joins the two concerns: it resets the round, loads the file and
 * then sends the result, and the order of its messages is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/area_map.h"
#include "game/bombs.h"
#include "game/players.h"
#include "game/round.h"
#include "test_support.h"

namespace detonia {
namespace {

using test::HostFixture;
using test::RecordingHooks;
using test::T;
using test::TempDir;

// One file to try: Change edits a usable map, then Size bytes of it are written, cut short or
// padded. ErrorPart is looked for only when loading should fail.
struct FileCase {
  const char* What;
  size_t Size;
  void (*Change)(AreaMap&);
  bool Loads;
  const char* ErrorPart;
};

TEST(LoadAreaFile, AcceptsOnlyWholeUsableRecords) {
  const FileCase cases[] = {
      {"exactly 1675 bytes", 1675, [](AreaMap&) {}, true, ""},
      {"2000 bytes", 2000, [](AreaMap&) {}, false, "is larger than a map file (2000 bytes"},
      {"one byte more", 1676, [](AreaMap&) {}, false, "is larger than a map file (1676 bytes"},
      {"1674 bytes", 1674, [](AreaMap&) {}, false, "read beyond end of file"},
      {"empty file", 0, [](AreaMap&) {}, false, "read beyond end of file"},
      {"width 0", 1675, [](AreaMap& a) { a.Width = 0; }, false, "width is 0"},
      {"width 21", 1675, [](AreaMap& a) { a.Width = 21; }, false, "width is 21"},
      {"height 21", 1675, [](AreaMap& a) { a.Height = 21; }, false, "height is 21"},
      {"base outside", 1675, [](AreaMap& a) { a.BaseX[1] = 10; }, false, "base of team 2"},
      {"absent team, any BaseY", 1675, [](AreaMap& a) { a.BaseX[2] = 255; a.BaseY[2] = 99; }, true, ""},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    AreaMap area = test::OpenField();
    c.Change(area);
    // The filler is not zero, so a file that is too long carries visible extra bytes after the
    // record.
    std::vector<uint8_t> bytes(c.Size, 0xEE);
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (c.Size > 0) std::memcpy(bytes.data(), &area, std::min(c.Size, sizeof area));
    test::WriteBytes(dir / "m.dtm", bytes.data(), bytes.size());

    GameState state;
    state.Area.Width = 3;  // something to keep on failure
    const std::string error = LoadAreaFile(state, (dir / "m.dtm").string());
    EXPECT_EQ(error.empty(), c.Loads) << error;
    EXPECT_EQ(state.MapFileLoaded, c.Loads);
    if (c.Loads) {
      // A loaded area equals the record byte for byte, including the unused BaseY of the absent
      // team, whose BaseX is 255.
      EXPECT_EQ(std::memcmp(&state.Area, &area, sizeof area), 0);
    } else {
      EXPECT_NE(error.find(c.ErrorPart), std::string::npos) << error;
      EXPECT_EQ(state.Area.Width, 3);
    }
  }
}

TEST(LoadAreaFile, MissingFileNamesTheFile) {
  GameState state;
  const std::string error = LoadAreaFile(state, "/nonexistent/dir/none.dtm");
  EXPECT_NE(error.find("none.dtm"), std::string::npos);
  EXPECT_FALSE(state.MapFileLoaded);
}

TEST(SetCell, HostSendsEveryWriteAndGroundRefreshesScores) {
  HostFixture host;
  host.State.GroundDirty = false;  // as after the first frame
  SetCell(host.State, host.Hooks, BlockLayer, 3, 3, 0);  // the value it already holds
  ASSERT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::SetCell)});
  // The bytes are the type, layer, column, row and value. The message goes out although the cell
  // already held 0.
  EXPECT_EQ(host.Hooks.Sent[0].Bytes, (std::vector<uint8_t>{3, 2, 3, 3, 0}));
  EXPECT_FALSE(host.State.GroundDirty);  // one cell repaints, not the whole ground
  // Bits run row by row from 0: with 20 cells to a row, cell (3, 3) is bit 2 * 20 + 2 = 42.
  EXPECT_TRUE(host.State.GroundDirtyCells.test((3 - 1) * MaxAreaSize + 3 - 1));
  EXPECT_EQ(host.State.GroundDirtyCells.count(), 1u);
  EXPECT_EQ(host.Hooks.ScoreRefreshes, 0);

  // Only a write to the ground layer refreshes the scores; the block write above left the count at
  // 0.
  SetCell(host.State, host.Hooks, GroundLayer, 3, 3, TerritoryOf(BlueTeam));
  EXPECT_EQ(host.Hooks.ScoreRefreshes, 1);
  EXPECT_EQ(host.State.Scores[BlueTeam].Place, 1);
  EXPECT_EQ(host.Hooks.Labels[BlueTeam - 1][2], "001");
}

// Each case is one step outside a limit: layers run from 1 to 4, columns and rows from 1 to 20.
// The whole area is compared, because a bad index could land in some other cell.
TEST(SetCell, CellsOutsideTheLayersAreIgnored) {
  HostFixture host;
  const AreaMap before = host.State.Area;
  for (auto [layer, x, y] : {std::tuple{0, 1, 1}, {5, 1, 1}, {1, 0, 1}, {1, 21, 1}, {2, 1, 21}, {4, 1, 0}})
    SetCell(host.State, host.Hooks, layer, x, y, 9);
  EXPECT_EQ(std::memcmp(&before, &host.State.Area, sizeof before), 0);
  EXPECT_TRUE(host.Hooks.Sent.empty());
}

// A client that sent its writes would echo back what it is told, so here the value is stored and
// nothing leaves.
TEST(SetCell, ClientStoresWithoutSending) {
  HostFixture host;
  host.State.HostRole = false;
  host.State.ClientRole = true;
  SetCell(host.State, host.Hooks, BonusLayer, 2, 2, BonusRange);
  EXPECT_EQ(CellValue(host.State.Area, BonusLayer, 2, 2), BonusRange);
  EXPECT_TRUE(host.Hooks.Sent.empty());
}

TEST(LoadMapCommand, ResetsTheRoundThenSendsAreaAndScores) {
  HostFixture host;
  ASSERT_EQ(CreatePlayer(host.State, host.Hooks, "Ann", RedTeam, ClassBomber), 1);
  PlaceBomb(host.State, host.Hooks, 40, 40, 1, 1, 20);
  host.State.Scores[RedTeam].Kills = 4;
  host.Hooks.Clear();

  ASSERT_TRUE(LoadMapCommand(host.State, host.Hooks, host.State.MapFileName));
  EXPECT_EQ(host.Hooks.Types(),
            (std::vector<int>{T(MessageType::PlayerRemoved), T(MessageType::BombRemoved), T(MessageType::Area),
                              T(MessageType::Scores), T(MessageType::Scores)}));
  EXPECT_EQ(host.Hooks.StatusTexts, std::vector<std::string>{"Bomber area: Test area"});
  EXPECT_EQ(host.State.Scores[RedTeam].Kills, 0);
  // One type byte and the 1675 bytes of the map record.
  EXPECT_EQ(host.Hooks.Sent[2].Bytes.size(), 1676u);
}

// The reset comes before the file is read, so a failed load still removes the player and enables
// creation again. The old area stays, and neither an area nor a scores message follows.
TEST(LoadMapCommand, FailedLoadKeepsTheResetButNothingAfterIt) {
  HostFixture host;
  CreatePlayer(host.State, host.Hooks, "Ann", RedTeam, ClassBomber);
  host.State.CreateEnabled = {false, false, false};
  const AreaMap before = host.State.Area;
  host.Hooks.Clear();

  EXPECT_FALSE(LoadMapCommand(host.State, host.Hooks, (host.Dir / "missing.dtm").string()));
  EXPECT_FALSE(host.State.Players[1].InUse);
  EXPECT_TRUE(host.State.CreateEnabled[1] && host.State.CreateEnabled[2]);
  EXPECT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::PlayerRemoved)});
  EXPECT_EQ(host.Hooks.Errors.size(), 1u);
  EXPECT_TRUE(host.Hooks.StatusTexts.empty());
  EXPECT_EQ(std::memcmp(&before, &host.State.Area, sizeof before), 0);
}

TEST(AreaStatusText, ShowsAtMostSixtyFourCharacters) {
  AreaMap area;
  std::memset(area.Name.Chars, 'n', sizeof area.Name.Chars);
  // The stored length goes beyond what may be shown, so the limit of 64 has to come from
  // AreaStatusText itself.
  area.Name.Length = 200;
  EXPECT_EQ(AreaStatusText(area), "Bomber area: " + std::string(64, 'n'));
}

}  // namespace
}  // namespace detonia
