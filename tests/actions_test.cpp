/*
 * Checks what players do to the area and the scores: carrying flags, claiming ground, building,
 * taking bonuses and laying bombs, and how bonuses appear. Most tests put a player on a cell with
 * PlayerAt, call one step function directly and then read the state and the messages that the
 * fixture's hooks recorded. The steps share the player's input word and cooldown, so tests set or
 * reset these between calls. The growth test instead runs whole ticks, because there the timing is
 * the point.
 */
#include <gtest/gtest.h>

#include "game/actions.h"
#include "game/bombs.h"
#include "game/players.h"
#include "game/tick.h"
#include "test_support.h"

namespace detonia {
namespace {

using test::HostFixture;
using test::T;

// Creates the player through the game's own CreatePlayer, then overrides where it stands. Cells
// count from 1 and are 40 units wide, so column 4 gives X = 120. Whatever the creation sent stays
// recorded in the hooks; tests that compare the message list clear it first.
int PlayerAt(HostFixture& host, int column, int row, int team, int playerClass = ClassBomber,
             uint16_t keys = 0) {
  const int slot = CreatePlayer(host.State, host.Hooks, "P", team, playerClass);
  PlayerSlot& p = host.Player(slot);
  p.X = static_cast<uint16_t>((column - 1) * 40);
  p.Y = static_cast<uint16_t>((row - 1) * 40);
  p.Frame = 0;
  p.InputWord = keys;
  return slot;
}

uint8_t Cell(const HostFixture& host, int layer, int column, int row) {
  return CellValue(host.State.Area, layer, column, row);
}

// The bases lie in different rows and columns, so a player on one base is never on another, and
// each test starts with flags switched on.
class Flags : public ::testing::Test {
 protected:
  // Red base (2, 2), Blue (8, 6), Yellow (5, 4).
  HostFixture host{test::MakeArea({"#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
                                   "#########"},
                                  {{2, 2}, {8, 6}, {5, 4}})};
  void SetUp() override { host.State.Settings.FlagsEnabled = true; }
};

// A red player stands on Blue's base. The second step finds the flag already taken and must send
// nothing, hence a single message for two calls.
TEST_F(Flags, TakingAnotherTeamsFlagOnce) {
  const int red = PlayerAt(host, 8, 6, RedTeam);
  host.Hooks.Clear();
  FlagStep(host.State, host.Hooks, red);
  FlagStep(host.State, host.Hooks, red);
  EXPECT_EQ(host.State.FlagCarrier[BlueTeam], red);
  ASSERT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::FlagCarriers)});
  // After the type byte come the carriers' slots in team order, so Blue's flag is at index 2.
  EXPECT_EQ(host.Hooks.Sent[0].Bytes, (std::vector<uint8_t>{12, 0, static_cast<uint8_t>(red), 0, 0}));
}

// The points go to the teams that lost their flags, not to Red. Each flag is settled by itself,
// with a carriers message followed by a scores message, so two flags give four messages.
TEST_F(Flags, BringingTwoFlagsHomeScoresTenAgainstEach) {
  const int red = PlayerAt(host, 2, 2, RedTeam);
  host.State.FlagCarrier[BlueTeam] = host.State.FlagCarrier[YellowTeam] = static_cast<uint8_t>(red);
  host.Hooks.Clear();
  FlagStep(host.State, host.Hooks, red);
  EXPECT_EQ(host.State.Scores[BlueTeam].Kills, 10);
  EXPECT_EQ(host.State.Scores[YellowTeam].Kills, 10);
  EXPECT_EQ(host.State.Scores[RedTeam].Kills, 0);
  EXPECT_EQ(host.Hooks.Types(), (std::vector<int>{T(MessageType::FlagCarriers), T(MessageType::Scores),
                                                  T(MessageType::FlagCarriers), T(MessageType::Scores)}));
}

TEST_F(Flags, NoScoreWhileTheOwnFlagIsAwayUntilItsCarrierIsCaught) {
  const int red = PlayerAt(host, 2, 2, RedTeam);
  const int blue = PlayerAt(host, 4, 4, BlueTeam);
  host.State.FlagCarrier[YellowTeam] = static_cast<uint8_t>(red);
  host.State.FlagCarrier[RedTeam] = static_cast<uint8_t>(blue);
  FlagStep(host.State, host.Hooks, red);
  EXPECT_EQ(host.State.FlagCarrier[YellowTeam], red);
  EXPECT_EQ(host.State.Scores[YellowTeam].Kills, 0);

  host.Player(red).X = host.Player(blue).X;
  // Red now stands at Y = 120 + 15 = 135; half a cell further down is 155, still within row 4,
  // which spans 120 to 159.
  host.Player(red).Y = host.Player(blue).Y + 15;  // same centre cell
  FlagStep(host.State, host.Hooks, red);
  EXPECT_EQ(host.State.FlagCarrier[RedTeam], 0);
  EXPECT_EQ(host.State.FlagCarrier[YellowTeam], red);  // the carrier keeps the others
}

TEST(Claim, SpreadsFromTheBaseAcrossEdgesOnly) {
  HostFixture host;
  const int engineer = PlayerAt(host, 3, 2, RedTeam, ClassEngineer, InputActionOne);
  ClaimStep(host.State, host.Hooks, engineer);
  EXPECT_EQ(Cell(host, GroundLayer, 3, 2), 1);  // not touching: the base is not yet claimed

  host.Player(engineer).X = 40;  // onto the base (2, 2)
  ClaimStep(host.State, host.Hooks, engineer);
  EXPECT_EQ(Cell(host, GroundLayer, 2, 2), TerritoryOf(RedTeam));
  EXPECT_EQ(host.Player(engineer).Cooldown, 7);
  EXPECT_EQ(host.State.Scores[RedTeam].Place, 1);

  // Clears the delay left by the successful claim, so that the next refusal can only come from the
  // position.
  host.Player(engineer).Cooldown = 0;
  host.Player(engineer).X = 80;  // (3, 3): only diagonal to (2, 2)
  host.Player(engineer).Y = 80;
  ClaimStep(host.State, host.Hooks, engineer);
  EXPECT_EQ(Cell(host, GroundLayer, 3, 3), 1);
  host.Player(engineer).Y = 40;  // (3, 2): next to it
  ClaimStep(host.State, host.Hooks, engineer);
  EXPECT_EQ(Cell(host, GroundLayer, 3, 2), TerritoryOf(RedTeam));
}

// The claim sets the cooldown to 7. Six timer steps bring it to 1 and building is still refused;
// the seventh brings it to 0 and the building starts. The two cues at the end show that the
// refused attempts made no sound.
TEST(Claim, CooldownCountsSevenBombSteps) {
  HostFixture host;
  const int engineer = PlayerAt(host, 2, 2, RedTeam, ClassEngineer, InputActionOne | InputActionTwo);
  ClaimStep(host.State, host.Hooks, engineer);
  BuildStep(host.State, host.Hooks, engineer);  // the claim's delay holds the building back
  EXPECT_EQ(Cell(host, BlockLayer, 2, 2), 0);
  for (int i = 0; i < 6; ++i) PlayersTimerStep(host.State, host.Hooks);
  BuildStep(host.State, host.Hooks, engineer);
  EXPECT_EQ(Cell(host, BlockLayer, 2, 2), 0);
  PlayersTimerStep(host.State, host.Hooks);
  BuildStep(host.State, host.Hooks, engineer);
  EXPECT_EQ(Cell(host, BlockLayer, 2, 2), BlockBuildingStage1);
  EXPECT_EQ(host.Hooks.Cues, (std::vector<Cue>{Cue::Place, Cue::Build}));
}

TEST(Claim, ScoreEnabledMakesClaimsAndBuildingsCost) {
  struct Case {
    int Score;
    bool Claims, Builds;
    int Left;
  };
  // A claim costs 1 and a building 5, paid in that order. With 5 points the claim leaves 4, too
  // few to build; with 6 it leaves 5, which the building uses up.
  for (const Case c : {Case{0, false, false, 0}, Case{1, true, false, 0}, Case{5, true, false, 4},
                       Case{6, true, true, 0}}) {
    SCOPED_TRACE(c.Score);
    HostFixture host;
    host.State.Settings.ScoreEnabled = true;
    host.State.Scores[RedTeam].Score = c.Score;
    const int engineer = PlayerAt(host, 2, 2, RedTeam, ClassEngineer, InputActionOne);
    ClaimStep(host.State, host.Hooks, engineer);
    // Without this reset the claim's delay would stop the building whatever the score.
    host.Player(engineer).Cooldown = 0;
    host.Player(engineer).InputWord = InputActionTwo;
    BuildStep(host.State, host.Hooks, engineer);
    EXPECT_EQ(Cell(host, GroundLayer, 2, 2) == TerritoryOf(RedTeam), c.Claims);
    EXPECT_EQ(Cell(host, BlockLayer, 2, 2) == BlockBuildingStage1, c.Builds);
    EXPECT_EQ(host.State.Scores[RedTeam].Score, c.Left);
  }
}

// Ground 10 is Red's and 11 is Blue's. A refused bonus stays in its cell; a taken one raises the
// range from 1 to 2 and empties the cell.
TEST(Bonus, TakenUnlessOnAnotherTeamsTerritory) {
  const struct {
    uint8_t Ground;
    int Team;
    bool Taken;
  } cases[] = {{1, RedTeam, true}, {10, RedTeam, true}, {11, RedTeam, false},
               {11, BlueTeam, true}, {10, BlueTeam, false}, {14, BlueTeam, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Ground) << " team " << c.Team);
    HostFixture host;
    CellRef(host.State.Area, GroundLayer, 4, 4) = c.Ground;
    CellRef(host.State.Area, BonusLayer, 4, 4) = BonusRange;
    const int slot = PlayerAt(host, 4, 4, c.Team);
    BonusStep(host.State, host.Hooks, slot);
    EXPECT_EQ(host.Player(slot).Range, c.Taken ? 2 : 1);
    EXPECT_EQ(Cell(host, BonusLayer, 4, 4), c.Taken ? 0 : BonusRange);
  }
}

// Speed stops at 10, and a score bonus adds 7 to the team, not the player. The unknown value 9 has
// no effect but is still removed from the cell.
TEST(Bonus, EffectsOfEachKind) {
  const struct {
    uint8_t Bonus;
    int Speed;
    int Bombs, Range, SpeedAfter, Score;
  } cases[] = {{BonusBomb, 5, 2, 1, 5, 0}, {BonusRange, 5, 1, 2, 5, 0}, {BonusSpeed, 5, 1, 1, 6, 0},
               {BonusSpeed, 10, 1, 1, 10, 0}, {BonusScore, 5, 1, 1, 5, 7}, {9, 5, 1, 1, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Bonus));
    HostFixture host;
    CellRef(host.State.Area, BonusLayer, 4, 4) = c.Bonus;
    const int slot = PlayerAt(host, 4, 4, RedTeam);
    host.Player(slot).Speed = static_cast<uint8_t>(c.Speed);
    BonusStep(host.State, host.Hooks, slot);
    EXPECT_EQ(host.Player(slot).BombsLeft, c.Bombs);
    EXPECT_EQ(host.Player(slot).Range, c.Range);
    EXPECT_EQ(host.Player(slot).Speed, c.SpeedAfter);
    EXPECT_EQ(host.State.Scores[RedTeam].Score, c.Score);
    EXPECT_EQ(Cell(host, BonusLayer, 4, 4), 0);
  }
}

TEST(Bomber, LaysOnFreeFloorOrMinesWhileBombsAreLeft) {
  HostFixture host;
  const int slot = PlayerAt(host, 4, 4, RedTeam, ClassBomber, InputActionOne);
  host.Player(slot).BombsLeft = 2;
  BomberStep(host.State, host.Hooks, slot);
  BomberStep(host.State, host.Hooks, slot);  // the cell is marked now
  EXPECT_EQ(host.Player(slot).BombsLeft, 1);
  EXPECT_EQ(host.State.Bombs[1].X, 120);
  EXPECT_EQ(host.State.Bombs[1].Fuse, 20);
  // X = 200 is column 6, since 200 / 40 + 1 = 6.
  host.Player(slot).X = 5 * 40;
  CellRef(host.State.Area, BlockLayer, 6, 4) = BlockMine;
  BomberStep(host.State, host.Hooks, slot);
  EXPECT_EQ(Cell(host, BlockLayer, 6, 4), BlockBombOnMine);
  host.Player(slot).X = 6 * 40;
  BomberStep(host.State, host.Hooks, slot);  // none left
  // The two bombs laid took slots 1 and 2, so a third would have shown up here.
  EXPECT_FALSE(host.State.Bombs[3].InUse);
}

TEST(Growth, BuildingsFinishAfterThreeGrowthSteps) {
  // Started in the tick before a growth step: 101 ticks; in the tick of one: 150.
  for (const auto& [startTick, ticksToFinish] : {std::pair{49, 101}, std::pair{50, 150}}) {
    // Growth steps fall on multiples of 50. Started in tick 49, the building grows in 50, 100 and
    // 150, which is 101 ticks; started in tick 50, that tick's growth passes it by and it grows in
    // 100, 150 and 200.
    HostFixture host;
    const int slot = PlayerAt(host, 4, 4, RedTeam, ClassEngineer);
    host.State.LocalSlot[1] = static_cast<uint8_t>(slot);
    int finished = 0;
    // If the building never finishes, the loop ends with finished at 0 and the negative difference
    // fails the check.
    for (int tick = 1; tick <= 300 && !finished; ++tick) {
      host.Keys[1] = tick == startTick ? InputActionTwo : 0;
      host.Tick();
      if (Cell(host, BlockLayer, 4, 4) == BlockFinishedBuilding) finished = tick;
    }
    EXPECT_EQ(finished - startTick, ticksToFinish);
  }
}

// Of the mines in columns 2, 4 and 6 only the first is free to receive a bonus. The value sent is
// not checked, because it is drawn at random.
TEST(MineBonuses, EveryEmptyMineCellIsWrittenOnce) {
  HostFixture host(test::MakeArea({"#######", "#M.M.M#", "#######"}, {{3, 2}}));
  CellRef(host.State.Area, BonusLayer, 4, 2) = BonusBomb;      // holds a bonus already
  CellRef(host.State.Area, BlockLayer, 6, 2) = BlockBombOnMine;  // a bomb on it
  MineBonuses(host.State, host.Hooks);
  ASSERT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::SetCell)});
  EXPECT_EQ(host.Hooks.Sent[0].Bytes[1], BonusLayer);
  EXPECT_EQ(host.Hooks.Sent[0].Bytes[2], 2);
}

TEST(MineBonuses, DrawsFollowTheShares) {
  HostFixture host(test::MakeArea({"#######", "#M....#", "#######"}, {{3, 2}}));
  std::array<int, 5> counts{};
  for (int i = 0; i < 10000; ++i) {
    // A cell that already holds a bonus is passed over, so it must be emptied before each draw.
    CellRef(host.State.Area, BonusLayer, 2, 2) = 0;
    MineBonuses(host.State, host.Hooks);
    ++counts[Cell(host, BonusLayer, 2, 2)];
  }
  // 31, 20, 20, 9, 20 in 100 for none, bomb, range, speed, score; wide bounds, fixed seed.
  const std::array<int, 5> expected{3100, 2000, 2000, 900, 2000};
  // The largest standard deviation here is about 46, for a share of 31 in 100, so 250 leaves more
  // than five of them.
  for (int b = 0; b < 5; ++b) EXPECT_NEAR(counts[b], expected[b], 250) << b;
}

// The bomb and the building mark take the two open cells of row 3, which leaves (4, 2) as the only
// free floor. Values stay within 1 to 3, so a score bonus, 4, is never dropped.
TEST(RandomBonus, LandsOnlyOnFreeFloor) {
  HostFixture host(test::MakeArea({"#####", "#M+.#", "#B..#", "#####"}, {{4, 2}}));
  CellRef(host.State.Area, BlockLayer, 3, 3) = BlockBombOnFloor;
  CellRef(host.State.Area, BlockLayer, 4, 3) = BlockBuildingStage2;
  for (int i = 0; i < 200; ++i) RandomBonus(host.State, host.Hooks);
  for (const auto& sent : host.Hooks.Sent) {
    EXPECT_EQ(sent.Bytes[2], 4);
    EXPECT_EQ(sent.Bytes[3], 2);
    EXPECT_GE(sent.Bytes[4], 1);
    EXPECT_LE(sent.Bytes[4], 3);
  }
  EXPECT_EQ(host.Hooks.Sent.size(), 200u);  // replaces what lies there
}

TEST(RandomBonus, NothingWithoutFreeFloorOrArea) {
  HostFixture host(test::MakeArea({"###", "#M#", "###"}, {{2, 2}}));
  RandomBonus(host.State, host.Hooks);
  GameState empty;
  test::RecordingHooks hooks;
  FormShow(empty, hooks, uint64_t{3});
  // The setting is on, so that the lack of an area is what holds the bonus back.
  empty.Settings.RandomBonuses = true;
  RandomBonus(empty, hooks);
  EXPECT_TRUE(host.Hooks.Sent.empty());
  EXPECT_EQ(hooks.Count(MessageType::SetCell), 0);
}

}  // namespace
}  // namespace detonia
