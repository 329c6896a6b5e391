// Computer players in the programs: a recorded match between two of them plays the same every
// time, and the dedicated server's and a headless client's all take part in one session.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/computer_players.h"
#include "game/players.h"
#include "net_support.h"
#include "process_support.h"

namespace detonia {
namespace {

using test::ChildProcess;

// Built from the source directory, so it does not depend on the directory a test or its child
// process runs in.
const std::string Arena = std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm";

// Binary mode keeps the bytes as written, so two runs can be compared exactly. A file that cannot
// be opened gives an empty string, not an exception, and a search in it then finds nothing.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ComputerPlayerMatch, PlaysTheSameEveryTime) {
  test::TempDir dir;
  // The unnamed stream closes at the end of this statement, so the script is complete on disk
  // before the first run reads it.
  std::ofstream(dir / "bots.match") << "detonia-match 1\n"
                                       "seed 77\n"
                                       "settings kills=2\n"
                                       "map \"" << Arena << "\"\n"
                                       "ticks 1500\n"
                                       "at 1 bot \"Red bot 1\" 1 1 hard\n"
                                       "at 20 bot \"Blue bot 1\" 2 2 normal\n";
  std::string traces[2], states[2];
  for (int run = 0; run < 2; ++run) {
    const std::string n = std::to_string(run);
    ChildProcess sim({DETONIA_SIM_TOOL, (dir / "bots.match").string(), "--trace", (dir / ("t" + n)).string(),
                      "--state", (dir / ("s" + n)).string()});
    // The trace and state files are read only after the process has ended, when it can write no
    // more to them.
    ASSERT_EQ(sim.Wait(), 0);
    traces[run] = ReadText(dir / ("t" + n));
    states[run] = ReadText(dir / ("s" + n));
  }
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_EQ(states[0], states[1]);
  // "Red bot 1" in slot 1 at tick 1, "Blue bot 1" in slot 2 at tick 20, then they play.
  EXPECT_NE(traces[0].find("\n1 all MsgPlayerCreated 05 01 09 52 65 64 20 62 6f 74 20 31"), std::string::npos);
  // The leading newline ties the number to the start of a line; without it, a line for tick 120
  // would match as well.
  EXPECT_NE(traces[0].find("\n20 all MsgPlayerCreated 05 02 0a 42 6c 75 65 20 62 6f 74 20 31"), std::string::npos);
  EXPECT_NE(traces[0].find(" all MsgPlayerMoves "), std::string::npos);
}

// Moves all machines forward together: each ticks once, in list order, and the group settles
// before the next tick begins.
void Tick(const std::vector<test::Machine*>& machines, int ticks = 1) {
  for (int i = 0; i < ticks; ++i) {
    for (test::Machine* m : machines) m->Tick();
    test::Settle(machines, 2);
  }
}

// A client's computer players play through MsgInput as its players one and two, and ask again
// for the next round.
TEST(ComputerPlayerSession, AClientsPlayThroughTheSessionRoundAfterRound) {
  const uint16_t port = FreeLoopbackPort();
  test::Machine host, client{2};
  ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, Arena));
  host.Host(port, "Hosty");
  ASSERT_TRUE(AddClientComputerPlayer(client.State, 1, RedTeam, ClassBomber, BotLevel::Hard));
  ASSERT_TRUE(AddClientComputerPlayer(client.State, 2, BlueTeam, ClassEngineer, BotLevel::Easy));
  ASSERT_EQ(client.Join(host, port, "Client"), "");
  // Joins both sides' views: the slot the client believes is its own must hold, on the host, a
  // player of the expected name. Slot 0 means no player yet and is ruled out before it is used as
  // an index.
  const auto bothIn = [&] {
    const ComputerPlayer& one = client.State.Bots[1];
    const ComputerPlayer& two = client.State.Bots[2];
    const auto plays = [&](const ComputerPlayer& bot, const char* name) {
      return bot.Slot != 0 && host.State.Players[bot.Slot].InUse && host.State.Players[bot.Slot].Name.Text() == name;
    };
    return plays(one, "Red bot 1") && plays(two, "Blue bot 1");
  };
  // Stops as soon as both are in; the assertion after it tells success from running out of ticks.
  for (int i = 0; i < 400 && !bothIn(); ++i) Tick({&host, &client});
  ASSERT_TRUE(bothIn());

  // The host steers their slots with the words the client's computer players give. The host
  // tells no client a player's bombs, range or speed, yet they walk and bomb as on the host.
  const int bomber = client.State.Bots[1].Slot;
  // A copy, not a reference: the slot changes as the player walks, and distances are measured from
  // this first position.
  const PlayerSlot start = host.State.Players[bomber];
  bool laidABomb = false;
  int farthest = 0;
  for (int i = 0; i < 150; ++i) {
    Tick({&host, &client});
    // Words cross the network, so the host may hold the previous one right after a tick. Waiting
    // here in every tick compares both machines on the same word before the client can give a new
    // one.
    ASSERT_TRUE(test::PollUntil({&host, &client}, [&] {
      return host.State.Players[client.State.Bots[1].Slot].InputWord == client.State.SentInput[1] &&
             host.State.Players[client.State.Bots[2].Slot].InputWord == client.State.SentInput[2];
    }));
    // Bombs come and go, so one seen in any of the 150 ticks counts for good.
    for (const BombSlot& bomb : host.State.Bombs) laidABomb |= bomb.InUse && bomb.Owner == bomber;
    const PlayerSlot& now = host.State.Players[bomber];
    // Keeps the greatest distance, as the player may walk back. Moving from (80, 120) to (120,
    // 120) gives 40.
    farthest = std::max(farthest, std::abs(now.X - start.X) + std::abs(now.Y - start.Y));
  }
  EXPECT_TRUE(laidABomb);
  EXPECT_GE(farthest, 40) << "it walked at least a cell";

  host.State.RoundOver = true;
  // Only the host ticks: the client asks for players in its own tick, so the gap between rounds
  // stays open for the check below.
  Tick({&host});
  ASSERT_TRUE(test::PollUntil({&host, &client}, [&] { return client.GamesOver == 1; }));
  EXPECT_FALSE(bothIn()) << "every player is gone at a round's end";
  for (int i = 0; i < 400 && !bothIn(); ++i) Tick({&host, &client});
  ASSERT_TRUE(bothIn()) << "back for the next round";
  // Looks the slot up again, since the new round may hand out different ones.
  EXPECT_EQ(host.State.Players[client.State.Bots[1].Slot].Team, RedTeam);
  EXPECT_EQ(host.State.Players[client.State.Bots[2].Slot].Class, ClassEngineer);
}

#ifdef DETONIA_GAME

TEST(ComputerPlayerSession, ServerAndHeadlessClientBringTheirOwn) {
  test::TempDir dir;
  const uint16_t port = FreeLoopbackPort();
  const std::string address = "127.0.0.1:" + std::to_string(port);
  // The high kills limit keeps a round's end from removing the players while the test waits for
  // all four.
  ChildProcess server({DETONIA_GAME, "--server", "--map", Arena, "--port", std::to_string(port), "--seed", "3",
                       "--kills-limit", "100000", "--bots", "red:bomber:hard,blue:engineer:normal", "--state",
                       (dir / "server.state").string()});
  test::Machine watcher{2};
  // Joining before the client process starts shows that the server is already taking connections.
  // The watcher creates no player, so it uses up no slot.
  ASSERT_EQ(test::JoinServer(watcher, port, "Watcher"), "");
  ChildProcess client({DETONIA_GAME, "--join", address, "--headless", "--bots", "red:engineer:easy,blue:bomber:hard",
                       "--state", (dir / "client.state").string()});
  const auto names = [&] {
    std::vector<std::string> in;
    for (int slot = 1; slot <= PlayerSlotCount; ++slot)
      if (watcher.State.Players[slot].InUse) in.push_back(watcher.State.Players[slot].Name.Text());
    return in;
  };
  // Listed in slot order, as names() collects them. The client's players get number 2 because the
  // server's already hold number 1 in each team.
  const std::vector<std::string> everyone{"Red bot 1", "Blue bot 1", "Red bot 2", "Blue bot 2"};
  ASSERT_TRUE(test::PollUntil({&watcher}, [&] { return names() == everyone; }, 20000))
      << testing::PrintToString(names());

  // Only the server is told to stop; the client has to end by itself when the session does. Both
  // have exited before their state files are read.
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(client.Wait(), 0) << "the session's end stops it cleanly";
  const std::string serverState = ReadText(dir / "server.state");
  const std::string clientState = ReadText(dir / "client.state");
  const std::pair<int, const char*> players[] = {
      {1, "\"Red bot 1\" team=1 class=1"},
      {2, "\"Blue bot 1\" team=2 class=2"},
      {3, "\"Red bot 2\" team=1 class=2"},
      {4, "\"Blue bot 2\" team=2 class=1"}};
  for (const auto& [slot, player] : players) {
    // The same line is sought in both reports, so host and client must agree on slot, name, team
    // and class. For example, red:engineer:easy appears as team=1 class=2 in slot 3.
    const std::string line = "player " + std::to_string(slot) + " name=" + player;
    EXPECT_NE(serverState.find(line), std::string::npos) << line << "\n" << serverState;
    EXPECT_NE(clientState.find(line), std::string::npos) << line << "\n" << clientState;
  }
}

TEST(ComputerPlayerSession, ALineupThatCannotPlayIsRefused) {
  test::TempDir dir;
  const std::string port = std::to_string(FreeLoopbackPort());
  {
    ChildProcess bad({DETONIA_GAME, "--server", "--map", Arena, "--port", port, "--bots", "red:bomber:hard,red:cook:easy"},
                     &dir);
    // Exit status 2 goes with text that does not parse, even if its first entry is good; the next
    // case parses but does not fit the map, and gives 1.
    EXPECT_EQ(bad.Wait(), 2);
    EXPECT_NE(ReadText(dir / "errors.out").find("\"red:cook:easy\""), std::string::npos);
  }
  {
    ChildProcess absent({DETONIA_GAME, "--server", "--map", Arena, "--port", port, "--bots", "yellow:bomber:easy"}, &dir);
    EXPECT_EQ(absent.Wait(), 1);
    EXPECT_NE(ReadText(dir / "errors.out").find("the map has no Yellow team"), std::string::npos);
  }
  // The extra commas leave entries with no text, and the client refuses them with the same status
  // as the server.
  ChildProcess client({DETONIA_GAME, "--join", "127.0.0.1:" + port, "--headless", "--bots", "red:bomber:hard,,"}, &dir);
  EXPECT_EQ(client.Wait(), 2);
}

#endif

}  // namespace
}  // namespace detonia
