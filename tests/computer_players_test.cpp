// Computer players as the game sees them: players whose words come from the computer and go the
// way a person's keys go. Nothing here depends on how well they play.
#include <gtest/gtest.h>

#include <fstream>

#include "game/bombs.h"
#include "game/computer_players.h"
#include "game/players.h"
#include "game/round.h"
#include "record/state_report.h"
#include "game/tick.h"
#include "test_support.h"

namespace detonia {
namespace {

using test::HostFixture;
using test::T;

AreaMap Arena() {
  AreaMap area;
  std::ifstream in(std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm", std::ios::binary);
  in.read(reinterpret_cast<char*>(&area), sizeof area);
  return area;
}

std::vector<std::vector<uint8_t>> Bytes(const test::RecordingHooks& hooks) {
  std::vector<std::vector<uint8_t>> bytes;
  for (const auto& sent : hooks.Sent) bytes.push_back(sent.Bytes);
  return bytes;
}

// Each tick is played twice from the same state: once with the computer players, once with
// their words given as the keys of local players one and two. Both must send the same and end
// the same, so a computer player's word is an input word like any other, written before the
// player step.
TEST(ComputerPlayers, TheirWordsActAsAPersonsKeysWould) {
  HostFixture host(Arena());
  host.State.Settings.KillsLimit = 100000;  // one round throughout
  ASSERT_TRUE(AddComputerPlayer(host.State, host.Hooks, "Red bot 1", RedTeam, ClassBomber, BotLevel::Hard));
  ASSERT_TRUE(AddComputerPlayer(host.State, host.Hooks, "Blue bot 1", BlueTeam, ClassEngineer, BotLevel::Easy));
  const int red = host.State.Bots[1].Slot;
  const int blue = host.State.Bots[2].Slot;
  ASSERT_EQ(red, 1);
  ASSERT_EQ(blue, 2);
  for (int tick = 1; tick <= 900; ++tick) {
    GameState keyed = host.State;
    host.Hooks.Clear();
    ASSERT_TRUE(host.Tick());
    const uint16_t redWord = host.Player(red).InputWord;
    const uint16_t blueWord = host.Player(blue).InputWord;
    ASSERT_EQ(redWord & ~InputKeyBits, 0) << "tick " << tick;
    ASSERT_EQ(blueWord & ~InputKeyBits, 0) << "tick " << tick;

    test::RecordingHooks keyedHooks;
    keyed.Bots = {};
    keyed.LocalSlot = {0, uint8_t(red), uint8_t(blue)};
    ASSERT_TRUE(DXTimer1Timer(keyed, keyedHooks, {0, redWord, blueWord}));
    ASSERT_EQ(Bytes(keyedHooks), Bytes(host.Hooks)) << "tick " << tick;
    ASSERT_EQ(FormatStateReport(keyed, nullptr, 0), FormatStateReport(host.State, nullptr, 0)) << "tick " << tick;
  }
}

// A round's end removes every player; the computer players come back for the next round with
// their names, teams and classes, while a person must create a player again.
TEST(ComputerPlayers, ComeBackForEveryRound) {
  HostFixture host;
  ASSERT_TRUE(AddComputerPlayer(host.State, host.Hooks, "Robo", BlueTeam, ClassEngineer, BotLevel::Normal));
  ASSERT_TRUE(CreateLocalPlayer(host.State, host.Hooks, 1, "Ann", RedTeam, ClassBomber));
  ASSERT_EQ(host.State.LocalSlot[1], 2);
  host.Hooks.Clear();
  host.State.RoundOver = true;
  ASSERT_TRUE(host.Tick());

  const auto types = host.Hooks.Types();
  const auto area = std::find(types.begin(), types.end(), T(MessageType::Area));
  const auto created = std::find(types.begin(), types.end(), T(MessageType::PlayerCreated));
  ASSERT_NE(created, types.end());
  EXPECT_LT(area, created) << "created on the new area";
  EXPECT_EQ(host.Hooks.Count(MessageType::PlayerRemoved), 2);
  const PlayerSlot& robo = host.Player(1);
  EXPECT_TRUE(robo.InUse);
  EXPECT_EQ(robo.Name.Text(), "Robo");
  EXPECT_EQ(robo.Team, BlueTeam);
  EXPECT_EQ(robo.Class, ClassEngineer);
  EXPECT_EQ(robo.Frame, FirstAppearingFrame) << "it appears anew";
  EXPECT_EQ(host.State.Bots[1].Slot, 1);
  EXPECT_FALSE(host.Player(2).InUse);

  // "Load map" likewise; a map without its team leaves it waiting for one that has it.
  const std::string blueless = (host.Dir / "blueless.dtm").string();
  const AreaMap redOnly = test::MakeArea({"...", "..."}, {{1, 1}});
  test::WriteBytes(blueless, &redOnly, sizeof redOnly);
  const std::string field = host.State.MapFileName;
  ASSERT_TRUE(LoadMapCommand(host.State, host.Hooks, blueless));
  EXPECT_FALSE(host.Player(1).InUse);
  EXPECT_EQ(host.State.Bots[1].Slot, 0);
  EXPECT_TRUE(host.State.Bots[1].InUse);
  ASSERT_TRUE(LoadMapCommand(host.State, host.Hooks, field));
  EXPECT_TRUE(host.Player(1).InUse);
  EXPECT_EQ(host.Player(1).Name.Text(), "Robo");
  EXPECT_EQ(host.State.Bots[1].Slot, 1);
}

TEST(ComputerPlayers, RemovedTheyLeaveThroughTheLeaveBit) {
  HostFixture host;
  ASSERT_TRUE(AddComputerPlayer(host.State, host.Hooks, "A", RedTeam, ClassBomber, BotLevel::Easy));
  ASSERT_TRUE(AddComputerPlayer(host.State, host.Hooks, "B", BlueTeam, ClassBomber, BotLevel::Hard));
  for (int i = 0; i < 50; ++i) host.Tick();
  host.Hooks.Clear();

  RemoveComputerPlayers(host.State, host.Hooks);
  EXPECT_FALSE(HasComputerPlayers(host.State));
  EXPECT_TRUE(host.Hooks.Sent.empty()) << "the player step removes them";
  EXPECT_EQ(host.Player(1).InputWord, InputLeave);
  EXPECT_EQ(host.Player(2).InputWord, InputLeave);
  host.Tick();
  EXPECT_FALSE(host.Player(1).InUse);
  EXPECT_FALSE(host.Player(2).InUse);
  EXPECT_EQ(host.Hooks.Count(MessageType::PlayerRemoved), 2);

  host.State.RoundOver = true;
  host.Tick();
  EXPECT_FALSE(host.Player(1).InUse) << "not back in the next round";
}

TEST(ComputerPlayers, NoneJoinsWhenNoneCanPlay) {
  HostFixture host;
  for (int i = 0; i < PlayerSlotCount; ++i) CreatePlayer(host.State, host.Hooks, "P", RedTeam, ClassBomber);
  host.Hooks.Clear();
  EXPECT_FALSE(AddComputerPlayer(host.State, host.Hooks, "Late", RedTeam, ClassBomber, BotLevel::Normal));
  EXPECT_EQ(host.Hooks.StatusTexts, std::vector<std::string>{AllSlotsTakenText});
  EXPECT_TRUE(host.Hooks.Sent.empty());
  EXPECT_FALSE(HasComputerPlayers(host.State));

  HostFixture empty;
  EXPECT_FALSE(AddComputerPlayer(empty.State, empty.Hooks, "Green", GreenTeam, ClassBomber, BotLevel::Normal));
  EXPECT_EQ(empty.Hooks.StatusTexts, std::vector<std::string>{TeamAbsentText});
  empty.State.HostRole = false;
  empty.State.ClientRole = true;
  EXPECT_FALSE(AddComputerPlayer(empty.State, empty.Hooks, "Red", RedTeam, ClassBomber, BotLevel::Normal))
      << "a client's computer players play through the session";
  EXPECT_FALSE(HasComputerPlayers(empty.State));
}

// A slot freed under a computer player and filled by a person is steered by that person alone.
TEST(ComputerPlayers, AFreedSlotIsNoLongerTheirs) {
  HostFixture host;
  ASSERT_TRUE(AddComputerPlayer(host.State, host.Hooks, "Bot", RedTeam, ClassBomber, BotLevel::Hard));
  RemovePlayer(host.State, host.Hooks, 1);
  EXPECT_EQ(host.State.Bots[1].Slot, 0);
  ASSERT_EQ(CreatePlayer(host.State, host.Hooks, "Person", BlueTeam, ClassBomber), 1);
  for (int i = 0; i < 100; ++i) {
    host.Tick();
    ASSERT_EQ(host.Player(1).InputWord, 0);
  }
}

TEST(ComputerPlayers, ProposeTheSmallestTeamAndAFreeName) {
  HostFixture host(test::MakeArea({"....", "...."}, {{1, 1}, {2, 1}, {0, 0}, {4, 2}}));
  EXPECT_EQ(ProposeBotTeam(host.State), RedTeam) << "the lowest among equals";
  EXPECT_EQ(ProposeBotName(host.State, RedTeam), "Red bot 1");
  ASSERT_TRUE(AddComputerPlayer(host.State, host.Hooks, "Red bot 1", RedTeam, ClassBomber, BotLevel::Normal));
  CreatePlayer(host.State, host.Hooks, "Blue bot 1", BlueTeam, ClassBomber);
  CreatePlayer(host.State, host.Hooks, "Red bot 3", GreenTeam, ClassBomber);
  EXPECT_EQ(ProposeBotName(host.State, RedTeam), "Red bot 2");
  EXPECT_EQ(ProposeBotName(host.State, BlueTeam), "Blue bot 2");
  CreatePlayer(host.State, host.Hooks, "Red bot 2", RedTeam, ClassBomber);
  EXPECT_EQ(ProposeBotName(host.State, RedTeam), "Red bot 4");
  EXPECT_EQ(ProposeBotTeam(host.State), BlueTeam) << "Red has two, Blue and Green one";

  GameState none;
  test::RecordingHooks hooks;
  FormShow(none, hooks, uint64_t{1});
  EXPECT_EQ(ProposeBotTeam(none), 0);
}

// On a client, computer players are its players one and two: they ask as "Create" does, know
// their slots from the host's answers and give their words through MsgInput.
class ClientBots : public ::testing::Test {
 protected:
  GameState state;
  test::RecordingHooks hooks;

  void SetUp() override {
    FormShow(state, hooks, uint64_t{3});
    state.HostRole = false;
    state.ClientRole = true;
    ASSERT_TRUE(AddClientComputerPlayer(state, 1, RedTeam, ClassBomber, BotLevel::Normal));
    ASSERT_TRUE(AddClientComputerPlayer(state, 2, RedTeam, ClassBomber, BotLevel::Hard));
    EXPECT_FALSE(AddClientComputerPlayer(state, 2, BlueTeam, ClassBomber, BotLevel::Hard)) << "player two is taken";
    hooks.Clear();
  }
  // What the host's MsgArea does on a client.
  void AreaArrives() {
    state.HostId = 7;
    state.Area = test::OpenField();
    state.CreateEnabled[1] = state.CreateEnabled[2] = true;
  }
  // What the last message of the host's tables, MsgFlagCarriers, does.
  void TablesComplete() { state.HostTablesComplete = true; }
  static MsgPlayerCreated Created(int slot, const char* name, int team = RedTeam, int playerClass = ClassBomber) {
    MsgPlayerCreated message;
    message.Slot = uint8_t(slot);
    message.Name.Assign(name);
    message.Team = uint8_t(team);
    message.Class = uint8_t(playerClass);
    return message;
  }
  void Receive(const MsgPlayerCreated& message) {
    ApplyPlayerCreated(state, message);
    ClaimComputerPlayerSlot(state, message);
  }
};

TEST_F(ClientBots, AskOnceTheHostsTablesHaveComeAndTakeTheirOwnSlots) {
  DXTimer1Timer(state, hooks, {});
  EXPECT_EQ(hooks.Count(MessageType::JoinRequest), 0) << "no area yet";
  // On a slow link the area comes datagrams before the players already there.
  AreaArrives();
  DXTimer1Timer(state, hooks, {});
  EXPECT_EQ(hooks.Count(MessageType::JoinRequest), 0) << "the host's players may still be coming";
  Receive(Created(1, "Red bot 1"));  // someone else's, before any request
  EXPECT_EQ(state.Bots[1].Slot, 0);

  TablesComplete();
  DXTimer1Timer(state, hooks, {});
  ASSERT_EQ(hooks.Count(MessageType::JoinRequest), 2);
  const auto one = std::get<MsgJoinRequest>(hooks.Sent[0].Decoded());
  const auto two = std::get<MsgJoinRequest>(hooks.Sent[1].Decoded());
  EXPECT_EQ(one.PlayerNumber, 1);
  EXPECT_EQ(one.Name.Text(), "Red bot 2") << "a name nobody in the game has";
  EXPECT_EQ(two.PlayerNumber, 2);
  EXPECT_EQ(two.Name.Text(), "Red bot 3");
  hooks.Clear();
  DXTimer1Timer(state, hooks, {});
  EXPECT_EQ(hooks.Count(MessageType::JoinRequest), 0) << "asked once";

  Receive(Created(2, "Red bot 3", BlueTeam));  // not theirs: another team
  Receive(Created(3, "Red bot 3"));
  Receive(Created(4, "Red bot 2"));
  Receive(Created(5, "Red bot 2"));  // nobody waits for it any more
  EXPECT_EQ(state.Bots[1].Slot, 4);
  EXPECT_EQ(state.Bots[2].Slot, 3);

  // Their words are what the machine sends for its players one and two.
  for (int i = 0; i < 200; ++i) {
    DXTimer1Timer(state, hooks, {});
    ASSERT_EQ(state.SentInput[1], state.Bots[1].Word);
    ASSERT_EQ(state.SentInput[2], state.Bots[2].Word);
    ASSERT_EQ(state.Bots[1].Word & ~InputKeyBits, 0);
  }

  // The round ends: their players go, and with the next area they ask again, as before.
  RemovePlayer(state, hooks, 4);
  RemovePlayer(state, hooks, 3);
  EXPECT_EQ(state.Bots[1].Slot, 0);
  hooks.Clear();
  AreaArrives();
  DXTimer1Timer(state, hooks, {});
  ASSERT_EQ(hooks.Count(MessageType::JoinRequest), 2);
  EXPECT_EQ(std::get<MsgJoinRequest>(hooks.Sent[0].Decoded()).Name.Text(), "Red bot 2");
  Receive(Created(6, "Red bot 2"));
  EXPECT_EQ(state.Bots[1].Slot, 6);
}

// The host tells a client nobody's bombs, range or speed: a computer player there learns its
// own from the bombs laid where it stands and the bonuses that vanish under it.
TEST_F(ClientBots, KnowTheirBombsRangeAndSpeedFromWhatTheySee) {
  AreaArrives();
  TablesComplete();
  DXTimer1Timer(state, hooks, {});
  MsgPlayerCreated mine = Created(3, "Red bot 1");
  mine.X = 80;
  mine.Y = 120;  // cell (3, 4)
  Receive(mine);
  Receive(Created(4, "Red bot 2"));
  const ComputerPlayer& bot = state.Bots[1];
  ASSERT_EQ(bot.Slot, 3);
  EXPECT_EQ(bot.Seen.BombsLeft, StartBombs);
  EXPECT_EQ(bot.Seen.Speed, StartSpeed);

  const auto place = [&](int slot, int x, int y, uint32_t range) {
    ApplyBombPlaced(state, hooks, MsgBombPlaced{uint8_t(slot), x, y, range});
    NoteBombPlacedForComputerPlayers(state, slot);
  };
  place(5, 400, 400, 1);  // someone else's
  EXPECT_EQ(bot.Seen.BombsLeft, StartBombs);
  place(6, 80, 120, 3);   // its own: laid where it stands
  EXPECT_EQ(bot.Seen.BombsLeft, 0);
  EXPECT_EQ(bot.Seen.Range, 3);
  NoteBombRemovedForComputerPlayers(state, 5);
  EXPECT_EQ(bot.Seen.BombsLeft, 0);
  NoteBombRemovedForComputerPlayers(state, 6);
  EXPECT_EQ(bot.Seen.BombsLeft, 1) << "its bomb came back";

  NoteBonusTakenForComputerPlayers(state, 3, 4, BonusSpeed);
  NoteBonusTakenForComputerPlayers(state, 3, 4, BonusBomb);
  NoteBonusTakenForComputerPlayers(state, 9, 9, BonusRange);  // under someone else
  EXPECT_EQ(bot.Seen.Speed, StartSpeed + 1);
  EXPECT_EQ(bot.Seen.BombsLeft, 2);
  EXPECT_EQ(bot.Seen.Range, 3);
  EXPECT_EQ(state.Players[3].Speed, 0) << "the mirror keeps only what the host said";
}

TEST_F(ClientBots, RemovedTheyLeaveAsDestroyDoes) {
  AreaArrives();
  TablesComplete();
  DXTimer1Timer(state, hooks, {});
  Receive(Created(1, "Red bot 1"));
  Receive(Created(2, "Red bot 2"));
  RemoveComputerPlayers(state, hooks);
  EXPECT_FALSE(HasComputerPlayers(state));
  EXPECT_TRUE(state.LeaveRequest[1] && state.LeaveRequest[2]);
  hooks.Clear();
  DXTimer1Timer(state, hooks, {});
  ASSERT_EQ(hooks.Count(MessageType::Input), 1);
  const auto input = std::get<MsgInput>(hooks.Sent[0].Decoded());
  EXPECT_EQ(input.WordOne, InputLeave);
  EXPECT_EQ(input.WordTwo, InputLeave);
}

TEST(ComputerPlayers, ThoseOfAMachineThatJoinsAreDropped) {
  HostFixture host;
  ASSERT_TRUE(AddComputerPlayer(host.State, host.Hooks, "Mine", RedTeam, ClassBomber, BotLevel::Normal));
  ASSERT_TRUE(AddClientComputerPlayer(host.State, 1, BlueTeam, ClassBomber, BotLevel::Normal));
  DropHostComputerPlayers(host.State);
  EXPECT_FALSE(host.State.Bots[1].InUse);
  EXPECT_TRUE(host.State.Bots[2].InUse) << "a client's own stays";
}

}  // namespace
}  // namespace detonia
