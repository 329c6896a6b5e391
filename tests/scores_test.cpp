/*
 * Checks how kills and territory reach the score panel, how teams are ranked, and how a round
 * ends. Most tests set up a hosted game through a fixture, write kills, cells or flags straight
 * into its state, and then call one function or run one tick. What came of it is read from the
 * state and from the hooks, which record labels, messages, rankings and errors in place of a real
 * screen and network. Arrays in the state are indexed by team number from 1, while panel labels
 * start at 0, so tests subtract one there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/bombs.h"
#include "game/players.h"
#include "game/scores.h"
#include "game/tick.h"
#include "test_support.h"

namespace detonia {
namespace {

using test::HostFixture;
using test::T;

// Short numbers are filled with zeros on the left, and larger ones stop at 999 and don't lose
// digits: 1000 shows as 999, not 000 or 100.
TEST(PadNumber, ThreeCharactersOnThePanel) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "000"}, {"7", "007"}, {"42", "042"}, {"999", "999"}, {"1000", "999"}, {"123456", "999"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(PadNumber(in), out) << in;
}

// The cell at 15, 15 exists in the array but lies beyond the 9 by 7 area, so Green has one place
// and not two. Labels hold kills in column 0 and places in column 2.
TEST(UpdateScores, CountsTerritoryInsideTheAreaOnly) {
  HostFixture host;
  CellRef(host.State.Area, GroundLayer, 2, 2) = TerritoryOf(RedTeam);
  CellRef(host.State.Area, GroundLayer, 3, 2) = TerritoryOf(RedTeam);
  CellRef(host.State.Area, GroundLayer, 4, 2) = TerritoryOf(GreenTeam);
  CellRef(host.State.Area, GroundLayer, 15, 15) = TerritoryOf(GreenTeam);  // outside 9 by 7
  host.State.Scores[BlueTeam].Kills = 1234;
  UpdateScores(host.State, host.Hooks);
  EXPECT_EQ(host.State.Scores[RedTeam].Place, 2);
  EXPECT_EQ(host.State.Scores[GreenTeam].Place, 1);
  EXPECT_EQ(host.Hooks.Labels[BlueTeam - 1][0], "999");
  EXPECT_EQ(host.Hooks.Labels[RedTeam - 1][2], "002");
  EXPECT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::Scores)});
}

// No map is loaded here, so the zeros have to be written with no area to count.
TEST(UpdateScores, NoAreaShowsZeros) {
  GameState state;
  test::RecordingHooks hooks;
  FormShow(state, hooks, uint64_t{1});
  for (const auto& team : hooks.Labels)
    for (const auto& label : team) EXPECT_EQ(label, "000");
}

// A client only shows scores. Even with 50 kills it leaves RoundOver alone, since ending the round
// is the host's decision.
TEST(UpdateScores, ClientNeitherSendsNorEndsTheRound) {
  HostFixture host;
  host.State.HostRole = false;
  host.State.ClientRole = true;
  host.State.Scores[RedTeam].Kills = 50;
  UpdateScores(host.State, host.Hooks);
  EXPECT_TRUE(host.Hooks.Sent.empty());
  EXPECT_FALSE(host.State.RoundOver);
}

// Kills and Present are listed by team, with team 1 at index 0; Teams and Visible are listed by
// row.
struct RankingCase {
  const char* What;
  std::array<int, 4> Kills;
  std::array<bool, 4> Present;
  std::array<int, 4> Teams;  // rows top to bottom
  std::array<bool, 4> Visible;
};

// In the first case teams 1 and 2 tie at 3 kills, so 2 comes before 1, then 3 with 5, and absent
// team 4 is last despite its 0. The third case fits absent teams ranking as if they had 9999
// kills: present team 1 with 10000 falls below them, yet stays visible.
TEST(RankTeams, FewestKillsFirstAbsentTeamsLastAndHidden) {
  const RankingCase cases[] = {
      {"ties list the higher team first", {3, 3, 5, 0}, {true, true, true, false}, {2, 1, 3, 4}, {true, true, true, false}},
      {"no players at all", {1, 2, 3, 4}, {false, false, false, false}, {4, 3, 2, 1}, {false, false, false, false}},
      {"above 9999 below the absent", {10000, 0, 0, 0}, {true, true, false, false}, {2, 4, 3, 1}, {true, false, false, true}},
      {"a team that left is last whatever its kills", {0, 9, 5, 7}, {false, true, true, true}, {3, 4, 2, 1}, {true, true, true, false}},
  };
  for (const RankingCase& c : cases) {
    SCOPED_TRACE(c.What);
    GameState state;
    for (int t = 1; t <= 4; ++t) {
      state.Scores[t].Kills = c.Kills[t - 1];
      state.TeamPresent[t] = c.Present[t - 1];
    }
    const GameOverRanking rows = RankTeams(state);
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(rows[r].Team, c.Teams[r]) << "row " << r;
      EXPECT_EQ(rows[r].Visible, c.Visible[r]) << "row " << r;
      EXPECT_EQ(rows[r].Name, TeamName(rows[r].Team));
      // A row shows the team's real count, even for an absent team that was ranked by something
      // else.
      EXPECT_EQ(rows[r].Kills, std::to_string(c.Kills[rows[r].Team - 1]));
    }
  }
}

// Ann stands on the bomb's cell and the limit is 1, so one tick covers her death, the ranking and
// the reset. The ranking must be taken before the scores are cleared: it shows 1 kill while the
// state afterwards holds 0.
TEST(GameOver, FirstDeathEndsTheRoundInTheSameTickAndStartsAFreshOne) {
  HostFixture host;
  host.State.Settings.KillsLimit = 1;
  const int slot = CreatePlayer(host.State, host.Hooks, "Ann", BlueTeam, ClassBomber);
  host.Player(slot).Frame = 0;
  host.Player(slot).X = 3 * 40;
  host.Player(slot).Y = 3 * 40;
  PlaceBomb(host.State, host.Hooks, 3 * 40, 3 * 40, static_cast<uint8_t>(slot), 1, 4);
  CellRef(host.State.Area, BonusLayer, 7, 6) = BonusSpeed;  // a change of this round
  host.State.BombTicks = 4;
  // Drops what the setup sent, so that the messages checked below belong to the tick alone.
  host.Hooks.Clear();

  EXPECT_TRUE(host.Tick());
  ASSERT_EQ(host.Hooks.Rankings.size(), 1u);
  EXPECT_EQ(host.Hooks.Rankings[0][0].Team, BlueTeam);
  EXPECT_EQ(host.Hooks.Rankings[0][0].Kills, "1");
  EXPECT_TRUE(host.Hooks.Rankings[0][0].Visible);
  EXPECT_FALSE(host.Hooks.Rankings[0][1].Visible);
  EXPECT_FALSE(host.State.RoundOver);
  EXPECT_FALSE(host.Player(slot).InUse);
  EXPECT_EQ(host.State.Scores[BlueTeam].Kills, 0);
  EXPECT_EQ(CellValue(host.State.Area, BonusLayer, 7, 6), 0);  // the area as stored

  const std::vector<int> types = host.Hooks.Types();
  // The bomb and score messages ahead of GameOver are left out; from there on the order is
  // compared exactly.
  const auto over = std::find(types.begin(), types.end(), T(MessageType::GameOver));
  ASSERT_NE(over, types.end());
  EXPECT_EQ(std::vector<int>(over, types.end()),
            (std::vector<int>{T(MessageType::GameOver), T(MessageType::PlayerRemoved), T(MessageType::BombRemoved),
                              T(MessageType::Area), T(MessageType::Scores), T(MessageType::Scores),
                              T(MessageType::PlayerMoves)}));
  const auto present = std::get<MsgGameOver>(host.Hooks.Sent[over - types.begin()].Decoded());
  // The message carries four flags without the state's unused entry 0, so Blue is at index 1.
  EXPECT_EQ(present.TeamPresent, (std::array<bool, 4>{false, true, false, false}));
}

// The host tells clients of the game over and removes the player before it finds the map gone, so
// those two messages still go out. RoundOver must be cleared even on this path, or the next tick
// would try to end the round again.
TEST(GameOver, AMapThatVanishedEndsTheTickWithoutADialog) {
  HostFixture host;
  CreatePlayer(host.State, host.Hooks, "Ann", RedTeam, ClassBomber);
  CellRef(host.State.Area, BlockLayer, 4, 4) = 3;
  std::filesystem::remove(host.State.MapFileName);
  host.State.Scores[RedTeam].Kills = 10;
  host.State.RoundOver = true;
  host.Hooks.Clear();

  EXPECT_FALSE(host.Tick());
  EXPECT_EQ(host.Hooks.Types(), (std::vector<int>{T(MessageType::GameOver), T(MessageType::PlayerRemoved)}));
  EXPECT_TRUE(host.Hooks.Rankings.empty());
  EXPECT_EQ(host.Hooks.Errors.size(), 1u);
  EXPECT_EQ(host.Hooks.Frames, 0);
  EXPECT_FALSE(host.State.RoundOver);
  EXPECT_EQ(CellValue(host.State.Area, BlockLayer, 4, 4), 3);  // the old cells stay
}

TEST(GameOver, ClientRanksWhatItReceived) {
  HostFixture host;
  host.State.HostRole = false;
  host.State.ClientRole = true;
  // Five entries, the first unused: teams 1 and 2 are present.
  host.State.TeamPresent = {false, true, true, false, false};
  host.State.Scores[1].Kills = 2;
  host.State.Scores[2].Kills = 1;
  EXPECT_TRUE(GameOver(host.State, host.Hooks));
  ASSERT_EQ(host.Hooks.Rankings.size(), 1u);
  EXPECT_EQ(host.Hooks.Rankings[0][0].Team, 2);
  EXPECT_EQ(host.Hooks.Rankings[0][1].Team, 1);
  EXPECT_TRUE(host.Hooks.Sent.empty());
}

}  // namespace
}  // namespace detonia
