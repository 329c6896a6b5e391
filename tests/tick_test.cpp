/*
 * Drives the game's timer step one tick at a time and checks what it changes in the state and what
 * it sends. The recording hooks keep outgoing messages, so most tests clear them just before the
 * ticks they examine. Host and client behaviour run through the same step: tests switch the role
 * flags by hand, without a network. Timings are counted in calls, not in elapsed time.
 */
#include <gtest/gtest.h>

#include "game/players.h"
#include "game/round.h"
#include "game/tick.h"
#include "test_support.h"

namespace detonia {
namespace {

using test::HostFixture;
using test::T;

// The first tick at which each timed step ran, counted from start-up.
TEST(Tick, TimedStepsRunFromStartUpWhateverHappens) {
  HostFixture host;
  host.State.Settings.RandomBonuses = true;
  CellRef(host.State.Area, BlockLayer, 4, 4) = BlockBuildingStage1;
  int firstBombStep = 0, firstGrowth = 0, firstBonus = 0;
  for (int tick = 1; tick <= 300; ++tick) {
    if (tick == 7) LoadMapCommand(host.State, host.Hooks, host.State.MapFileName);  // resets no counter
    // Loading at tick 7 brings back the area file, where cell (4, 4) is free, so the building is
    // set again or there would be nothing to grow at tick 50.
    if (tick == 8) CellRef(host.State.Area, BlockLayer, 4, 4) = BlockBuildingStage1;
    // The flag phase stands in for the bomb step: it is read before the tick, and the first tick
    // that changes it is the one recorded.
    const uint8_t phase = host.State.FlagPhase;
    host.Hooks.Clear();
    host.Tick();
    if (!firstBombStep && host.State.FlagPhase != phase) firstBombStep = tick;
    if (!firstGrowth && CellValue(host.State.Area, BlockLayer, 4, 4) == BlockBuildingStage2) firstGrowth = tick;
    // Byte 1 of a SetCell is its layer. Without that test, the SetCell of a growing building could
    // be taken for a bonus.
    for (const auto& sent : host.Hooks.Sent)
      if (!firstBonus && sent.Type() == T(MessageType::SetCell) && sent.Bytes[1] == BonusLayer) firstBonus = tick;
  }
  EXPECT_EQ(firstBombStep, 5);
  EXPECT_EQ(firstGrowth, 50);
  EXPECT_EQ(firstBonus, 300);
  EXPECT_EQ(host.State.BonusTicks, 0);
}

TEST(Tick, WithoutAMapEveryStepStillRuns) {
  GameState state;
  test::RecordingHooks hooks;
  FormShow(state, hooks, uint64_t{9});
  state.Settings.RandomBonuses = state.Settings.MinesEnabled = true;
  // 600 ticks are twice the 300 after which the first bonus is due, so the timed steps come round
  // with no area to work on.
  for (int tick = 0; tick < 600; ++tick) EXPECT_TRUE(DXTimer1Timer(state, hooks, {}));
  EXPECT_EQ(hooks.Frames, 600);
  EXPECT_EQ(hooks.Count(MessageType::SetCell), 0);
}

TEST(Tick, HostSendsOnlyChangedSlotsOncePerTick) {
  HostFixture host;
  const int walker = CreatePlayer(host.State, host.Hooks, "W", RedTeam, ClassBomber);
  const int idle = CreatePlayer(host.State, host.Hooks, "I", BlueTeam, ClassBomber);
  host.Tick();  // both new players differ from what was sent
  ASSERT_EQ(host.Hooks.Count(MessageType::PlayerMoves), 1);
  // Two leading bytes, then eight for each changed slot: 2 + 8 * 2 = 18.
  EXPECT_EQ(host.Hooks.Sent.back().Bytes.size(), 2u + 8 * 2);

  for (int i = 0; i < 40; ++i) host.Tick();  // both have appeared
  host.Player(walker).InputWord = InputRight;  // a remote player's word, no local players here
  host.Hooks.Clear();
  host.Tick();
  ASSERT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::PlayerMoves)});
  const auto moves = std::get<MsgPlayerMoves>(host.Hooks.Sent[0].Decoded());
  EXPECT_EQ(moves.Count, 1);
  EXPECT_EQ(moves.Entries[0].Slot, walker);

  // A freed slot keeps its values and sends nothing.
  RemovePlayer(host.State, host.Hooks, idle);
  // Stopping the walker may itself cause one more message, so a tick runs and its output is
  // cleared before the silent tick is checked.
  host.Player(walker).InputWord = 0;
  host.Tick();
  host.Hooks.Clear();
  host.Tick();
  EXPECT_TRUE(host.Hooks.Sent.empty());
}

TEST(Tick, LocalKeysSteerOnlyTheLocalSlot) {
  HostFixture host;
  CreateLocalPlayer(host.State, host.Hooks, 2, "Two", BlueTeam, ClassBomber);
  ASSERT_EQ(host.State.LocalSlot[2], 1);
  EXPECT_FALSE(host.State.CreateEnabled[2]);
  // Keys are indexed by local player number, here 2, while the word lands in game slot 1, the
  // first free one.
  host.Keys[2] = InputUp | InputLeave;  // Leave comes only from "Destroy"
  host.Tick();
  EXPECT_EQ(host.Player(1).InputWord, InputUp);
  // Create is enabled again at once, but the slot and its LocalSlot entry are checked only after
  // another tick.
  DestroyLocalPlayer(host.State, host.Hooks, 2);
  EXPECT_TRUE(host.State.CreateEnabled[2]);
  host.Tick();
  EXPECT_FALSE(host.Player(1).InUse);
  EXPECT_EQ(host.State.LocalSlot[2], 0);
}

TEST(Tick, ClientAnimatesAndSendsInputOnlyWhenItChanges) {
  HostFixture host;
  CellRef(host.State.Area, BlockLayer, 4, 4) = BlockBuildingStage1;
  host.State.HostRole = false;
  host.State.ClientRole = true;
  host.State.HostId = 77;
  // With bonuses and mines switched on, a client that placed either and sent the cell would fail
  // the message type check below.
  host.State.Settings.RandomBonuses = host.State.Settings.MinesEnabled = true;
  host.State.Bombs[3] = BombSlot{true, 0, 1, 10, 40, 40, 0};
  std::vector<int> inputTicks;
  for (int tick = 1; tick <= 300; ++tick) {
    // The key is held for ticks 10 to 59. The word changes on pressing at 10 and on release at 60,
    // so just those two ticks send input.
    host.Keys[1] = (tick >= 10 && tick < 60) ? InputActionOne : 0;
    host.Hooks.Sent.clear();
    host.Tick();
    for (const auto& sent : host.Hooks.Sent) {
      ASSERT_EQ(sent.Type(), T(MessageType::Input));
      EXPECT_EQ(sent.To.Kind, RecipientKind::Host);
      EXPECT_EQ(sent.To.Id, 77);
      inputTicks.push_back(tick);
    }
  }
  EXPECT_EQ(inputTicks, (std::vector<int>{10, 60}));
  EXPECT_EQ(CellValue(host.State.Area, BlockLayer, 4, 4), BlockBuildingStage1);
  // The fuse of 10 is untouched after 300 ticks: a client animates the bomb but does not count it
  // down.
  EXPECT_EQ(host.State.Bombs[3].Fuse, 10);
  // One animation step per 5 ticks makes 300 / 5 = 60 steps, and the phase cycles through four
  // values, 0 to 3.
  EXPECT_EQ(host.State.Bombs[3].Phase, 60 % 4);
  EXPECT_EQ(host.State.GrowthTicks, 0);  // the counters reset on clients too
  EXPECT_EQ(host.State.BonusTicks, 0);
}

TEST(Tick, ClientCreateSendsAJoinRequest) {
  HostFixture host;
  host.State.HostRole = false;
  host.State.ClientRole = true;
  CreateLocalPlayer(host.State, host.Hooks, 1, std::string(40, 'n'), BlueTeam, ClassEngineer);
  ASSERT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::JoinRequest)});
  const auto request = std::get<MsgJoinRequest>(host.Hooks.Sent[0].Decoded());
  EXPECT_EQ(request.PlayerNumber, 1);
  // The 40 letters given are cut to the 32 that the message's name holds.
  EXPECT_EQ(request.Name.Text(), std::string(32, 'n'));
  EXPECT_EQ(request.Class, ClassEngineer);
  // Asking takes no slot on the client; its mirror stays empty here because no host has answered.
  EXPECT_FALSE(host.State.Players[1].InUse);
}

// With all eight slots taken, on a host or as a client's mirror shows them, Create says so
// and sends and changes nothing: the item stays enabled for when a slot frees up.
TEST(Tick, CreateWithEverySlotTakenIsRefusedOnTheSpot) {
  for (const bool client : {false, true}) {
    HostFixture host;
    // Marking the slots directly sends nothing, so any message found afterwards would come from
    // the refused Create.
    for (int slot = 1; slot <= PlayerSlotCount; ++slot) host.State.Players[slot].InUse = true;
    host.State.HostRole = !client;
    host.State.ClientRole = client;
    EXPECT_FALSE(CreateLocalPlayer(host.State, host.Hooks, 1, "Nine", BlueTeam, ClassBomber));
    EXPECT_TRUE(host.Hooks.Sent.empty()) << "client " << client;
    EXPECT_TRUE(host.State.CreateEnabled[1]);
    EXPECT_EQ(host.State.LocalSlot[1], 0);
    ASSERT_FALSE(host.Hooks.StatusTexts.empty());
    EXPECT_EQ(host.Hooks.StatusTexts.back(), "All eight player slots are taken");
  }
}

}  // namespace
}  // namespace detonia
