/*
 * Checks the life of a bomb and the effect of its blast on cells, players, scores and messages. A
 * test lays bombs straight into a fresh host's state, runs the bomb step or a single blast by
 * hand, then reads back the map layers, the slots and what the hooks recorded. Bomb slots count
 * from 1 and the first free one is taken, so the first bomb laid is slot 1 and the order of laying
 * fixes the order in which a pass reaches them. Hooks keep messages and cues until cleared, which
 * is why exact comparisons clear them first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/bombs.h"
#include "game/players.h"
#include "test_support.h"

namespace detonia {
namespace {

using test::HostFixture;
using test::T;

// Cells count from 1 and are 40 pixels wide, so column 4 starts at X = 120. Frame 0 makes the
// player one a blast can kill; one still appearing is spared.
int AlivePlayerAt(HostFixture& host, int column, int row, int team) {
  const int slot = CreatePlayer(host.State, host.Hooks, "P", team, ClassBomber);
  host.Player(slot).X = static_cast<uint16_t>((column - 1) * 40);
  host.Player(slot).Y = static_cast<uint16_t>((row - 1) * 40);
  host.Player(slot).Frame = 0;
  return slot;
}

// Takes cells and hands PlaceBomb pixels. The default owner is slot 1, which several tests leave
// without a player.
void Lay(HostFixture& host, int column, int row, int range = 1, int fuse = 20, int owner = 1) {
  PlaceBomb(host.State, host.Hooks, (column - 1) * 40, (row - 1) * 40, static_cast<uint8_t>(owner),
            static_cast<uint8_t>(range), fuse);
}

uint8_t Block(const HostFixture& host, int column, int row) {
  return CellValue(host.State.Area, BlockLayer, column, row);
}

TEST(Bombs, LifeFromLayingToRemoval) {
  HostFixture host;
  const int owner = AlivePlayerAt(host, 2, 2, RedTeam);
  host.Player(owner).BombsLeft = 0;
  CellRef(host.State.Area, BlockLayer, 4, 4) = BlockMine;
  host.Hooks.Clear();
  Lay(host, 4, 4, 1, 20, owner);
  EXPECT_EQ(Block(host, 4, 4), BlockBombOnMine);
  ASSERT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::BombPlaced)});
  EXPECT_EQ(host.Hooks.Cues, std::vector<Cue>{Cue::Put});

  std::vector<int> stages;
  int steps = 0;
  // Fuse 20 reaches 3 on pass 17, where the bomb explodes; 2 and 1 follow, and pass 20 frees the
  // slot. Only these last stages are sent.
  while (host.State.Bombs[1].InUse) {
    // Clearing only the messages leaves those of the final pass for the check after the loop,
    // while the cues add up over the whole life.
    host.Hooks.Sent.clear();
    TimerBomb(host.State, host.Hooks);
    ++steps;
    for (const auto& m : host.Hooks.Sent)
      if (m.Type() == T(MessageType::BombStage)) stages.push_back(std::get<MsgBombStage>(m.Decoded()).Fuse);
  }
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(stages, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(host.Hooks.Types(), std::vector<int>{T(MessageType::BombRemoved)});
  EXPECT_EQ(std::count(host.Hooks.Cues.begin(), host.Hooks.Cues.end(), Cue::Boom), 1);
  // The mark remembers what lay beneath, so the mine comes back when the bomb goes.
  EXPECT_EQ(Block(host, 4, 4), BlockMine);
  EXPECT_EQ(host.Player(owner).BombsLeft, 1);
}

// A bomb hides the bonus under it, so its mark repaints that cell, when laid and when gone.
TEST(Bombs, MarksRepaintTheirCell) {
  HostFixture host;
  const int owner = AlivePlayerAt(host, 2, 2, RedTeam);
  CellRef(host.State.Area, BonusLayer, 4, 3) = 2;
  host.State.GroundDirtyCells.reset();
  Lay(host, 4, 3, 1, 20, owner);
  ASSERT_EQ(Block(host, 4, 3), BlockBombOnFloor);
  // Dirty cells are numbered row by row from 0, MaxAreaSize to a row whatever the area's real
  // width.
  const size_t cell = (3 - 1) * MaxAreaSize + 4 - 1;
  EXPECT_TRUE(host.State.GroundDirtyCells.test(cell));
  // Without this reset the bit set by laying would still be there and the last check would prove
  // nothing.
  host.State.GroundDirtyCells.reset();
  while (host.State.Bombs[1].InUse) TimerBomb(host.State, host.Hooks);
  EXPECT_EQ(Block(host, 4, 3), BlockFree);
  EXPECT_TRUE(host.State.GroundDirtyCells.test(cell));
}

TEST(Bombs, AllSlotsInUseLaysNothing) {
  HostFixture host;
  for (int i = 0; i < BombSlotCount; ++i) host.State.Bombs[i + 1].InUse = true;
  Lay(host, 3, 3);
  EXPECT_EQ(Block(host, 3, 3), 0);
  EXPECT_TRUE(host.Hooks.Sent.empty());
}

TEST(Blast, ArmsReachTheirRangeAndStopAtBlocks) {
  // Range 3 from (5, 4) on open floor: crates exactly three cells away break, farther ones don't.
  HostFixture host(test::MakeArea({"###########",
                                   "#....+....#",
                                   "#....+....#",
                                   "#.+......+#",
                                   "#.........#",
                                   "#....+....#",
                                   "#....+....#",
                                   "###########"},
                                  {{2, 2}}));
  Lay(host, 6, 4, 3);  // column 6, row 4
  host.Hooks.Clear();
  ExplodeBomb(host.State, host.Hooks, 1);
  EXPECT_EQ(Block(host, 3, 4), 0);   // left, 3 away
  EXPECT_EQ(Block(host, 10, 4), 3);  // right, 4 away: out of range
  EXPECT_EQ(Block(host, 6, 3), 0);   // up, first crate breaks
  EXPECT_EQ(Block(host, 6, 2), 3);   // the one behind it stays
  EXPECT_EQ(Block(host, 6, 6), 0);   // down, 2 away
  EXPECT_EQ(Block(host, 6, 7), 3);
  // One message for each broken crate: left, up and down. An arm ends at the crate it breaks, so
  // the ones behind are not touched.
  EXPECT_EQ(host.Hooks.Count(MessageType::SetCell), 3);
}

TEST(Blast, EachCodeChangesByOneStep) {
  // Ends is BlastCell's result: true stops the arm at this cell. It does not follow from a change:
  // 107 stays as it is yet stops the arm, while 200 stays and lets it pass.
  const struct {
    uint8_t Before, After;
    bool Ends;
  } cases[] = {{0, 0, false},     {2, 0, true},      {100, 0, true},    {101, 101, true}, {105, 106, true},
               {106, 5, true},    {107, 107, true},  {150, 150, true},  {200, 200, false}, {201, 0, true},
               {203, 0, true},    {204, 204, false}, {255, 255, false}, {1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Before));
    HostFixture host;
    CellRef(host.State.Area, BlockLayer, 4, 4) = c.Before;
    CellRef(host.State.Area, BonusLayer, 4, 4) = BonusRange;
    EXPECT_EQ(BlastCell(host.State, host.Hooks, 4, 4), c.Ends);
    EXPECT_EQ(Block(host, 4, 4), c.After);
    EXPECT_EQ(CellValue(host.State.Area, BonusLayer, 4, 4), BonusRange);  // bonuses survive
  }
}

// The code left by one blast is the input of the next, so the steps 106, 5 and 0 need three
// separate blasts.
TEST(Blast, ABuildingTakesThreeBlasts) {
  HostFixture host;
  CellRef(host.State.Area, BlockLayer, 4, 4) = BlockFinishedBuilding;
  std::vector<int> codes;
  for (int i = 0; i < 3; ++i) {
    BlastCell(host.State, host.Hooks, 4, 4);
    codes.push_back(Block(host, 4, 4));
  }
  EXPECT_EQ(codes, (std::vector<int>{106, 5, 0}));
}

TEST(Blast, ALyingBombEndsTheArmAndGoesOffByItsSlotOrder) {
  // Bomb 1 at (3, 4) explodes first; bomb 2 at (5, 4) is in its arm.
  for (const bool triggerLower : {false, true}) {
    SCOPED_TRACE(triggerLower);
    HostFixture host;
    Lay(host, triggerLower ? 5 : 3, 4, 2, 20);
    Lay(host, triggerLower ? 3 : 5, 4, 2, 20);
    // Slots follow the laying order, so the bomb in column 3 is slot 2 when the one it triggers
    // must have the lower slot.
    const int first = triggerLower ? 2 : 1;
    const int other = triggerLower ? 1 : 2;
    // One pass takes 4 to 3, the value at which a bomb explodes.
    host.State.Bombs[first].Fuse = 4;
    CellRef(host.State.Area, BlockLayer, 7, 4) = 3;  // beyond the second bomb, in its range
    TimerBomb(host.State, host.Hooks);
    EXPECT_EQ(host.State.Bombs[first].Fuse, 3);
    // A higher slot is reached later in the same pass; a lower one waits a pass.
    EXPECT_EQ(host.State.Bombs[other].Fuse, triggerLower ? 4 : 3);
    // The crate is four cells from the first bomb, whose range is 2, so only the second bomb, two
    // cells away, can break it.
    EXPECT_EQ(Block(host, 7, 4), triggerLower ? 3 : 0);
    if (triggerLower) {
      TimerBomb(host.State, host.Hooks);
      EXPECT_EQ(host.State.Bombs[other].Fuse, 3);
      EXPECT_EQ(Block(host, 7, 4), 0);
    }
  }
}

// A blast cuts a waiting bomb's fuse to 4. Doing that to one already at 3 or less would make it
// explode again.
TEST(Blast, AnExplodingBombIsNotSetBack) {
  HostFixture host;
  Lay(host, 4, 4);
  host.State.Bombs[1].Fuse = 2;
  BlastCell(host.State, host.Hooks, 4, 4);
  EXPECT_EQ(host.State.Bombs[1].Fuse, 2);
}

TEST(Blast, KillsTheLivingWhoseCentreIsInTheCell) {
  HostFixture host;
  const int red = AlivePlayerAt(host, 4, 4, RedTeam);
  const int blue = AlivePlayerAt(host, 4, 4, BlueTeam);
  const int overlapping = AlivePlayerAt(host, 5, 4, BlueTeam);
  // X becomes 141, so the centre is at 161 and 161 / 40 + 1 is still column 5. Two pixels further
  // left would put it in column 4.
  host.Player(overlapping).X -= 19;  // its picture reaches into (4, 4), its centre does not
  const int appearing = AlivePlayerAt(host, 4, 4, RedTeam);
  host.Player(appearing).Frame = 16;
  // Indexed by the flag's team and holding the carrier's slot, with 0 for nobody.
  host.State.FlagCarrier[RedTeam] = static_cast<uint8_t>(blue);
  host.Hooks.Clear();

  BlastCell(host.State, host.Hooks, 4, 4);
  EXPECT_EQ(host.Player(red).Frame, DeadFrame);
  EXPECT_EQ(host.Player(blue).Frame, DeadFrame);
  EXPECT_EQ(host.Player(overlapping).Frame, 0);
  EXPECT_EQ(host.Player(appearing).Frame, 16);
  EXPECT_EQ(host.State.Scores[RedTeam].Kills, 1);
  EXPECT_EQ(host.State.Scores[BlueTeam].Kills, 1);
  EXPECT_EQ(host.State.FlagCarrier[RedTeam], 0);
  // The carrier's death: its scores first, then the flag table.
  EXPECT_EQ(host.Hooks.Types(), (std::vector<int>{T(MessageType::Scores), T(MessageType::Scores),
                                                  T(MessageType::FlagCarriers)}));
  EXPECT_EQ(std::count(host.Hooks.Cues.begin(), host.Hooks.Cues.end(), Cue::Die), 2);
}

TEST(Bombs, TheSlotsNewPlayerGetsTheOldBombBack) {
  HostFixture host;
  const int first = AlivePlayerAt(host, 2, 2, RedTeam);
  Lay(host, 3, 3, 1, 20, first);
  RemovePlayer(host.State, host.Hooks, first);
  const int second = CreatePlayer(host.State, host.Hooks, "New", BlueTeam, ClassBomber);
  ASSERT_EQ(second, first);
  // A bomb keeps its owner's slot number, not the player, so the credit goes to whoever holds the
  // slot now: one bomb to start with plus this one.
  RemoveBomb(host.State, host.Hooks, 1);
  EXPECT_EQ(host.Player(second).BombsLeft, 2);
}

TEST(Bombs, ClientMirrorsWithoutMarksOrOwners) {
  HostFixture host;
  host.State.HostRole = false;
  host.State.ClientRole = true;
  MsgBombPlaced placed;
  placed.Bomb = 7;
  placed.X = 120;
  placed.Y = 80;
  // The slot keeps only the low byte of the range: 0x103 is 259, and 259 - 256 = 3.
  placed.Range = 0x103;
  ApplyBombPlaced(host.State, host.Hooks, placed);
  const BombSlot& bomb = host.State.Bombs[7];
  EXPECT_TRUE(bomb.InUse);
  EXPECT_EQ(bomb.Fuse, 10);
  EXPECT_EQ(bomb.Range, 3);
  // X 120 and Y 80 are cell (4, 3), which stays unmarked because a client does not write bomb
  // marks itself.
  EXPECT_EQ(Block(host, 4, 3), 0);
  for (int i = 0; i < 5; ++i) TimerBomb(host.State, host.Hooks);
  EXPECT_EQ(bomb.Fuse, 10);  // only the host counts fuses
  EXPECT_EQ(bomb.Phase, 1);
  RemoveBomb(host.State, host.Hooks, 7);
  EXPECT_FALSE(bomb.InUse);
  EXPECT_TRUE(host.Hooks.Sent.empty());
}

}  // namespace
}  // namespace detonia
