/*
 * Keeps the bomb slots from laying to removal and works out what a blast does. On the host,
 * PlaceBomb fills a slot, TimerBomb counts its fuse down, ExplodeBomb sends four arms through
 * BlastCell, and RemoveBomb frees the slot some steps later. Clients follow through the Apply
 * functions and never count fuses themselves. Bombs also leave marks in the block layer on the
 * host, which must be set and cleared in matching pairs.
 */
#include "game/bombs.h"

#include "game/area_map.h"
#include "game/cues.h"
#include "game/flag_carriers.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/scores.h"
#include "game/send.h"

namespace detonia {

Cell BombCell(const BombSlot& bomb) {
  // Pixels count from 0 and cells from 1, so an X of 2 * CellPixels lies in column 3.
  return {bomb.X / CellPixels + 1, bomb.Y / CellPixels + 1};
}

namespace {

// The bomb marks exist only on the host and are written straight into the block layer: no
// message. The cell is repainted, since a bomb hides the bonus under it.
void ReplaceMark(GameState& state, const Cell& cell, uint8_t from, uint8_t to) {
  if (!IsStoredCell(BlockLayer, cell.Column, cell.Row)) return;
  uint8_t& code = CellRef(state.Area, BlockLayer, cell.Column, cell.Row);
  // Acts only on the expected code, so callers can try the floor pair and the mine pair in turn
  // and at most one takes effect.
  if (code != from) return;
  code = to;
  MarkGroundCell(state, cell.Column, cell.Row);
}

bool BombLiesAt(const GameState& state, int column, int row) {
  for (int bomb = 1; bomb <= BombSlotCount; ++bomb) {
    const BombSlot& b = state.Bombs[bomb];
    if (b.InUse && b.X == (column - 1) * CellPixels && b.Y == (row - 1) * CellPixels) return true;
  }
  return false;
}

bool Between(int code, int low, int high) { return code >= low && code <= high; }

}  // namespace

int FreeBombSlot(const GameState& state) {
  for (int bomb = 1; bomb <= BombSlotCount; ++bomb)
    if (!state.Bombs[bomb].InUse) return bomb;
  // Slots are numbered from 1, which leaves 0 free to mean none.
  return 0;
}

void PlaceBomb(GameState& state, GameHooks& hooks, int32_t x, int32_t y, uint8_t owner,
               uint8_t range, int32_t fuse) {
  const int slot = FreeBombSlot(state);
  if (slot == 0) return;
  PlayCue(state, hooks, Cue::Put);
  BombSlot& bomb = state.Bombs[slot];
  bomb.InUse = true;
  bomb.X = x;
  bomb.Y = y;
  bomb.Owner = owner;
  bomb.Range = range;
  bomb.Fuse = fuse;
  // The owner's BombsLeft is not changed here, though RemoveBomb raises it on the host.
  if (!state.HostRole) return;
  const Cell cell = BombCell(bomb);
  ReplaceMark(state, cell, BlockFree, BlockBombOnFloor);
  ReplaceMark(state, cell, BlockMine, BlockBombOnMine);
  SendToAll(state, hooks, MsgBombPlaced{static_cast<uint8_t>(slot), x, y, range});
}

void ApplyBombPlaced(GameState& state, GameHooks& hooks, const MsgBombPlaced& message) {
  if (message.Bomb < 1 || message.Bomb > BombSlotCount) return;
  PlayCue(state, hooks, Cue::Put);
  BombSlot& bomb = state.Bombs[message.Bomb];
  bomb.InUse = true;
  bomb.X = message.X;
  bomb.Y = message.Y;
  bomb.Range = static_cast<uint8_t>(message.Range);
  // The message carries no fuse, so this value stands until ApplyBombStage replaces it with the
  // host's count.
  bomb.Fuse = ClientBombFuse;
}

void RemoveBomb(GameState& state, GameHooks& hooks, int slot) {
  if (slot < 1 || slot > BombSlotCount) return;
  BombSlot& bomb = state.Bombs[slot];
  bomb.InUse = false;
  if (!state.HostRole) return;
  // The owner's slot gets the bomb back, whoever holds that slot now.
  if (bomb.Owner >= 1 && bomb.Owner <= PlayerSlotCount) ++state.Players[bomb.Owner].BombsLeft;
  const Cell cell = BombCell(bomb);
  // Undoes whichever mark PlaceBomb set, so a mine is a mine again after the bomb has gone.
  ReplaceMark(state, cell, BlockBombOnFloor, BlockFree);
  ReplaceMark(state, cell, BlockBombOnMine, BlockMine);
  SendToAll(state, hooks, MsgBombRemoved{slot});
}

bool BlastCell(GameState& state, GameHooks& hooks, int column, int row) {
  const Cell cell{column, row};
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    PlayerSlot& player = state.Players[slot];
    // Only the cell under the player's centre counts, not others its picture may overlap. Dead
    // players are skipped, so crossing blasts count a death once.
    if (!player.InUse || !IsAliveFrame(player.Frame) || !(CentreCell(state, slot) == cell)) continue;
    PlayCue(state, hooks, Cue::Die);
    // Counted for the victim's own team: this is a tally of deaths suffered.
    ++state.Scores[player.Team].Kills;
    UpdateScores(state, hooks);
    player.Frame = DeadFrame;
    for (int team = 1; team <= TeamCount; ++team)
      if (state.FlagCarrier[team] == slot) DropFlag(state, hooks, team);
  }

  for (int slot = 1; slot <= BombSlotCount; ++slot) {
    BombSlot& bomb = state.Bombs[slot];
    // Bombs already at FuseExplode or below are left alone, or the exploding bomb would restart
    // itself from its own centre cell. A bomb in a higher slot than the exploding one is still
    // ahead in TimerBomb's loop and loses its first count in the same pass; one in a lower slot
    // waits for the next.
    if (bomb.InUse && BombCell(bomb) == cell && bomb.Fuse > FuseExplode) bomb.Fuse = TriggeredFuse;
  }

  if (!IsStoredCell(BlockLayer, column, row)) return false;
  // Reads the cell afresh for each test, because the steps below change it. Damaged must be tested
  // before finished; the other way round, one blast would take a finished building straight to a
  // ruin.
  auto code = [&] { return CellValue(state.Area, BlockLayer, column, row); };
  bool endsArm = false;
  // One step per blast: a finished building only becomes damaged.
  if (Between(code(), 2, 100) || Between(code(), BlockBuildingStage1, BlockBuildingStage3)) {
    SetCell(state, hooks, BlockLayer, column, row, BlockFree);
    endsArm = true;
  }
  if (code() == BlockDamagedBuilding) {
    SetCell(state, hooks, BlockLayer, column, row, BlockBuildingRuin);
    endsArm = true;
  }
  if (code() == BlockFinishedBuilding) {
    SetCell(state, hooks, BlockLayer, column, row, BlockDamagedBuilding);
    endsArm = true;
  }
  if (Between(code(), 100, 199)) endsArm = true;
  if (code() == BlockBombOnFloor && BombLiesAt(state, column, row)) endsArm = true;
  return endsArm;
}

void ExplodeBomb(GameState& state, GameHooks& hooks, int slot) {
  const BombSlot& bomb = state.Bombs[slot];
  const Cell centre = BombCell(bomb);
  const int range = bomb.Range;
  // The result is ignored, since the bomb's own mark can report an end here and the arms must
  // still start.
  BlastCell(state, hooks, centre.Column, centre.Row);
  const int width = state.Area.Width;
  const int height = state.Area.Height;
  constexpr int Arms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};  // right, left, down, up
  for (const auto& arm : Arms) {
    for (int step = 1; step <= range; ++step) {
      const int column = centre.Column + arm[0] * step;
      const int row = centre.Row + arm[1] * step;
      if (column < 1 || column > width || row < 1 || row > height) break;
      // The cell that stops an arm has itself been hit: with range 3 and a breakable block at step
      // 2, steps 1 and 2 are blasted and step 3 is not.
      if (BlastCell(state, hooks, column, row)) break;
    }
  }
}

void TimerBomb(GameState& state, GameHooks& hooks) {
  state.BombTicks = 0;
  state.FlagPhase = static_cast<uint8_t>((state.FlagPhase + 1) % 3);
  if (state.HostRole) PlayersTimerStep(state, hooks);
  for (int slot = 1; slot <= BombSlotCount; ++slot) {
    BombSlot& bomb = state.Bombs[slot];
    if (!bomb.InUse) continue;
    if (state.HostRole) {
      --bomb.Fuse;
      if (bomb.Fuse >= 1 && bomb.Fuse <= FuseExplode)
        SendToAll(state, hooks, MsgBombStage{slot, static_cast<uint8_t>(bomb.Fuse)});
      // The blast happens once, when the count reaches FuseExplode. The slot then stays in use,
      // with its stages sent to clients, until the fuse reaches 0 and RemoveBomb runs.
      if (bomb.Fuse == FuseExplode) {
        PlayCue(state, hooks, Cue::Boom);
        ExplodeBomb(state, hooks, slot);
      }
      if (bomb.Fuse == 0) RemoveBomb(state, hooks, slot);
    }
    bomb.Phase = static_cast<uint8_t>((bomb.Phase + 1) % 4);
  }
}

void ApplyBombStage(GameState& state, GameHooks& hooks, const MsgBombStage& message) {
  state.Bombs[message.Bomb].Fuse = message.Fuse;
  // The host sends stages from FuseExplode downwards, so this value comes first and the boom is
  // played once per bomb.
  if (message.Fuse == FuseExplode) PlayCue(state, hooks, Cue::Boom);
}

}  // namespace detonia
