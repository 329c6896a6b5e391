// "Play on in the next round": after a game over this machine's players come back as their
// people would create them again, through the "Create" command, so no other machine can tell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "game/players.h"
#include "record/match.h"
#include "record/match_recorder.h"
#include "net_support.h"
#include "trace_support.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;

const std::filesystem::path Maps = std::filesystem::path(DETONIA_SOURCE_DIR) / "maps";

struct Local {
  const char* Name;
  int Team;
  int Class;
};

// The player the local player drives, if any.
const PlayerSlot* PlayerOf(const GameState& state, int local) {
  const int slot = state.LocalSlot[local];
  return slot != 0 && state.Players[slot].InUse ? &state.Players[slot] : nullptr;
}

void ExpectPlays(const GameState& state, int local, const Local& who) {
  SCOPED_TRACE(who.Name);
  const PlayerSlot* player = PlayerOf(state, local);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Name.Text(), who.Name);
  EXPECT_EQ(player->Team, who.Team);
  EXPECT_EQ(player->Class, who.Class);
  EXPECT_FALSE(state.CreateEnabled[local]) << "Create stays disabled while the player plays";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

void ExpectGone(const GameState& state, int local) {
  EXPECT_EQ(PlayerOf(state, local), nullptr) << "local player " << local;
  EXPECT_TRUE(state.CreateEnabled[local]) << "local player " << local;
}

// A host alone, with a computer player, both local players and a map file that changes between
// the rounds: who comes back, and who does not.
TEST(PlayOn, TheHostsOwnPlayersComeBackForTheNextRound) {
  const Local ann{"Ann", YellowTeam, ClassEngineer}, bo{"Bo", BlueTeam, ClassBomber};
  struct Case {
    const char* What;
    bool PlayOn;
    bool DestroyTwo;       // "Destroy" player two in the round's last tick
    const char* NextMap;   // what the map file holds when the next round reads it
    bool AnnBack, BoBack;
  };
  const Case cases[] = {
      {"on", true, false, "warehouse.dtm", true, true},
      {"off", false, false, "warehouse.dtm", false, false},
      {"a leaving player stays gone", true, true, "warehouse.dtm", true, false},
      {"a team the next area lacks", true, false, "arena.dtm", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    test::TempDir dir;
    const auto map = dir / "map.dtm";
    std::filesystem::copy_file(Maps / "warehouse.dtm", map);
    Machine host;
    host.State.PlayOn = c.PlayOn;
    ASSERT_TRUE(host.Loop.LoadMap(map.string()));
    ASSERT_TRUE(host.Loop.AddBot("Red bot", RedTeam, ClassBomber, BotLevel::Easy));
    ASSERT_TRUE(host.Loop.CreateLocal(1, ann.Name, ann.Team, ann.Class));
    ASSERT_TRUE(host.Loop.CreateLocal(2, bo.Name, bo.Team, bo.Class));
    host.Tick();

    std::filesystem::copy_file(Maps / c.NextMap, map, std::filesystem::copy_options::overwrite_existing);
    if (c.DestroyTwo) host.Loop.DestroyLocal(2);
    host.State.RoundOver = true;  // as a reached kills limit leaves it
    host.Tick();
    ASSERT_EQ(host.GamesOver, 1);

    if (c.AnnBack)
      ExpectPlays(host.State, 1, ann);
    else
      ExpectGone(host.State, 1);
    if (c.BoBack)
      ExpectPlays(host.State, 2, bo);
    else
      ExpectGone(host.State, 2);
    int players = 0;
    for (int slot = 1; slot <= PlayerSlotCount; ++slot) players += host.State.Players[slot].InUse;
    EXPECT_EQ(players, 1 + c.AnnBack + c.BoBack) << "the computer player and those back, once each";
  }
}

// A client asks the host again with the request "Create" sends, once the host's new area has
// come; the host cannot tell it from a person's.
TEST(PlayOn, AClientsPlayerAsksAgainWhenTheNextAreaComes) {
  const Local cy{"Cy", RedTeam, ClassEngineer};
  for (const bool playOn : {true, false}) {
    SCOPED_TRACE(playOn ? "on" : "off");
    const uint16_t port = FreeLoopbackPort();
    Machine host, client{2};
    std::vector<Machine*> both{&host, &client};
    ASSERT_TRUE(host.Loop.LoadMap((Maps / "arena.dtm").string()));
    host.Host(port, "Hosty");
    ASSERT_EQ(client.Join(host, port, "Client"), "");
    ASSERT_TRUE(PollUntil(both, [&] { return client.State.HostTablesComplete; }));
    client.State.PlayOn = playOn;
    ASSERT_TRUE(CreateLocalPlayer(client.State, client.Loop, 1, cy.Name, cy.Team, cy.Class));
    ASSERT_TRUE(PollUntil(both, [&] { return PlayerOf(client.State, 1) != nullptr; }));

    const auto requests = [&] {
      return std::count(host.ReceivedTypes.begin(), host.ReceivedTypes.end(), test::T(MessageType::JoinRequest));
    };
    ASSERT_EQ(requests(), 1);
    host.State.RoundOver = true;
    host.Tick();
    const auto areas = [&] {
      return std::count(client.ReceivedTypes.begin(), client.ReceivedTypes.end(), test::T(MessageType::Area));
    };
    ASSERT_TRUE(PollUntil(both, [&] { return client.GamesOver == 1 && areas() == 2; }));
    if (playOn) {
      ASSERT_TRUE(PollUntil(both, [&] { return PlayerOf(client.State, 1) != nullptr; }));
      ExpectPlays(client.State, 1, cy);
      EXPECT_EQ(requests(), 2);
      // The host's player is the client's: its input steers it.
      client.Keys[1] = InputRight;
      client.Tick();
      const int slot = client.State.LocalSlot[1];
      ASSERT_TRUE(PollUntil(both, [&] { return host.State.Players[slot].InputWord == InputRight; }));
    } else {
      ASSERT_TRUE(test::AwaitCaughtUp(client, {&host})) << "a request would have come before this line";
      ExpectGone(client.State, 1);
      EXPECT_EQ(requests(), 1);
    }
    ASSERT_TRUE(test::AwaitCaughtUp(host, {&client}));
    test::ExpectMirrors(host.State, client.State);
  }
}

// Walker plays on a host with a computer player through two game overs; the tick of the second.
int64_t PlayTwoRounds(Machine& host) {
  host.State.PlayOn = true;
  EXPECT_TRUE(host.Loop.LoadMap((Maps / "arena.dtm").string()));
  ServerOptions options;
  options.KillsLimit = 1;
  host.Loop.ApplyOptions(options);
  EXPECT_TRUE(host.Loop.AddBot("Blue bot", BlueTeam, ClassBomber, BotLevel::Hard));
  EXPECT_TRUE(host.Loop.CreateLocal(1, "Walker", RedTeam, ClassBomber));
  constexpr uint16_t Walk[] = {InputRight, InputDown | InputActionOne, InputLeft, InputUp};
  for (int tick = 0; host.GamesOver < 2 && tick < 40000; ++tick) {
    EXPECT_FALSE(host.State.CreateEnabled[1]) << "nobody had to create Walker again, tick " << tick;
    host.Keys[1] = Walk[tick / 12 % std::size(Walk)];
    host.Tick();
  }
  EXPECT_EQ(host.GamesOver, 2);
  return host.Loop.Ticks();
}

// Plays a recording back: the match and the trace it sends.
Match Replay(const std::string& recording, std::string& trace) {
  const MatchParse parse = ParseMatch(recording, ".");
  EXPECT_TRUE(parse.Parsed) << (parse.Errors.empty() ? "" : parse.Errors.front());
  if (!parse.Parsed) return Match{};
  std::ostringstream out;
  EXPECT_EQ(RunMatch(*parse.Parsed, &out).Problems, std::vector<std::string>{});
  trace = out.str();
  return *parse.Parsed;
}

// The server records the whole game: played on into, it plays back to what the host sent.
TEST(PlayOn, AWholeRecordingOfAGamePlayedOnReplaysToTheSameTrace) {
  Machine host{5};
  std::ostringstream whole, live;
  MatchRecorder recorder(whole, host.State.Seed);
  host.Loop.Record(&recorder);
  host.Loop.TraceSent(&live);
  FormShow(host.State, host.Loop, host.State.Seed);  // the start-up, traced as the server traces it
  PlayTwoRounds(host);
  host.Tick();
  ASSERT_TRUE(recorder.Finish(host.Loop.Ticks()));
  EXPECT_EQ(Count(whole.str(), " create one \"Walker\""), 3) << "created once, back twice";
  std::string replayed;
  Replay(whole.str(), replayed);
  EXPECT_TRUE(replayed == live.str()) << "the replay differs from what the host sent";
}

// The window keeps each round for "Save replay...": a round begun by a game over that Walker
// played on from plays back to what the host sent in it.
TEST(PlayOn, ASavedRoundPlayedOnIntoReplaysToTheSameTrace) {
  Machine host{5};
  std::ostringstream live;
  RoundRecordings rounds;
  host.Loop.KeepRounds(&rounds);
  host.Loop.TraceSent(&live);
  const int64_t secondGameOver = PlayTwoRounds(host);
  // Right after the second game over, what is saved is the round the first one began.
  const std::string saved = rounds.Saved(secondGameOver);
  EXPECT_NE(saved.find(" create one \"Walker\""), std::string::npos);
  std::string replayed;
  const Match round = Replay(saved, replayed);
  EXPECT_GT(round.StartTick, 0);
  EXPECT_EQ(round.Ticks, secondGameOver);
  // Walker's return after the round's last tick is the next round's first command.
  std::string sent;
  std::istringstream lines(test::TicksBetween(live.str(), round.StartTick, round.Ticks));
  for (std::string line; std::getline(lines, line);)
    if (!(line.starts_with(std::to_string(round.Ticks) + " ") && line.find(" MsgPlayerCreated ") != std::string::npos &&
          line.find(" 57 61 6c 6b 65 72 ") != std::string::npos))  // "Walker"
      sent += line + "\n";
  EXPECT_TRUE(test::TicksBetween(replayed, round.StartTick, round.Ticks) == sent)
      << "the saved round's replay differs from what the host sent";
}

}  // namespace
}  // namespace detonia
