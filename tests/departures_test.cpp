// Machines that go without a word: a client or the host killed outright, and a machine that
// joins and leaves again and again. The others play on, and nothing of the gone stays behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/players.h"
#include "game/server_options.h"
#include "host/host_loop.h"
#include "net_support.h"
#include "process_support.h"
#include "trace_support.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;

const std::string Keeps = std::string(DETONIA_SOURCE_DIR) + "/maps/keeps.dtm";
const std::string Arena = std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm";

int PlayersInUse(const GameState& state) {
  int n = 0;
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) n += state.Players[slot].InUse;
  return n;
}

// A client killed while its player carries a flag: within the session timeout its player is
// gone and the flag is back home, on the host and on the client still there.
TEST(Departures, AKilledClientsPlayerGoesAndItsFlagGoesHome) {
  const uint16_t port = FreeLoopbackPort();
  Machine host, ann{2};
  ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, Keeps));
  ServerOptions options;
  options.FlagsEnabled = true;
  ApplyServerOptions(host.State, host.Loop, options);
  host.Host(port, "Hosty");
  ASSERT_EQ(ann.Join(host, port, "Ann"), "");
  CreateLocalPlayer(ann.State, ann.Loop, 1, "Ann", RedTeam, ClassBomber);

  const pid_t doomed = fork();
  if (doomed == 0) {
    Machine victim{9};
    if (!victim.JoinAt(port, "Doomed").empty()) _exit(1);
    CreateLocalPlayer(victim.State, victim.Loop, 1, "Doomed", BlueTeam, ClassBomber);
    for (int tick = 0;; ++tick) {
      victim.Keys[1] = tick > 40 && tick < 120 ? InputLeft | InputDown : 0;  // away from home
      victim.Loop.ReceiveStep();
      victim.Tick();
      std::this_thread::sleep_for(TickPeriod);
    }
  }
  const auto tick = [&] {
    host.Tick();
    ann.Tick();
  };
  uint8_t slot = 0;
  ASSERT_TRUE(PollUntil({&host, &ann}, [&] {
    tick();
    for (const MachineSlots& machine : host.State.SlotMap)
      if (machine.SessionId != 0 && machine.SessionId != ann.Id() && machine.SlotOne) slot = machine.SlotOne;
    return slot != 0 && ann.State.Players[slot].InUse;
  }, 20000));
  // Away from its base, it has just taken Red's flag.
  const int16_t homeX = host.State.Players[slot].X, homeY = host.State.Players[slot].Y;
  ASSERT_TRUE(PollUntil({&host, &ann}, [&] {
    tick();
    return std::abs(host.State.Players[slot].X - homeX) + std::abs(host.State.Players[slot].Y - homeY) > 40;
  }, 20000));
  host.State.FlagCarrier[RedTeam] = slot;
  MsgFlagCarriers flags;
  std::copy(host.State.FlagCarrier.begin() + 1, host.State.FlagCarrier.end(), flags.Carriers.begin());
  host.Loop.SendMessage({RecipientKind::All, 0}, flags);
  ASSERT_TRUE(PollUntil({&host, &ann}, [&] { return ann.State.FlagCarrier[RedTeam] == slot; }));

  kill(doomed, SIGKILL);
  waitpid(doomed, nullptr, 0);
  ASSERT_TRUE(PollUntil({&host, &ann}, [&] {
    tick();
    return !ann.State.Players[slot].InUse && ann.State.FlagCarrier[RedTeam] == 0;
  }, 30000));
  EXPECT_FALSE(host.State.Players[slot].InUse);
  EXPECT_EQ(host.State.FlagCarrier[RedTeam], 0);
  EXPECT_EQ(host.Link->Players().size(), 2u);
  for (const MachineSlots& machine : host.State.SlotMap)
    EXPECT_TRUE(machine.SessionId == 0 || machine.SessionId == ann.Id());

  // Ann plays on.
  ann.Keys[1] = InputDown;
  for (int i = 0; i < 20; ++i) {
    tick();
    test::Settle({&host, &ann}, 2);
  }
  ann.Keys[1] = 0;
  tick();
  test::Settle({&host, &ann}, 50);
  tick();
  ASSERT_TRUE(test::AwaitCaughtUp(host, {&ann}));
  test::ExpectMirrors(host.State, ann.State);
}

// A machine that joins, plays, leaves and joins again a hundred times leaves no slot, slot map
// entry or player behind, and never finds the session full.
TEST(Departures, AHundredRejoinsLeaveNothingBehind) {
  const uint16_t port = FreeLoopbackPort();
  Machine host, guest{2};
  ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, Arena));
  host.Host(port, "Hosty");
  for (int round = 0; round < 100; ++round) {
    ASSERT_EQ(guest.Join(host, port, "Guest"), "") << round;
    CreateLocalPlayer(guest.State, guest.Loop, 1, "One", RedTeam, ClassBomber);
    CreateLocalPlayer(guest.State, guest.Loop, 2, "Two", BlueTeam, ClassEngineer);
    ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return PlayersInUse(host.State) == 2; })) << round;
    guest.Loop.CloseSession();
    ASSERT_TRUE(PollUntil({&host, &guest}, [&] {
      guest.Tick();
      return host.Link->Players().size() == 1 && PlayersInUse(host.State) == 0;
    })) << round;
  }
  for (const MachineSlots& machine : host.State.SlotMap) {
    EXPECT_EQ(machine.SessionId, 0);
    EXPECT_EQ(machine.SlotOne, 0);
    EXPECT_EQ(machine.SlotTwo, 0);
  }
  // Every place is still free.
  std::vector<std::unique_ptr<Machine>> guests;
  for (int i = 1; i < MaxMachines; ++i) {
    guests.push_back(std::make_unique<Machine>(uint64_t(10 + i)));
    EXPECT_EQ(guests.back()->Join(host, port, "G" + std::to_string(i)), "") << i;
  }
}

#ifdef DETONIA_GAME
// The server killed outright: every headless client notices within the session timeout, says
// so, writes the last picture it had and ends cleanly, as does a machine in this process.
TEST(Departures, AKilledServerLeavesEveryClientRunning) {
  test::TempDir dir, farConsole, nearConsole;
  const uint16_t port = FreeLoopbackPort();
  test::ChildProcess server({DETONIA_GAME, "--server", "--map", Keeps, "--port", std::to_string(port), "--seed", "4"});
  Machine ann{2};
  ASSERT_EQ(test::JoinServer(ann, port, "Ann"), "");
  CreateLocalPlayer(ann.State, ann.Loop, 1, "Ann", RedTeam, ClassBomber);
  test::ChildProcess far(test::HeadlessClient(port, "Far", dir), &farConsole);
  test::ChildProcess near(test::HeadlessClient(port, "Near", dir), &nearConsole);
  ASSERT_TRUE(PollUntil({&ann}, [&] { return ann.Link->Players().size() == 4 && ann.State.Players[1].InUse; }, 20000));
  for (int i = 0; i < 30; ++i) {
    ann.Loop.ReceiveStep();
    ann.Tick();
    std::this_thread::sleep_for(TickPeriod);
  }

  server.Signal(SIGKILL);
  EXPECT_EQ(server.Wait(), -1);
  ASSERT_TRUE(PollUntil({&ann}, [&] {
    ann.Tick();
    return ann.State.HostRole;
  }, 30000));
  EXPECT_EQ(ann.StatusTexts.back(), SessionLostText);
  EXPECT_EQ(far.Wait(), 0);
  EXPECT_EQ(near.Wait(), 0);
  for (const test::TempDir* console : {&farConsole, &nearConsole})
    EXPECT_NE(test::ReadText(*console / "console.out").find(std::string("detonia: ") + SessionLostText), std::string::npos);
  const std::string farState = test::ReadText(dir / "Far.state");
  EXPECT_NE(farState.find("player 1 name=\"Ann\""), std::string::npos) << farState;
  EXPECT_EQ(test::Mirrored(farState), test::Mirrored(test::ReadText(dir / "Near.state")));
}
#endif

}  // namespace
}  // namespace detonia
