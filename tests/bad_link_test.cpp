// Real processes on bad links: the dedicated server and headless clients, all with computer
// players, the clients joined through a detonia-relay that loses, delays, reorders and duplicates
// datagrams. Nothing is lost: no session drops, every client ends with the server's tables,
// and each got every message meant for it once and in order.
#ifdef DETONIA_GAME

#include <gtest/gtest.h>

#include <algorithm>

#include "game/players.h"
#include "host/host_loop.h"
#include "net_support.h"
#include "process_support.h"
#include "trace_support.h"

namespace detonia {
namespace {

using test::ChildProcess;
using test::Machine;
using test::PollUntil;

// A relay in front of the server, with the given impairment options.
std::unique_ptr<ChildProcess> Relay(uint16_t listen, uint16_t server, std::vector<std::string> impairment) {
  std::vector<std::string> arguments{DETONIA_RELAY_TOOL, "--listen", std::to_string(listen), "--to",
                                     "127.0.0.1:" + std::to_string(server)};
  arguments.insert(arguments.end(), impairment.begin(), impairment.end());
  return std::make_unique<ChildProcess>(arguments);
}

// Ticks the watcher at the game's pace for a while; false as soon as the session has fewer
// than `machines` machines.
bool Watch(Machine& watcher, int ticks, size_t machines) {
  for (int tick = 0; tick < ticks; ++tick) {
    watcher.Loop.ReceiveStep();
    watcher.Tick();
    if (!watcher.Loop.Current() || watcher.Link->Players().size() < machines) return false;
    std::this_thread::sleep_for(TickPeriod);
  }
  return true;
}

// A headless client whose computer players are `bots`.
std::vector<std::string> BotClient(uint16_t port, const std::string& name, const test::TempDir& dir,
                                   const std::string& bots) {
  std::vector<std::string> arguments = test::HeadlessClient(port, name, dir);
  arguments.insert(arguments.end(), {"--bots", bots});
  return arguments;
}

TEST(BadLinks, NothingIsLostThroughLossDelayReorderingAndDuplicates) {
  test::TempDir dir;
  const uint16_t port = FreeLoopbackPort();
  const uint16_t lossy = FreeLoopbackPort();
  const uint16_t shuffled = FreeLoopbackPort();
  ChildProcess server({DETONIA_GAME, "--server", "--map", std::string(DETONIA_SOURCE_DIR) + "/maps/keeps.dtm",
                       "--port", std::to_string(port), "--type", "Capture The Flag", "--kills-limit", "3", "--seed",
                       "11", "--bots", "red:bomber:normal,blue:engineer:normal", "--state",
                       (dir / "server.state").string(), "--trace", (dir / "server.trace").string(), "--full-area"});
  // Nine datagrams in ten, each 50 to 150 ms late; and one in a hundred lost, one in ten
  // held back behind later ones, one in ten twice.
  const auto lossyRelay = Relay(lossy, port, {"--loss", "0.1", "--delay", "100", "--jitter", "50", "--seed", "7"});
  const auto shuffledRelay = Relay(shuffled, port, {"--loss", "0.01", "--delay", "10", "--jitter", "5", "--reorder",
                                                    "0.1", "--duplicate", "0.1", "--seed", "8"});

  // Computer players walk, bomb, die and come back on every machine; a watcher on a good link
  // sees that no machine leaves.
  Machine watcher{2};
  ASSERT_EQ(test::JoinServer(watcher, port, "Watcher"), "");
  ChildProcess far(BotClient(lossy, "Far", dir, "blue:bomber:normal"));
  ASSERT_TRUE(PollUntil({&watcher}, [&] { return watcher.Link->Players().size() == 3; }, 30000));
  ChildProcess odd(BotClient(shuffled, "Odd", dir, "red:engineer:normal"));
  ASSERT_TRUE(PollUntil({&watcher}, [&] { return watcher.Link->Players().size() == 4; }, 30000));
  // Every computer player is in the game before the watch begins, however slow the links.
  const auto playing = [&] {
    std::vector<std::string> names;
    for (int slot = 1; slot <= PlayerSlotCount; ++slot)
      if (watcher.State.Players[slot].InUse) names.push_back(watcher.State.Players[slot].Name.Text());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> everyone{"Blue bot 1", "Blue bot 2", "Red bot 1", "Red bot 2"};
  ASSERT_TRUE(PollUntil({&watcher}, [&] { return playing() == everyone; }, 60000))
      << testing::PrintToString(playing());

  // Nobody stops playing: the end comes mid-round, and what is still being resent has to
  // arrive while the server lingers.
  EXPECT_TRUE(Watch(watcher, 450, 4)) << "a session was dropped";

  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(far.Wait(), 0);
  EXPECT_EQ(odd.Wait(), 0);
  const std::string serverState = test::ReadText(dir / "server.state");
  for (const std::string bot : {"Red bot 1", "Blue bot 1", "Blue bot 2", "Red bot 2"})
    ASSERT_NE(serverState.find("name=\"" + bot + "\""), std::string::npos) << bot << "\n" << serverState;
  const std::string serverTrace = test::ReadText(dir / "server.trace");
  for (const std::string name : {"Far", "Odd"}) {
    EXPECT_EQ(test::Mirrored(test::ReadText(dir / (name + ".state"))), test::Mirrored(serverState)) << name;
    EXPECT_EQ(test::DeliveredOnceInOrder(serverTrace, test::ReadText(dir / (name + ".trace"))), "") << name;
  }
}

// ENet doubles the wait before each resending of a lost packet; unchecked, a few losses in a
// row on a bad link grow it past the timeout and end a session that still carries data. Only
// silence may end one: a link that loses four datagrams in ten keeps its session.
TEST(BadLinks, OnlySilenceEndsASession) {
  const uint16_t port = FreeLoopbackPort();
  const uint16_t lossy = FreeLoopbackPort();
  Machine host, client{2};
  ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm"));
  host.Host(port, "Hosty");
  const auto relay = Relay(lossy, port, {"--loss", "0.4", "--delay", "20", "--jitter", "10", "--seed", "3"});
  std::string error = "not tried";
  for (int attempt = 0; attempt < 20 && !error.empty(); ++attempt) error = client.Join(host, lossy, "Client");
  ASSERT_EQ(error, "");
  CreateLocalPlayer(client.State, client.Loop, 1, "Walker", RedTeam, ClassBomber);
  // An attempt given up while its welcome was lost may still stand in the host's list until
  // it times out: what counts is the joined machine.
  const int32_t joined = client.Id();
  const auto stillIn = [&] {
    const auto& players = host.Link->Players();
    return std::any_of(players.begin(), players.end(), [&](const SessionPlayer& p) { return p.Id == joined; });
  };
  constexpr uint16_t Walk[] = {InputRight, InputDown, InputLeft, InputUp};
  for (int tick = 0; tick < 450 && stillIn() && client.Loop.Current(); ++tick) {
    client.Keys[1] = Walk[tick / 20 % std::size(Walk)];
    for (Machine* machine : {&host, &client}) {
      machine->Loop.ReceiveStep();
      machine->Tick();
    }
    std::this_thread::sleep_for(TickPeriod);
  }
  EXPECT_TRUE(stillIn());
  EXPECT_NE(client.Loop.Current(), nullptr);
  EXPECT_TRUE(host.State.Players[1].InUse) << "the client's request came through";
}

}  // namespace
}  // namespace detonia

#endif
