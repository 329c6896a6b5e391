// Sessions that end, start again, lose their host, and machines that ask too much: real ENet
// sessions on loopback, each machine running the shared loop.
#include <gtest/gtest.h>

#include <random>

#include "game/bombs.h"
#include "game/computer_players.h"
#include "game/players.h"
#include "game/round.h"
#include "game/scores.h"
#include "host/host_loop.h"
#include "net_support.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;
using test::Settle;

const std::filesystem::path Arena = std::filesystem::path(DETONIA_SOURCE_DIR) / "maps/arena.dtm";
const std::filesystem::path Keeps = std::filesystem::path(DETONIA_SOURCE_DIR) / "maps/keeps.dtm";

void Tick(const std::vector<Machine*>& machines, int ticks = 1) {
  for (int i = 0; i < ticks; ++i) {
    for (Machine* m : machines) m->Tick();
    Settle(machines, 2);
  }
}

int PlayersInUse(const GameState& state) {
  int n = 0;
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) n += state.Players[slot].InUse;
  return n;
}

// A host given by name is looked up on the side: Join returns at once and the joining is
// polled as ever, whether the name is found or not.
TEST(SessionLifecycle, AHostsNameIsLookedUpWithoutHoldingTheJoiner) {
  const uint16_t port = FreeLoopbackPort();
  Machine host, named{2}, stray{3};
  host.Host(port, "Hosty");
  EXPECT_EQ(named.JoinAt(port, "Named", "", &host, "localhost"), "");

  JoinOptions options;
  options.Address = "no-such-host.invalid";
  options.Port = port;
  options.PlayerName = "Stray";
  options.TimeoutMilliseconds = 20000;
  EXPECT_EQ(stray.Loop.Join(options), "") << "nothing is looked up before Join returns";
  EXPECT_NE(stray.Loop.Connecting(), nullptr);
  ASSERT_TRUE(PollUntil({&stray}, [&] { return !stray.JoinFailure.empty(); }, 25000));
  EXPECT_EQ(stray.JoinFailure, "no-such-host.invalid:" + std::to_string(port) + " cannot be opened: unknown address");
  EXPECT_EQ(stray.Loop.Connecting(), nullptr);
}

// The host stops its session and opens a new one. Ids start again in every session, so the
// first machine to join the new one has the id the old client had: it must steer nothing.
TEST(SessionLifecycle, ANewSessionGivesNoMachineASlotOfAnEarlierOne) {
  const uint16_t port = FreeLoopbackPort();
  Machine host, early{2}, late{3};
  ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, Arena.string()));
  CreateLocalPlayer(host.State, host.Loop, 1, "Local", RedTeam, ClassBomber);
  host.Host(port, "Hosty");
  ASSERT_EQ(early.Join(host, port, "Early"), "");
  CreateLocalPlayer(early.State, early.Loop, 1, "Early", BlueTeam, ClassBomber);
  ASSERT_TRUE(PollUntil({&host, &early}, [&] { return early.State.Players[2].InUse; }));
  const int32_t earlyId = early.Id();

  host.Loop.CloseSession();
  // The client heard of its player's end while the session was still open.
  ASSERT_TRUE(PollUntil({&host, &early}, [&] { return !early.State.Players[2].InUse; }));
  EXPECT_FALSE(host.State.Players[2].InUse);
  EXPECT_TRUE(host.State.Players[1].InUse) << "a local player stays";
  for (const MachineSlots& machine : host.State.SlotMap) EXPECT_EQ(machine.SessionId, 0);

  // The same slot filled again, then a new session whose first machine has the old id.
  CreatePlayer(host.State, host.Loop, "Filler", BlueTeam, ClassBomber);
  ASSERT_TRUE(host.State.Players[2].InUse);
  host.Host(port, "Hosty");
  ASSERT_EQ(late.Join(host, port, "Late"), "");
  ASSERT_EQ(late.Id(), earlyId);
  late.Keys[1] = InputRight;
  late.Keys[2] = InputDown;
  Tick({&host, &late}, 3);
  EXPECT_EQ(host.State.Players[2].InputWord, 0);
  EXPECT_EQ(host.State.Players[1].InputWord, 0);
}

// A machine that asks again for a player it already drives gets nothing more, and when it
// leaves, nothing of it stays behind.
TEST(SessionLifecycle, RepeatedJoinRequestsMakeNoGhosts) {
  const uint16_t port = FreeLoopbackPort();
  Machine host, pest{2};
  ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, Arena.string()));
  host.Host(port, "Hosty");
  ASSERT_EQ(pest.Join(host, port, "Pest"), "");
  ASSERT_TRUE(PollUntil({&host, &pest}, [&] { return pest.State.HostId != 0; }));
  MsgJoinRequest request;
  request.Name.Assign("Again");
  request.Team = RedTeam;
  request.Class = ClassBomber;
  for (int i = 0; i < 10; ++i) {
    request.PlayerNumber = uint8_t(1 + i % 2);
    pest.Loop.SendMessage({RecipientKind::Host, pest.State.HostId}, request);
  }
  Settle({&host, &pest}, 200);
  EXPECT_EQ(PlayersInUse(host.State), 2);
  pest.Keys[1] = InputRight;
  pest.Keys[2] = InputLeft;
  Tick({&host, &pest}, 2);
  EXPECT_EQ(host.State.Players[1].InputWord, InputRight);
  EXPECT_EQ(host.State.Players[2].InputWord, InputLeft);

  pest.Link->Close();
  ASSERT_TRUE(PollUntil({&host}, [&] { return host.Link->Players().size() == 1; }));
  EXPECT_EQ(PlayersInUse(host.State), 0);
}

// The host vanishes: the client says so, keeps its picture and plays alone from then on.
TEST(SessionLifecycle, AClientThatLosesItsHostPlaysAloneWithItsOwnPlayersOnly) {
  const uint16_t port = FreeLoopbackPort();
  auto host = std::make_unique<Machine>();
  Machine client{2};
  ASSERT_TRUE(LoadMapCommand(host->State, host->Loop, Arena.string()));
  host->Host(port, "Hosty");
  ASSERT_TRUE(host->Loop.AddBot("Blue bot 1", BlueTeam, ClassBomber, BotLevel::Easy));
  ASSERT_EQ(client.Join(*host, port, "Client"), "");
  CreateLocalPlayer(client.State, client.Loop, 1, "Cli", BlueTeam, ClassBomber);
  ASSERT_TRUE(PollUntil({host.get(), &client}, [&] { return client.State.LocalSlot[1] != 0; }));
  const int own = client.State.LocalSlot[1];
  EXPECT_FALSE(client.State.CreateEnabled[1]);
  PlaceBomb(host->State, host->Loop, 40, 40, 1, 2, 20);
  host->State.Scores[RedTeam].Kills = 3;
  UpdateScores(host->State, host->Loop);
  Tick({host.get(), &client}, 3);
  ASSERT_TRUE(client.State.Bombs[1].InUse);
  ASSERT_EQ(PlayersInUse(client.State), 2);
  ASSERT_EQ(client.State.Scores[RedTeam].Kills, 3);

  host->Link->Close(0);  // gone without a word, as a killed process
  host.reset();
  ASSERT_TRUE(PollUntil({&client}, [&] { return client.State.HostRole; }, 20000));
  ASSERT_FALSE(client.StatusTexts.empty());
  EXPECT_EQ(client.StatusTexts.back(), SessionLostText);
  EXPECT_FALSE(client.State.ClientRole);
  EXPECT_EQ(client.Loop.Current(), nullptr);
  // The picture stays, but only this machine's own player plays on, still driven from here.
  EXPECT_EQ(PlayersInUse(client.State), 1) << "the lost host's computer player is no frozen leftover";
  EXPECT_TRUE(client.State.Players[own].InUse);
  EXPECT_EQ(client.State.LocalSlot[1], own);
  EXPECT_FALSE(client.State.CreateEnabled[1]);
  EXPECT_TRUE(client.State.CreateEnabled[2]);
  EXPECT_EQ(client.State.Scores[RedTeam].Kills, 0) << "the lost game's scores went with it";
  // Powers the host never told: a new player's, so its bombs go off.
  EXPECT_EQ(client.State.Players[own].Fuse, StartFuse);
  EXPECT_EQ(client.State.Players[own].BombsLeft, StartBombs);
  EXPECT_EQ(client.State.Players[own].Range, StartRange);
  EXPECT_EQ(client.State.Players[own].Speed, StartSpeed);
  client.Keys[1] = InputRight;
  Tick({&client}, 1);
  EXPECT_EQ(client.State.Players[own].InputWord, InputRight) << "the own player answers the keys";
  client.Keys[1] = 0;

  // The mirrored bomb goes off under the former client's own simulation; a new player works.
  Tick({&client}, 120);
  EXPECT_FALSE(client.State.Bombs[1].InUse);
  EXPECT_TRUE(CreateLocalPlayer(client.State, client.Loop, 2, "Solo", RedTeam, ClassBomber));
  EXPECT_NE(client.State.LocalSlot[2], 0);

  // Hosting a new session: the notice is over, and a newcomer meets only this machine's players.
  const int players = PlayersInUse(client.State);
  const uint16_t newPort = FreeLoopbackPort();
  client.Host(newPort, "Former client");
  EXPECT_EQ(client.StatusTexts.back(), "Bomber area: " + client.State.Area.Name.Text());
  Machine newcomer{3};
  ASSERT_EQ(newcomer.Join(client, newPort, "Newcomer"), "");
  ASSERT_TRUE(PollUntil({&client, &newcomer}, [&] { return newcomer.State.HostTablesComplete; }));
  EXPECT_EQ(PlayersInUse(newcomer.State), players);
  EXPECT_EQ(ProposeBotName(client.State, BlueTeam), "Blue bot 1");
  ASSERT_TRUE(LoadMapCommand(client.State, client.Loop, Arena.string()));
}

// A notice on the status line lasts as long as it is true.
TEST(SessionLifecycle, StatusNoticesEndWithWhatTheySay) {
  Machine alone;
  ASSERT_TRUE(LoadMapCommand(alone.State, alone.Loop, Arena.string()));
  const std::string areaText = alone.StatusTexts.back();
  for (int n = 1; n <= PlayerSlotCount; ++n)
    ASSERT_TRUE(alone.Loop.AddBot("Bot " + std::to_string(n), n % 2 ? RedTeam : BlueTeam, ClassBomber, BotLevel::Easy));
  EXPECT_FALSE(CreateLocalPlayer(alone.State, alone.Loop, 1, "Late", RedTeam, ClassBomber));
  EXPECT_EQ(alone.StatusTexts.back(), AllSlotsTakenText);
  alone.Loop.RemoveBots();
  Tick({&alone}, 2);
  EXPECT_EQ(alone.StatusTexts.back(), areaText) << "slots are free again";

  // The host's own "Stop multyplayer" after an earlier lost session.
  ShowNotice(alone.State, alone.Loop, SessionLostText);
  alone.Host(FreeLoopbackPort(), "Hosty");
  EXPECT_EQ(alone.StatusTexts.back(), areaText);
  ShowNotice(alone.State, alone.Loop, SessionLostText);
  alone.Loop.CloseSession();
  EXPECT_EQ(alone.StatusTexts.back(), areaText);
}

// Leaving returns at once: what was sent still reaches the others while the network is
// pumped, and only then does the connection end.
TEST(SessionLifecycle, ClosingIsAStepNotAWait) {
  const uint16_t port = FreeLoopbackPort();
  Machine host, client{2};
  ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, Arena.string()));
  host.Host(port, "Hosty");
  ASSERT_EQ(client.Join(host, port, "Client"), "");
  ASSERT_TRUE(PollUntil({&host, &client}, [&] { return client.State.HostId != 0; }));

  const uint8_t slot = CreatePlayer(host.State, host.Loop, "Last", RedTeam, ClassBomber);
  Session* leaving = host.Link;
  leaving->Close();
  EXPECT_EQ(leaving->Phase(), SessionPhase::Closing);
  EXPECT_EQ(host.Loop.Current(), nullptr);
  ASSERT_TRUE(PollUntil({&client}, [&] {
    leaving->Pump();
    return leaving->Phase() == SessionPhase::Closed && client.State.HostRole;
  }));
  EXPECT_EQ(client.State.Players[slot].Name.Text(), "Last") << "sent before leaving, so delivered";
  EXPECT_EQ(client.StatusTexts.back(), SessionLostText);
}

// A newcomer that joins at any moment of a round sees, after the next tick, the game as the
// host has it: dead players dead, carried flags carried, every frame.
class JoinMidRound : public ::testing::TestWithParam<int> {};

TEST_P(JoinMidRound, TheNewcomerMirrorsTheHostAfterOneTick) {
  const uint16_t port = FreeLoopbackPort();
  Machine host, newcomer{2};
  ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, Keeps.string()));
  ServerOptions options;
  options.FlagsEnabled = true;
  ApplyServerOptions(host.State, host.Loop, options);
  host.Host(port, "Hosty");
  CreateLocalPlayer(host.State, host.Loop, 1, "Walker", RedTeam, ClassBomber);
  CreateLocalPlayer(host.State, host.Loop, 2, "Builder", BlueTeam, ClassEngineer);
  std::mt19937 random{static_cast<uint32_t>(GetParam())};
  const int joinTick = 40 + int(random() % 200);
  constexpr uint16_t Moves[] = {InputRight, InputDown, InputLeft, InputUp, InputRight | InputActionOne, 0};
  for (int tick = 1; tick <= joinTick; ++tick) {
    if (tick % 15 == 1) {
      host.Keys[1] = Moves[random() % std::size(Moves)];
      host.Keys[2] = Moves[random() % std::size(Moves)] | uint16_t(random() % 2 ? InputActionOne : 0);
    }
    host.Tick();
  }
  // A third player lies dead and carries the green flag; neither changes while the newcomer joins.
  const uint8_t dead = CreatePlayer(host.State, host.Loop, "Fallen", GreenTeam, ClassBomber);
  host.State.Players[dead].Frame = DeadFrame;
  host.State.FlagCarrier[RedTeam] = dead;
  host.Tick();  // the frame goes out now, before the newcomer is there to hear it

  ASSERT_EQ(newcomer.Join(host, port, "Late"), "");
  ASSERT_TRUE(PollUntil({&host, &newcomer}, [&] { return newcomer.State.HostId != 0; }));
  Settle({&host, &newcomer}, 20);
  host.Keys = {};
  Tick({&host, &newcomer}, 1);

  test::ExpectMirrors(host.State, newcomer.State);
}

INSTANTIATE_TEST_SUITE_P(Seeds, JoinMidRound, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace detonia
