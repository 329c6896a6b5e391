/*
 * Keeps the table of player slots: fills and frees them, builds input words from keys, moves
 * players over the area's block layer and steps their appearing frames. CreatePlayer and
 * RemovePlayer change the table and, on the host, send the change out; ApplyPlayerCreated and
 * ApplyPlayerMoves write received messages into the table. Slots and cells count from 1, with 0
 * standing for no slot, while positions are in pixels from 0.
 */
#include "game/players.h"

#include "game/area_map.h"
#include "game/cues.h"
#include "game/flag_carriers.h"
#include "game/game_state.h"
#include "game/send.h"
#include "game/status_line.h"

namespace detonia {

namespace {

bool Passable(const AreaMap& area, int column, int row) {
  return IsPassableBlock(CellInArea(area, BlockLayer, column, row));
}

// The tests look at the cells ahead; a player already part-way into a cell may always go on.
bool CanMove(const GameState& state, int slot, int deltaColumn, int deltaRow) {
  const PlayerSlot& player = state.Players[slot];
  const AreaMap& area = state.Area;
  // The cell under the player's top left corner: X = CellPixels gives column 2. Off the grid, the
  // player also covers the next cell along that axis.
  const int a = player.X / CellPixels + 1;
  const int b = player.Y / CellPixels + 1;
  const bool xAligned = player.X % CellPixels == 0;
  const bool yAligned = player.Y % CellPixels == 0;
  bool open;
  if (deltaColumn != 0) {
    // A player between two rows covers both, so both cells ahead must be passable.
    open = Passable(area, a + deltaColumn, b) && (yAligned || Passable(area, a + deltaColumn, b + 1));
    if (!open && !xAligned) open = true;
  } else {
    open = Passable(area, a, b + deltaRow) && (xAligned || Passable(area, a + 1, b + deltaRow));
    if (!open && !yAligned) open = true;
  }
  if (!open) return false;
  // The area's edge holds even when the cell tests pass; the last position allowed is the left
  // edge of the last column.
  if (deltaColumn > 0) return player.X < (area.Width - 1) * CellPixels;
  if (deltaColumn < 0) return player.X > 0;
  if (deltaRow > 0) return player.Y < (area.Height - 1) * CellPixels;
  return player.Y > 0;
}

// The values fix the order of the walking pictures, three to a direction: facing right is frames 6
// to 8.
enum Facing { FacingDown = 0, FacingUp = 1, FacingRight = 2, FacingLeft = 3 };

}  // namespace

// Base cells count from 1 and pixels from 0, so cell 3 starts at 2 * CellPixels.
uint16_t BasePixel(uint8_t baseCell) { return static_cast<uint16_t>((baseCell - 1) * CellPixels); }

void GiveStartingPowers(PlayerSlot& player) {
  player.Fuse = StartFuse;
  player.Range = StartRange;
  player.BombsLeft = StartBombs;
  player.Speed = StartSpeed;
}

// Takes the lowest free slot and returns its number. A team the area lacks, an unknown class or a
// full table gives 0 and leaves the state unchanged.
uint8_t CreatePlayer(GameState& state, GameHooks& hooks, const std::string& name, int team,
                     int playerClass) {
  if (!TeamInArea(state.Area, team) || (playerClass != ClassBomber && playerClass != ClassEngineer))
    return 0;
  int slot = 1;
  while (slot <= PlayerSlotCount && state.Players[slot].InUse) ++slot;
  if (slot > PlayerSlotCount) return 0;

  PlayerSlot& player = state.Players[slot];
  player.InUse = true;
  player.Name.Assign(name);
  player.Team = static_cast<uint8_t>(team);
  player.Class = static_cast<uint8_t>(playerClass);
  player.X = BasePixel(state.Area.BaseX[team - 1]);
  player.Y = BasePixel(state.Area.BaseY[team - 1]);
  // Starts the appearing sequence, which PlayersTimerStep carries on to the walking frames.
  player.Frame = FirstAppearingFrame;
  player.InputWord = 0;
  GiveStartingPowers(player);
  // Cooldown is left as the slot's earlier player left it.

  if (state.HostRole) {
    // The clients learn the spawn position and the frame from the next MsgPlayerMoves.
    MsgPlayerCreated message;
    message.Slot = static_cast<uint8_t>(slot);
    message.Name = player.Name;
    message.Team = player.Team;
    message.Class = player.Class;
    message.X = CellPixels;
    message.Y = CellPixels;
    SendToAll(state, hooks, message);
  }
  return static_cast<uint8_t>(slot);
}

bool HasFreePlayerSlot(const GameState& state) {
  for (int slot = 1; slot <= PlayerSlotCount; ++slot)
    if (!state.Players[slot].InUse) return true;
  return false;
}

// Frame and powers are not in the message and stay as they were in the slot.
void ApplyPlayerCreated(GameState& state, const MsgPlayerCreated& message) {
  if (message.Slot < 1 || message.Slot > PlayerSlotCount) return;
  PlayerSlot& player = state.Players[message.Slot];
  player.InUse = true;
  player.Name = message.Name;
  player.Team = message.Team;
  player.Class = message.Class;
  player.X = static_cast<uint16_t>(message.X);
  player.Y = static_cast<uint16_t>(message.Y);
}

void RemovePlayer(GameState& state, GameHooks& hooks, int slot) {
  if (slot < 1 || slot > PlayerSlotCount) return;
  // The other fields stay, so the diff of the next tick has nothing to send for this slot.
  state.Players[slot].InUse = false;
  for (int local = 1; local <= LocalPlayerCount; ++local)
    if (state.LocalSlot[local] == slot) state.LocalSlot[local] = 0;
  // CreatePlayer may hand this slot out again, and its new player must not be steered by the
  // machine that held the earlier one.
  for (MachineSlots& machine : state.SlotMap) {
    if (machine.SlotOne == slot) machine.SlotOne = 0;
    if (machine.SlotTwo == slot) machine.SlotTwo = 0;
  }
  // Nor by a computer player that played its earlier player.
  for (ComputerPlayer& bot : state.Bots)
    if (bot.Slot == slot) bot.Slot = 0;
  if (state.HostRole) SendToAll(state, hooks, MsgPlayerRemoved{static_cast<uint16_t>(slot)});
  for (int team = 1; team <= TeamCount; ++team)
    if (state.FlagCarrier[team] == slot) DropFlag(state, hooks, team);
  // A slot has just become free, so the notice that all are taken no longer holds.
  EndNotice(state, hooks, AllSlotsTakenText);
}

uint16_t ReadInput(const GameState& state, const LocalKeys& keys, int localPlayer) {
  uint16_t word = keys[localPlayer] & InputKeyBits;
  // A client's computer player stands in for its local player: its word takes the keys' place.
  for (const ComputerPlayer& bot : state.Bots)
    if (bot.InUse && bot.LocalPlayer == localPlayer) word = bot.Word & InputKeyBits;
  // Added last, so a request to leave gets through whether the keys or a computer player gave the
  // word.
  if (state.LeaveRequest[localPlayer]) word |= InputLeave;
  return word;
}

// Adding half a cell picks the cell under the player's middle: one more than half a cell past the
// start of column 2 is in column 3.
Cell CentreCell(const GameState& state, int slot) {
  const PlayerSlot& player = state.Players[slot];
  return {(player.X + CellPixels / 2) / CellPixels + 1, (player.Y + CellPixels / 2) / CellPixels + 1};
}

bool CanMoveRight(const GameState& state, int slot) { return CanMove(state, slot, 1, 0); }
bool CanMoveLeft(const GameState& state, int slot) { return CanMove(state, slot, -1, 0); }
bool CanMoveUp(const GameState& state, int slot) { return CanMove(state, slot, 0, -1); }
bool CanMoveDown(const GameState& state, int slot) { return CanMove(state, slot, 0, 1); }

// Each repeat moves at most one pixel per pressed direction and tests again, so a fast player
// cannot skip over a block. The directions run in a fixed order, each from the position the one
// before it left.
void MovePlayer(GameState& state, int slot) {
  PlayerSlot& player = state.Players[slot];
  const AreaMap& area = state.Area;
  const uint16_t word = player.InputWord;
  // Without a move the old direction stays: frame 7 gives 2, facing right.
  int facing = player.Frame / 3;
  constexpr int Half = CellPixels / 2;

  // Against a corner, a player less than half a cell off the grid slides back onto it, one
  // more than half a cell off slides on to the next row or column.
  auto slideSideways = [&] {
    // Exactly half a cell off, neither line applies and the player stays where it is.
    if (player.X % CellPixels < Half && CanMoveLeft(state, slot)) { --player.X; facing = FacingLeft; }
    if (player.X % CellPixels > Half && CanMoveRight(state, slot)) { ++player.X; facing = FacingRight; }
  };
  auto slideVertically = [&](int facingWhenDown) {
    if (player.Y % CellPixels < Half && CanMoveUp(state, slot)) { --player.Y; facing = FacingUp; }
    if (player.Y % CellPixels > Half && CanMoveDown(state, slot)) { ++player.Y; facing = facingWhenDown; }
  };

  for (int repeat = 0; repeat < player.Speed; ++repeat) {
    if (word & InputUp) {
      // When the way is blocked, the slide happens only if the cell ahead of the player's middle
      // is passable, so that just a corner is in the way. Against a wall the player stands still.
      if (CanMoveUp(state, slot)) { --player.Y; facing = FacingUp; }
      else if (const Cell c = CentreCell(state, slot); Passable(area, c.Column, c.Row - 1)) slideSideways();
    }
    if (word & InputDown) {
      if (CanMoveDown(state, slot)) { ++player.Y; facing = FacingDown; }
      else if (const Cell c = CentreCell(state, slot); Passable(area, c.Column, c.Row + 1)) slideSideways();
    }
    if (word & InputRight) {
      if (CanMoveRight(state, slot)) { ++player.X; facing = FacingRight; }
      else if (const Cell c = CentreCell(state, slot); Passable(area, c.Column + 1, c.Row)) slideVertically(FacingDown);
    }
    if (word & InputLeft) {
      if (CanMoveLeft(state, slot)) { --player.X; facing = FacingLeft; }
      // Sliding down while walking left keeps the left-facing picture.
      else if (const Cell c = CentreCell(state, slot); Passable(area, c.Column - 1, c.Row)) slideVertically(FacingLeft);
    }
  }
  // The picture depends on the position alone and changes every 10 pixels: X 60, Y 55, facing
  // right gives 115 % 30 / 10 = 2, plus 6, frame 8.
  player.Frame = static_cast<uint8_t>((player.X + player.Y) % 30 / 10 + 3 * facing);
}

void PlayersTimerStep(GameState& state, GameHooks& hooks) {
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    PlayerSlot& player = state.Players[slot];
    if (!player.InUse) continue;
    if (player.Cooldown > 0) --player.Cooldown;
    if (player.Frame == FirstAppearingFrame) {
      // The first frame lasts a single step, so the cue plays once per appearance.
      PlayCue(state, hooks, Cue::Appear);
      ++player.Frame;
    } else if (player.Frame > FirstAppearingFrame && player.Frame < LastAppearingFrame) {
      ++player.Frame;
    } else if (player.Frame == LastAppearingFrame) {
      // Frame 1 is a walking picture facing down, which ends the sequence.
      player.Frame = 1;
      // Bonuses go at the end of the appearing sequence, not at the death itself. Fuse is left
      // alone here, unlike in GiveStartingPowers.
      if (state.Settings.ResetBonusesOnDeath) {
        player.Range = StartRange;
        player.BombsLeft = StartBombs;
        player.Speed = StartSpeed;
      }
    }
  }
}

void ApplyPlayerMoves(GameState& state, GameHooks& hooks, const MsgPlayerMoves& moves) {
  for (int i = 0; i < moves.Count; ++i) {
    const PlayerMoveEntry& entry = moves.Entries[i];
    PlayerSlot& player = state.Players[entry.Slot];
    player.X = entry.X;
    player.Y = entry.Y;
    player.Frame = entry.Frame;
    // The cues are read off the frame values, so appearing and dying need no message of their own.
    if (entry.Frame == FirstAppearingFrame) PlayCue(state, hooks, Cue::Appear);
    if (entry.Frame == DeadFrame) PlayCue(state, hooks, Cue::Die);
  }
}

}  // namespace detonia
