/*
 * Runs the player rules on a host fixture: creating, moving, appearing, dying, leaving and reading
 * input. A case usually places a player, edits the slot or the area's cells directly, calls one
 * step function and then reads back the slot and the messages the hooks collected. Positions are
 * pixels with 40 to a cell, while cells count from 1, so pixel 120 is cell 4. Frame carries the
 * player's state as well as its picture: 14 to 20 is appearing, DeadFrame is dead, and the low
 * values are a living player.
 */
#include <gtest/gtest.h>

#include "game/actions.h"
#include "game/bombs.h"
#include "game/players.h"
#include "game/tick.h"
#include "test_support.h"

namespace detonia {
namespace {

using test::HostFixture;
using test::MakeArea;
using test::T;

// Puts a living player at a pixel position with the given keys held.
int PlaceAlive(HostFixture& host, int x, int y, uint16_t keys = 0, int team = RedTeam) {
  // CreatePlayer leaves the player appearing on its base, so Frame is set to 1 to make it alive at
  // once. Creation also sends a message, which is why tests that compare messages clear the hooks
  // afterwards.
  const int slot = CreatePlayer(host.State, host.Hooks, "P", team, ClassBomber);
  PlayerSlot& p = host.Player(slot);
  p.X = static_cast<uint16_t>(x);
  p.Y = static_cast<uint16_t>(y);
  p.Frame = 1;
  p.InputWord = keys;
  return slot;
}

TEST(CreatePlayer, FillsTheLowestFreeSlotOnItsBase) {
  HostFixture host;
  host.State.Players[1].Cooldown = 5;  // an earlier player's remainder
  // The name has 40 letters and only the first 32 are kept.
  const int slot = CreatePlayer(host.State, host.Hooks, std::string(40, 'a'), BlueTeam, ClassEngineer);
  ASSERT_EQ(slot, 1);
  const PlayerSlot& p = host.Player(1);
  EXPECT_EQ(p.Name.Text(), std::string(32, 'a'));
  EXPECT_EQ(p.X, 7 * 40);
  EXPECT_EQ(p.Y, 5 * 40);
  EXPECT_EQ(p.Frame, 14);
  EXPECT_EQ(p.Class, ClassEngineer);
  EXPECT_EQ(p.Fuse, 20);
  EXPECT_EQ(p.Range, 1);
  EXPECT_EQ(p.BombsLeft, 1);
  EXPECT_EQ(p.Speed, 5);
  // Creation resets range, bombs and speed but leaves the slot's old Cooldown of 5; with
  // ResetBonusesOnDeath on, appearing clears it later.
  EXPECT_EQ(p.Cooldown, 5);

  ASSERT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::PlayerCreated)});
  // The message carries 40, 40 while the slot itself holds 280, 200, so a receiver cannot take the
  // starting place from it.
  const auto created = std::get<MsgPlayerCreated>(host.Hooks.Sent[0].Decoded());
  EXPECT_EQ(created.X, 40u);  // never the spawn position
  EXPECT_EQ(created.Y, 40u);
  EXPECT_EQ(created.Team, BlueTeam);
}

TEST(CreatePlayer, RefusesWithoutChangingAnything) {
  HostFixture host;
  for (int i = 0; i < PlayerSlotCount; ++i) CreatePlayer(host.State, host.Hooks, "P", RedTeam, ClassBomber);
  // The creations that filled the slots sent messages; dropping them lets the empty check below
  // speak for the refused call alone.
  host.Hooks.Clear();
  EXPECT_EQ(CreatePlayer(host.State, host.Hooks, "Ninth", RedTeam, ClassBomber), 0);

  HostFixture fresh;
  EXPECT_EQ(CreatePlayer(fresh.State, fresh.Hooks, "P", YellowTeam, ClassBomber), 0);  // absent team
  EXPECT_EQ(CreatePlayer(fresh.State, fresh.Hooks, "P", 0, ClassBomber), 0);
  EXPECT_EQ(CreatePlayer(fresh.State, fresh.Hooks, "P", RedTeam, 3), 0);
  EXPECT_TRUE(host.Hooks.Sent.empty());
  EXPECT_TRUE(fresh.Hooks.Sent.empty());
  EXPECT_FALSE(fresh.Player(1).InUse);
}

TEST(CanMove, AlignedPlayersEnterOnlyPassableCells) {
  // The codes sit on both sides of the limits: 0 and 200 upwards can be entered, while 1 and 199
  // cannot.
  const struct {
    uint8_t Code;
    bool Passable;
  } cases[] = {{0, true}, {200, true}, {201, true}, {255, true}, {1, false},
               {2, false}, {101, false}, {105, false}, {107, false}, {199, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Code));
    HostFixture host;
    const int slot = PlaceAlive(host, 3 * 40, 3 * 40);  // cell (4, 4)
    // The same code goes into all four neighbours of cell (4, 4), so one placement tests every
    // direction.
    CellRef(host.State.Area, BlockLayer, 5, 4) = c.Code;
    CellRef(host.State.Area, BlockLayer, 3, 4) = c.Code;
    CellRef(host.State.Area, BlockLayer, 4, 5) = c.Code;
    CellRef(host.State.Area, BlockLayer, 4, 3) = c.Code;
    EXPECT_EQ(CanMoveRight(host.State, slot), c.Passable);
    EXPECT_EQ(CanMoveLeft(host.State, slot), c.Passable);
    EXPECT_EQ(CanMoveDown(host.State, slot), c.Passable);
    EXPECT_EQ(CanMoveUp(host.State, slot), c.Passable);
    // Part-way into a cell, a player always goes on into it.
    host.Player(slot).X = 3 * 40 + 7;
    EXPECT_TRUE(CanMoveRight(host.State, slot));
    EXPECT_TRUE(CanMoveLeft(host.State, slot));
  }
}

TEST(CanMove, OffGridPlayersNeedBothCellsAhead) {
  HostFixture host;
  // At Y 130 the player covers parts of rows 4 and 5, so a block in row 5 alone is enough to stop
  // it going right.
  const int slot = PlaceAlive(host, 3 * 40, 3 * 40 + 10);  // between rows 4 and 5
  CellRef(host.State.Area, BlockLayer, 5, 5) = 3;
  EXPECT_FALSE(CanMoveRight(host.State, slot));
  CellRef(host.State.Area, BlockLayer, 5, 5) = 0;
  EXPECT_TRUE(CanMoveRight(host.State, slot));
}

TEST(CanMove, PlayersStayInsideTheArea) {
  // No walls: cells outside the area read as free floor, the edges still hold.
  HostFixture host(MakeArea({"...", "...", "..."}, {{1, 1}}));
  // Pixel 80 is cell 3, the last column and row of this area.
  const int slot = PlaceAlive(host, 2 * 40, 2 * 40, InputRight | InputDown);
  EXPECT_FALSE(CanMoveRight(host.State, slot));
  EXPECT_FALSE(CanMoveDown(host.State, slot));
  host.Player(slot).X = host.Player(slot).Y = 0;
  EXPECT_FALSE(CanMoveLeft(host.State, slot));
  EXPECT_FALSE(CanMoveUp(host.State, slot));
  // Forty steps of 5 pixels would cover 200, but the player must stop at 80 after the first 16.
  for (int i = 0; i < 40; ++i) MovePlayer(host.State, slot);
  EXPECT_EQ(host.Player(slot).X, 80);
  EXPECT_EQ(host.Player(slot).Y, 80);
}

// A corridor going right from (4, 4); the cell (5, 5) below it is a wall.
TEST(Movement, SlidesRoundCornersTowardTheNearerRow) {
  // Blocked on one of its two rows, the player spends the step sliding and X stays put. From
  // offset 10 it goes up to 5, from 30 down to 35. At 20 it is exactly between the rows, neither
  // is nearer, and it does not move.
  const struct {
    int Offset;    // pixels below row 4
    int Expected;  // Y after one Speed-5 step
  } cases[] = {{10, 3 * 40 + 5}, {30, 3 * 40 + 35}, {20, 3 * 40 + 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Offset);
    HostFixture host;
    CellRef(host.State.Area, BlockLayer, 5, 5) = 101;
    if (c.Offset > 20) {  // then the way on is along row 5
      CellRef(host.State.Area, BlockLayer, 5, 5) = 0;
      CellRef(host.State.Area, BlockLayer, 5, 4) = 101;
    }
    const int slot = PlaceAlive(host, 3 * 40, 3 * 40 + c.Offset, InputRight);
    MovePlayer(host.State, slot);
    EXPECT_EQ(host.Player(slot).X, 3 * 40);
    EXPECT_EQ(host.Player(slot).Y, c.Expected);
  }
}

TEST(Movement, FacingWhileSlidingDown) {
  // Holding Left slides down with the left-facing picture, holding Right with the down one.
  for (const auto& [keys, firstFrame] : {std::pair{InputLeft, 9}, std::pair{InputRight, 0}}) {
    HostFixture host;
    // The wall stands in row 4 on the side of the held key. Offset 25 is nearer row 5, so the step
    // slides down to 30.
    const int column = keys == InputLeft ? 3 : 5;
    CellRef(host.State.Area, BlockLayer, column, 4) = 101;
    const int slot = PlaceAlive(host, 3 * 40, 3 * 40 + 25, keys);
    MovePlayer(host.State, slot);
    EXPECT_EQ(host.Player(slot).Y, 3 * 40 + 30);
    // Each facing has three walking pictures in a row, so any of the three is accepted and only
    // the direction is tested.
    EXPECT_GE(host.Player(slot).Frame, firstFrame);
    EXPECT_LE(host.Player(slot).Frame, firstFrame + 2);
  }
}

TEST(Movement, SpeedAndDiagonals) {
  // Both pairs cover one cell of 40 pixels: 8 steps of 5, or 4 steps of 10.
  for (const auto& [speed, ticks] : {std::pair{5, 8}, std::pair{10, 4}}) {
    HostFixture host;
    const int slot = PlaceAlive(host, 40, 40, InputRight);
    host.Player(slot).Speed = static_cast<uint8_t>(speed);
    for (int i = 0; i < ticks; ++i) MovePlayer(host.State, slot);
    EXPECT_EQ(host.Player(slot).X, 80);
  }
  HostFixture host;
  // A diagonal step moves the full speed along both axes, from 40, 40 to 45, 45; it is not
  // shortened.
  const int slot = PlaceAlive(host, 40, 40, InputRight | InputDown);
  MovePlayer(host.State, slot);
  EXPECT_EQ(host.Player(slot).X, 45);
  EXPECT_EQ(host.Player(slot).Y, 45);
  // Opposite keys cancel each other out, so X stays at 45.
  host.Player(slot).InputWord = InputLeft | InputRight;
  MovePlayer(host.State, slot);
  EXPECT_EQ(host.Player(slot).X, 45);
}

TEST(Movement, WalkingPictureFollowsDistance) {
  HostFixture host;
  const int slot = PlaceAlive(host, 40, 40, InputRight);
  // At one pixel a step, ten steps move the player exactly as far as one picture lasts.
  host.Player(slot).Speed = 1;
  std::vector<int> frames;
  for (int i = 0; i < 30; i += 10) {
    for (int k = 0; k < 10; ++k) MovePlayer(host.State, slot);
    frames.push_back(host.Player(slot).Frame);
  }
  // X + Y runs 90, 100, 110: steps 0, 1, 2 facing right.
  EXPECT_EQ(frames, (std::vector<int>{6, 7, 8}));
}

TEST(Movement, OwnBombCanBeLeftButNotReentered) {
  HostFixture host;
  const int slot = PlaceAlive(host, 40, 40, InputActionOne);
  // The bomb lands in cell (2, 2), under the player. Its code blocks entry from outside, but
  // stepping off is a move into the free cell (3, 2).
  BomberStep(host.State, host.Hooks, slot);
  ASSERT_EQ(CellValue(host.State.Area, BlockLayer, 2, 2), BlockBombOnFloor);
  host.Player(slot).InputWord = InputRight;
  MovePlayer(host.State, slot);
  EXPECT_EQ(host.Player(slot).X, 45);
  host.Player(slot).InputWord = InputLeft;
  MovePlayer(host.State, slot);
  EXPECT_EQ(host.Player(slot).X, 40);  // back on it while still overlapping
  // Now the player is aligned on cell 3 and no longer overlaps the bomb, so going left would mean
  // entering the blocked cell.
  host.Player(slot).X = 80;
  MovePlayer(host.State, slot);
  EXPECT_EQ(host.Player(slot).X, 80);  // blocked from the aligned neighbour
}

TEST(PlayersTimerStep, AppearingTakesSevenStepsAndMayResetBonuses) {
  HostFixture host;
  host.State.Settings.ResetBonusesOnDeath = true;
  const int slot = CreatePlayer(host.State, host.Hooks, "P", RedTeam, ClassBomber);
  // Range and speed are raised above the starting 1 and 5, and Cooldown above 0, so the reset can
  // be seen once the player has appeared.
  host.Player(slot).Range = 4;
  host.Player(slot).Speed = 9;
  host.Player(slot).Cooldown = 2;
  std::vector<int> frames;
  for (int i = 0; i < 7; ++i) {
    PlayersTimerStep(host.State, host.Hooks);
    frames.push_back(host.Player(slot).Frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{15, 16, 17, 18, 19, 20, 1}));
  EXPECT_EQ(host.Hooks.Cues, std::vector<Cue>{Cue::Appear});
  EXPECT_EQ(host.Player(slot).Range, 1);
  EXPECT_EQ(host.Player(slot).Speed, 5);
  EXPECT_EQ(host.Player(slot).Cooldown, 0);
}

TEST(PlayerStep, LeaveRemovesInAnyStateAndDropsFlags) {
  // One frame for each state: 3 is walking, DeadFrame is dead and 17 is halfway through appearing.
  for (const uint8_t frame : {uint8_t{3}, DeadFrame, uint8_t{17}}) {
    HostFixture host;
    const int slot = PlaceAlive(host, 40, 40, InputLeave);
    host.Player(slot).Frame = frame;
    // The player carries two flags, so its removal must be followed by two FlagCarriers messages,
    // one for each flag dropped.
    host.State.FlagCarrier[BlueTeam] = static_cast<uint8_t>(slot);
    host.State.FlagCarrier[YellowTeam] = static_cast<uint8_t>(slot);
    host.State.LocalSlot[1] = static_cast<uint8_t>(slot);
    host.Hooks.Clear();
    PlayerStep(host.State, host.Hooks);
    EXPECT_FALSE(host.Player(slot).InUse);
    EXPECT_EQ(host.State.LocalSlot[1], 0);
    EXPECT_EQ(host.Hooks.Types(), (std::vector<int>{T(MessageType::PlayerRemoved), T(MessageType::FlagCarriers),
                                                    T(MessageType::FlagCarriers)}));
  }
}

TEST(PlayerStep, DeadPlayerRespawnsOnItsBaseWithActionOne) {
  HostFixture host;
  // Right is held as well: had the player also moved in this step, X would be 45 and not the
  // base's 40.
  const int slot = PlaceAlive(host, 5 * 40, 4 * 40, InputActionOne | InputRight);
  host.Player(slot).Frame = DeadFrame;
  PlayerStep(host.State, host.Hooks);
  EXPECT_EQ(host.Player(slot).X, 40);
  EXPECT_EQ(host.Player(slot).Y, 40);
  EXPECT_EQ(host.Player(slot).Frame, 14);  // appearing players do not move
}

TEST(PlayerStep, KilledInTheBombStepWithActionOneHeldRespawnsInTheSameTick) {
  HostFixture host;
  const int slot = PlaceAlive(host, 3 * 40, 2 * 40, InputActionOne);
  // The bomb shares the player's cell. Since the player starts alive at frame 1, finding 14 after
  // a single Tick means it was killed and then respawned within that tick.
  PlaceBomb(host.State, host.Hooks, 3 * 40, 2 * 40, 2, 1, 4);
  host.State.BombTicks = 4;
  host.Hooks.Clear();
  host.Tick();
  EXPECT_EQ(host.Player(slot).Frame, 14);
  // The moves message is the last one sent in the tick, so it already reports the respawned player
  // at 40 and not at 120, where it died.
  const auto moves = std::get<MsgPlayerMoves>(host.Hooks.Sent.back().Decoded());
  EXPECT_EQ(moves.Entries[0].Frame, 14);
  EXPECT_EQ(moves.Entries[0].X, 40);
}

TEST(ReadInput, KeysAndLeaveRequest) {
  HostFixture host;
  // Every bit is set, yet only those in InputKeyBits come through; the leave bit is added from
  // LeaveRequest. Local player 1 has neither keys nor a request and reads 0, so the two do not
  // mix.
  host.Keys[2] = 0xFFFF;
  EXPECT_EQ(ReadInput(host.State, host.Keys, 2), InputKeyBits);
  host.State.LeaveRequest[2] = true;
  EXPECT_EQ(ReadInput(host.State, host.Keys, 2), InputKeyBits | InputLeave);
  EXPECT_EQ(ReadInput(host.State, host.Keys, 1), 0);
}

}  // namespace
}  // namespace detonia
