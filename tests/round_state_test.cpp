// A round's saved state comes in replays from other players, vouched for by nothing but a plain
// checksum: every value in it must lie where the game itself can take it, or the game would
// step, count or index past its ranges from there. And every state a real game saves loads.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "game/computer_players.h"
#include "game/round.h"
#include "game/round_state.h"
#include "game/tick.h"
#include "test_support.h"

namespace detonia {
namespace {

// Ends in a slash, so a bare file name such as warehouse.dtm can be appended.
const std::string Maps = std::string(DETONIA_SOURCE_DIR) + "/maps/";

// A host playing a shipped map with computer players of every level on every team.
class PlayedGame {
 public:
  // The options are in place before the map is read, and the loop needs the map's area to know
  // which teams it has. gtest's ASSERT macros can't be used in a constructor, so a map that fails
  // to load is recorded and the body runs on.
  PlayedGame(const std::string& map, const ServerOptions& options, uint64_t seed) {
    FormShow(State, Hooks, seed);
    ApplyServerOptions(State, Hooks, options);
    EXPECT_TRUE(LoadMapCommand(State, Hooks, Maps + map));
    constexpr BotLevel Levels[] = {BotLevel::Hard, BotLevel::Normal, BotLevel::Easy, BotLevel::Random};
    for (int entry = 0; entry < PlayerSlotCount; ++entry) {
      // Teams count from 1, so entry 0 gives team 1 and entry 1 team 2. An entry whose team the
      // map lacks is skipped, not moved to another team, so such a map gets fewer players.
      const int team = entry % TeamCount + 1;
      if (!TeamInArea(State.Area, team)) continue;
      AddComputerPlayer(State, Hooks, "Bot " + std::to_string(entry), team, entry % 3 == 2 ? ClassEngineer : ClassBomber,
                        Levels[entry % 4]);
    }
  }
  // The empty key set means no local input: what moves the round is the computer players and the
  // game's own rules.
  void Tick() { DXTimer1Timer(State, Hooks, {}); }

  GameState State;
  OfflineHooks Hooks;
};

// One value to spoil: Set changes a valid state in place, and Error is a piece of the message to
// look for, so it may stop before the number.
struct Extreme {
  const char* Field;
  std::function<void(GameState&)> Set;
  const char* Error;
};

// Each case loads the same valid save afresh, spoils it, saves it again and offers the result to a
// second state. Saving again gives the crafted bytes a checksum of their own, so the refusal has
// to come from the range check and not from damaged data.
TEST(RoundState, AValueNoGameReachesIsRefused) {
  ServerOptions options;
  options.FlagsEnabled = options.ScoreEnabled = options.MinesEnabled = options.RandomBonuses = true;
  PlayedGame game("warehouse.dtm", options, 4);
  for (int tick = 0; tick < 120; ++tick) game.Tick();
  const std::vector<uint8_t> saved = SaveRoundState(game.State);
  // The explicit reference return type is needed here and in the next helper: a plain lambda would
  // return a copy, and the setters would not reach the state.
  auto bot = [](GameState& s) -> ComputerPlayer& { return s.Bots[1]; };
  // Puts bomb 1 in use on a cell corner, whatever the slot held before, so that its position is
  // valid and only the value a case then changes is at fault.
  auto lying = [](GameState& s) -> BombSlot& {
    s.Bombs[1].InUse = true;
    s.Bombs[1].X = s.Bombs[1].Y = CellPixels;
    return s.Bombs[1];
  };
  const Extreme cases[] = {
      {"bomb step counter", [](GameState& s) { s.BombTicks = INT32_MAX; }, "the bomb step counter is 2147483647"},
      {"growth counter", [](GameState& s) { s.GrowthTicks = INT32_MAX; }, "the growth counter is"},
      {"bonus counter", [](GameState& s) { s.BonusTicks = INT32_MAX; }, "the bonus counter is"},
      {"bonus counter below 0", [](GameState& s) { s.BonusTicks = -1; }, "the bonus counter is -1"},
      {"flags' phase", [](GameState& s) { s.FlagPhase = 200; }, "the flags' phase is 200"},
      {"kills", [](GameState& s) { s.Scores[2].Kills = INT32_MAX; }, "team 2 has 2147483647 kills"},
      {"kills below 0", [](GameState& s) { s.Scores[1].Kills = INT32_MIN; }, "team 1 has -2147483648 kills"},
      {"score", [](GameState& s) { s.Scores[3].Score = INT32_MAX - 3; }, "team 3 has a score of"},
      {"places", [](GameState& s) { s.Scores[4].Place = 401; }, "team 4 has 401 places"},
      {"a lying bomb's fuse", [&](GameState& s) { lying(s).Fuse = INT32_MIN; }, "bomb 1's fuse is -2147483648"},
      {"a lying bomb's fuse at 0", [&](GameState& s) { lying(s).Fuse = 0; }, "bomb 1's fuse is 0"},
      {"a bomb's fuse", [](GameState& s) { s.Bombs[80].Fuse = 21; }, "bomb 80's fuse is 21"},
      {"a bomb's phase", [](GameState& s) { s.Bombs[2].Phase = 4; }, "bomb 2's phase is 4"},
      {"a bomb between cells", [&](GameState& s) { lying(s).X = CellPixels + 1; }, "between cells"},
      {"a player's fuse", [](GameState& s) { s.Players[1].Fuse = 255; }, "player 1's fuse is 255"},
      {"a player's speed", [](GameState& s) { s.Players[2].Speed = 200; }, "player 2's speed is 200"},
      {"a cooldown", [](GameState& s) { s.Players[3].Cooldown = INT32_MAX; }, "player 3's cooldown is"},
      {"a cooldown below 0", [](GameState& s) { s.Players[3].Cooldown = -1; }, "player 3's cooldown is -1"},
      {"an input word", [](GameState& s) { s.Players[4].InputWord = 0x8000; }, "player 4's input word"},
      {"a name", [](GameState& s) { s.Players[5].Name.Length = 200; }, "player 5's name"},
      {"a team the area lacks", [](GameState& s) { s.Area.BaseX[s.Players[1].Team - 1] = AbsentTeam; },
       "player 1 has no team"},
      {"what a client was told", [](GameState& s) { s.SentPositions[6].X = 65535; }, "player 6 was told"},
      {"a local player's input", [](GameState& s) { s.SentInput[1] = 0x0200; }, "sent input has unknown bits"},
      {"the score bonus", [](GameState& s) { s.Settings.ScoreBonus = 255; }, "costs, delays and intervals"},
      {"the bonus interval", [](GameState& s) { s.Settings.BonusInterval = 0; }, "costs, delays and intervals"},
      {"the kills limit", [](GameState& s) { s.Settings.KillsLimit = 0; }, "the kills limit is below 1"},
      {"a mind's clock ahead", [&](GameState& s) { bot(s).Mind.GoalUntil = bot(s).Mind.Clock + 1000; }, "its goal"},
      {"a mind's notice", [&](GameState& s) { bot(s).Mind.BombNoticed[7] = UINT32_MAX; }, "when it notices bomb 7"},
      {"a mind's bomb cell", [&](GameState& s) { bot(s).Mind.BombCell[3] = 0xFFFF; }, "the cell of bomb 3"},
      {"a random walk", [&](GameState& s) { bot(s).Mind.Ticks = 60000; }, "its random walk"},
      {"a walker's word", [&](GameState& s) { bot(s).Mind.Held = 0x0100; }, "its random walk"},
      {"a mind's role", [&](GameState& s) { bot(s).Mind.Role = 5; }, "its role"},
      {"a computer player's word", [&](GameState& s) { bot(s).Word = 0x8000; }, "computer player 1 is out of range"},
  };
  for (const Extreme& c : cases) {
    SCOPED_TRACE(c.Field);
    GameState state;
    // A save that didn't load would leave nothing to spoil, so this ends the whole test and not
    // just the case.
    ASSERT_EQ(LoadRoundState(saved, state), "");
    c.Set(state);
    const std::vector<uint8_t> crafted = SaveRoundState(state);
    GameState target;
    // A marker unlike the seed 4 the game began with: if the loader wrote into its target before
    // its checks were done, the 77 would be gone.
    target.Seed = 77;
    const std::string error = LoadRoundState(crafted, target);
    // The first text shows that the range check refused the state, the second that it was for the
    // value this case spoiled.
    EXPECT_NE(error.find("the round state is out of range: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    EXPECT_EQ(target.Seed, 77u) << "a refused state changes nothing";
  }
}

// Long games, computer players of every level on every team, rounds ended by the kills limit
// and by flags, scores and mines on: a state saved at any tick loads.
TEST(RoundState, EveryStateALongGameSavesLoads) {
  struct Setup {
    const char* Map;
    bool Flags;
    int Kills;
  };
  // The two setups take opposite sides on flags and on resetting bonuses at death, so both
  // settings of each are played.
  for (const Setup setup : {Setup{"warehouse.dtm", true, 3}, Setup{"frontier.dtm", false, 1}}) {
    SCOPED_TRACE(setup.Map);
    ServerOptions options;
    options.FlagsEnabled = setup.Flags;
    options.ScoreEnabled = options.MinesEnabled = options.RandomBonuses = true;
    options.ResetBonusesOnDeath = !setup.Flags;
    options.KillsLimit = setup.Kills;
    PlayedGame game(setup.Map, options, 11);
    // Read after the map is loaded, so a round begun by the setup itself is not counted below.
    const uint32_t firstRound = game.State.RoundsBegun;
    for (int tick = 1; tick <= 6000; ++tick) {
      game.Tick();
      // Every seventh tick makes 857 saves in 6000 ticks. A step of 7 drifts through shorter
      // cycles: for one of 5 ticks, the saves at 7, 14, 21, 28 and 35 fall on its phases 2, 4, 1,
      // 3 and 0.
      if (tick % 7 != 0) continue;
      GameState loaded;
      const std::string error = LoadRoundState(SaveRoundState(game.State), loaded);
      ASSERT_EQ(error, "") << "tick " << tick;
    }
    // Without this the test could pass on a single quiet round, with no save taken after a round
    // had ended and begun again.
    EXPECT_GE(game.State.RoundsBegun - firstRound, 3u) << "several rounds were played";
  }
}

}  // namespace
}  // namespace detonia
