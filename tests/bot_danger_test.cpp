// The computer players' foresight of blasts, checked against the game's own bomb step.
#include <gtest/gtest.h>

#include "game/bombs.h"
#include "game/bot_danger.h"
#include "game/bot_paths.h"
#include "game/players.h"
#include "game/tick.h"
#include "test_support.h"

namespace detonia {
namespace {

using test::HostFixture;
using test::MakeArea;

void Lay(GameState& state, GameHooks& hooks, int column, int row, int range, int fuse, int owner = 1) {
  PlaceBomb(state, hooks, (column - 1) * 40, (row - 1) * 40, static_cast<uint8_t>(owner),
            static_cast<uint8_t>(range), fuse);
}

// The tick (counted from 1) in which a player standing still in the cell dies, or 0.
int DeathTick(const GameState& start, int column, int row, int ticks) {
  GameState state = start;
  OfflineHooks hooks;
  const int slot = CreatePlayer(state, hooks, "Probe", RedTeam, ClassBomber);
  if (slot == 0) return -1;
  state.Players[slot].X = static_cast<uint16_t>((column - 1) * 40);
  state.Players[slot].Y = static_cast<uint16_t>((row - 1) * 40);
  state.Players[slot].Frame = 0;
  for (int tick = 1; tick <= ticks; ++tick) {
    DXTimer1Timer(state, hooks, {});
    if (state.Players[slot].Frame == DeadFrame) return tick;
  }
  return 0;
}

// Every free cell: the first blast foreseen must be the tick a player standing there dies.
void ExpectForesightMatchesGame(const GameState& state, int ticks) {
  DangerMap danger;
  ReckonDanger(state, DangerOptions{}, danger);
  for (int c = 1; c <= state.Area.Width; ++c)
    for (int r = 1; r <= state.Area.Height; ++r) {
      if (CellValue(state.Area, BlockLayer, c, r) != BlockFree) continue;
      const int move = danger.NextBlast(c, r, 0);
      const int expected = move < 0 ? 0 : move + 1;
      EXPECT_EQ(DeathTick(state, c, r, ticks), expected) << "cell " << c << "," << r;
    }
}

TEST(BotDanger, OneBombReachAndTiming) {
  HostFixture host(MakeArea({"#########",
                             "#.......#",
                             "#..#....#",
                             "#.......#",
                             "#....+..#",
                             "#########"},
                            {{2, 2}, {8, 5}}));
  Lay(host.State, host.Hooks, 4, 4, 3, 20);
  host.State.BombTicks = 2;
  DangerMap danger;
  ReckonDanger(host.State, DangerOptions{}, danger);
  EXPECT_EQ(danger.FirstMove, 2);
  // Fuse 20 goes off at the 17th bomb step: 16 steps of 5 ticks after the first.
  EXPECT_EQ(danger.NextBlast(4, 4, 0), 2 + 16 * 5);
  EXPECT_TRUE(danger.Blasted(7, 4));
  EXPECT_FALSE(danger.Blasted(8, 4));   // beyond the range
  EXPECT_TRUE(danger.Blasted(4, 3));    // the wall ends the arm
  EXPECT_FALSE(danger.Blasted(4, 2));   // behind the wall
  EXPECT_TRUE(danger.Blasted(4, 5));
  EXPECT_FALSE(danger.Blasted(5, 5));   // off the arms
  ExpectForesightMatchesGame(host.State, 120);
}

TEST(BotDanger, ChainsCratesAndSlotOrderAsTheGamePlaysThem) {
  const AreaMap area = MakeArea({"##########",
                                 "#........#",
                                 "#.+......#",
                                 "#........#",
                                 "#...B....#",
                                 "##########"},
                                {{2, 2}, {9, 5}});
  struct Case {
    const char* Name;
    bool ChainFirstInLowerSlot;
  };
  for (const Case& c : {Case{"trigger in slot 1", true}, Case{"trigger in slot 2", false}}) {
    SCOPED_TRACE(c.Name);
    HostFixture host(area);
    // A short fuse sets off a long one two cells away, which reaches a crate's far side once a
    // third bomb has broken it.
    if (c.ChainFirstInLowerSlot) {
      Lay(host.State, host.Hooks, 3, 2, 2, 6);
      Lay(host.State, host.Hooks, 5, 2, 3, 30);
    } else {
      Lay(host.State, host.Hooks, 5, 2, 3, 30);
      Lay(host.State, host.Hooks, 3, 2, 2, 6);
    }
    Lay(host.State, host.Hooks, 3, 4, 1, 8);
    Lay(host.State, host.Hooks, 5, 4, 3, 12);
    host.State.BombTicks = 4;
    ExpectForesightMatchesGame(host.State, 140);
  }
}

TEST(BotDanger, WithoutChainsEachBombKeepsItsOwnFuse) {
  HostFixture host;
  Lay(host.State, host.Hooks, 3, 3, 2, 5);
  Lay(host.State, host.Hooks, 5, 3, 1, 20);
  DangerOptions options;
  DangerMap chained, single;
  ReckonDanger(host.State, options, chained);
  options.Chains = false;
  ReckonDanger(host.State, options, single);
  EXPECT_EQ(chained.NextBlast(6, 3, 0), chained.NextBlast(3, 3, 0));
  EXPECT_EQ(single.NextBlast(6, 3, 0), single.FirstMove + 16 * 5);
}

TEST(BotDanger, PlannedBombCountsFromTheStepAfterItIsLaid) {
  // Laid by the word given `delay` ticks from now, a planned bomb must go off when the same
  // bomb laid in the game then does, wherever the bomb clock stands.
  for (const int delay : {0, 1, 3, 4, 5, 9}) {
    for (int clock = 0; clock < BombStepTicks; ++clock) {
      SCOPED_TRACE(testing::Message() << "delay " << delay << " clock " << clock);
      HostFixture host;
      host.State.BombTicks = clock;
      PlannedBomb planned{4, 4, 1, 20, 1, delay};
      DangerOptions options;
      options.Planned = &planned;
      options.PlannedCount = 1;
      DangerMap danger;
      ReckonDanger(host.State, options, danger);
      GameState state = host.State;
      OfflineHooks hooks;
      for (int t = 0; t <= delay; ++t) DXTimer1Timer(state, hooks, {});
      Lay(state, hooks, 4, 4, 1, 20);
      DangerMap real;
      ReckonDanger(state, DangerOptions{}, real);
      EXPECT_EQ(danger.NextBlast(4, 4, 0), real.NextBlast(4, 4, 0) + delay + 1);
    }
  }
}

TEST(BotDanger, APlannedBombEndsAnArmOnlyOnceItLies) {
  // Bomb A in (2, 3) reaches four cells to the right; a bomb planned in (4, 3) stops that arm
  // if it lies by then, as a lying bomb does in the game, and not if it comes later.
  HostFixture host;
  Lay(host.State, host.Hooks, 2, 3, 4, 8);
  DangerMap alone;
  ReckonDanger(host.State, DangerOptions{}, alone);
  const int blast = alone.NextBlast(2, 3, 0);
  ASSERT_GE(blast, 0);
  for (const bool early : {true, false}) {
    SCOPED_TRACE(early ? "lies before the blast" : "laid after the blast");
    PlannedBomb planned{4, 3, 1, 20, 2, early ? 0 : blast + 2};
    DangerOptions options;
    options.Chains = false;
    options.Planned = &planned;
    options.PlannedCount = 1;
    DangerMap danger;
    ReckonDanger(host.State, options, danger);
    EXPECT_EQ(danger.NextBlast(4, 3, 0), blast);
    EXPECT_EQ(danger.NextBlast(6, 3, 0) == blast, !early);
  }
}

TEST(BotPaths, FirstStepFollowsTheGamesMovement) {
  // Half a cell off the grid beside a pillar, the walk out is worked out as the game moves.
  HostFixture host(MakeArea({"#######",
                             "#.....#",
                             "#.#.#.#",
                             "#.....#",
                             "#######"},
                            {{2, 2}, {6, 4}}));
  for (const auto& [x, y] : {std::pair{60, 40}, std::pair{40, 60}, std::pair{47, 40}, std::pair{80, 53}}) {
    PathRequest request;
    request.X = x;
    request.Y = y;
    PathMap paths;
    PlanPaths(host.State, request, paths);
    for (int d = 0; d < 4; ++d) {
      const int c = paths.StartColumn + Directions[d].Column, r = paths.StartRow + Directions[d].Row;
      if (!paths.IsReached(c, r) || paths.First[c][r] != d) continue;
      int px = x, py = y, moves = 0;
      while ((px + 20) / 40 + 1 != c || (py + 20) / 40 + 1 != r) {
        WalkTick(host.State.Area, px, py, request.Speed, HeadingWord(host.State.Area, px, py, d));
        ASSERT_LT(++moves, 30) << x << "," << y << " toward " << d;
      }
      EXPECT_EQ(paths.Moves[c][r], moves) << x << "," << y << " toward " << d;
    }
  }
}

TEST(BotPaths, WedgedWalkerGoesOnIntoTheBlockedCellItOverlapsAndTurns) {
  // Part-way between cells in both directions, on its own bomb in (2, 2) and overlapping the
  // crates in (3, 2) and (2, 3): the only refuge, (3, 3), lies through a crate's cell.
  HostFixture host(MakeArea({"######",
                             "#.+..#",
                             "#+...#",
                             "#....#",
                             "######"},
                            {{4, 4}, {5, 4}}));
  Lay(host.State, host.Hooks, 2, 2, 3, 20);
  DangerMap danger;
  ReckonDanger(host.State, DangerOptions{}, danger);
  PathRequest request;
  request.X = 50;
  request.Y = 50;
  request.Danger = &danger;
  PathMap paths;
  PlanPaths(host.State, request, paths);
  ASSERT_TRUE(paths.IsReached(3, 3));
  EXPECT_TRUE(paths.SafeStay[3][3]);
  EXPECT_EQ(paths.Moves[3][3], 4);  // ten pixels into the crate's cell, ten on into (3, 3)
  EXPECT_FALSE(paths.IsReached(3, 2));
  // The key for the first leg moves it as the game does.
  const uint8_t first = paths.First[3][3];
  ASSERT_LT(first, 4);
  int x = request.X, y = request.Y;
  WalkTick(host.State.Area, x, y, request.Speed, HeadingWord(host.State.Area, x, y, first));
  EXPECT_NE(std::pair(x, y), std::pair(request.X, request.Y));
}

TEST(BotPaths, APlannedBombClosesItsCellOnceItLies) {
  // A corridor: the walker in (2, 2) gets past (4, 2) only before the bomb planned there lies.
  HostFixture host(MakeArea({"########",
                             "#......#",
                             "########"},
                            {{2, 2}, {7, 2}}));
  for (const int delay : {0, 11, 12, 40}) {
    for (const int startMove : {0, 6}) {
      SCOPED_TRACE(testing::Message() << "delay " << delay << " start " << startMove);
      const PlannedBomb planned{4, 2, 1, 20, 1, delay};
      PathRequest request;
      request.X = 40;
      request.Y = 40;
      request.Closing = &planned;
      request.ClosingCount = 1;
      request.StartMove = startMove;
      PathMap paths;
      PlanPaths(host.State, request, paths);
      EXPECT_EQ(paths.Moves[2][2], startMove);
      EXPECT_EQ(paths.Moves[3][2], startMove + 4);
      // At speed 5 the centre enters (4, 2) twelve moves after setting off; the bomb laid by
      // the word of tick `delay` lies from move delay + 1.
      const bool passes = startMove + 12 <= delay;
      EXPECT_EQ(paths.IsReached(4, 2), passes);
      EXPECT_EQ(paths.IsReached(6, 2), passes);
    }
  }
}

}  // namespace
}  // namespace detonia
