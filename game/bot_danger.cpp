/*
 * Foretells which cells bombs will blast, and in which bomb step, by running the fuses down on a
 * copy of the blocks. ReckonDanger clears the map and sets FirstMove before it builds BombPlay,
 * whose constructor reads that value to time the planned bombs. Run then sets one bit per blasted
 * cell and step in Blasts, which BlastBetween and NextBlast turn back into move counts.
 */
#include "game/bot_danger.h"

#include <algorithm>
#include <bit>

#include "game/area_map.h"
#include "game/game_state.h"

namespace detonia {

// Each pass clears the lowest set bit, so only steps with a blast are looked at. With steps 5
// ticks apart and FirstMove 1, bits 0 and 2 mean moves 1 and 11, and asking for 2..10 gives false.
bool DangerMap::BlastBetween(int column, int row, int from, int to) const {
  const uint32_t bits = Blasts[column][row];
  if (bits == 0 || to < from) return false;
  for (uint32_t rest = bits; rest != 0; rest &= rest - 1) {
    const int move = MoveOfStep(std::countr_zero(rest));
    if (move >= from && move <= to) return true;
  }
  return false;
}

// Bits come out lowest first, so the first move that is late enough is also the earliest.
int DangerMap::NextBlast(int column, int row, int from) const {
  for (uint32_t rest = Blasts[column][row]; rest != 0; rest &= rest - 1) {
    const int move = MoveOfStep(std::countr_zero(rest));
    if (move >= from) return move;
  }
  return -1;
}

namespace {

struct SimBomb {
  bool InUse = false;
  int Column = 0;
  int Row = 0;
  int Range = 0;
  int Fuse = 0;
  int FirstStep = 0;  // the first step that counts this bomb down
};

// The bomb step played forward without players: the same order, the same block rules.
class BombPlay {
 public:
  BombPlay(const GameState& state, const DangerOptions& options, DangerMap& out)
      : area_(state.Area), chains_(options.Chains), out_(out) {
    width_ = AreaColumns(area_);
    height_ = AreaRows(area_);
    for (int c = 1; c <= width_; ++c)
      for (int r = 1; r <= height_; ++r) blocks_[c][r] = CellValue(area_, BlockLayer, c, r);
    for (int slot = 1; slot <= BombSlotCount; ++slot) {
      const BombSlot& bomb = state.Bombs[slot];
      if (!bomb.InUse || (options.Unseen && options.Unseen[slot])) continue;
      Add(slot, bomb.X / CellPixels + 1, bomb.Y / CellPixels + 1, bomb.Range, bomb.Fuse, 0);
    }
    for (int i = 0; i < options.PlannedCount; ++i) {
      // Laid in the player step of the tick after `Delay` more moves, so the first bomb step
      // to count it down is the first one at or after move Delay + 1.
      const PlannedBomb& planned = options.Planned[i];
      if (bombAt_[planned.Column][planned.Row] != 0) continue;
      // With steps 5 ticks apart and FirstMove 2, a Delay of 4 gives a wait of 3, rounded up to
      // step 1 at move 7; step 0 at move 2 would come before the bomb is laid.
      const int wait = std::max(0, planned.Delay) + 1 - out_.FirstMove;
      const int firstStep = wait <= 0 ? 0 : (wait + BombStepTicks - 1) / BombStepTicks;
      Add(planned.Slot, planned.Column, planned.Row, planned.Range, planned.Fuse, firstStep);
    }
  }

  void Run() {
    // Slots in ascending order, as the bomb step walks them.
    int order[BombSlotCount];
    int count = 0;
    for (int slot = 1; slot <= BombSlotCount; ++slot)
      if (bombs_[slot].InUse) order[count++] = slot;
    for (int step = 0; step < DangerMap::Steps && live_ > 0; ++step) {
      for (int i = 0; i < count; ++i) {
        const int slot = order[i];
        SimBomb& bomb = bombs_[slot];
        if (!bomb.InUse || step < bomb.FirstStep) continue;
        --bomb.Fuse;
        if (bomb.Fuse == FuseExplode) Explode(bomb, step);
        if (bomb.Fuse <= 0) Remove(slot);
      }
    }
  }

 private:
  void Add(int slot, int column, int row, int range, int fuse, int firstStep) {
    // A bomb with a bad or taken slot, or a cell outside the area, is silently left out. Lying
    // bombs are added first, so they keep their slot against a planned one.
    if (slot < 1 || slot > BombSlotCount || bombs_[slot].InUse || !IsInsideArea(area_, column, row)) return;
    bombs_[slot] = {true, column, row, range, fuse, firstStep};
    bombAt_[column][row] = static_cast<uint8_t>(slot);
    ++live_;
  }

  void Remove(int slot) {
    SimBomb& bomb = bombs_[slot];
    bomb.InUse = false;
    --live_;
    // A bomb added later in the same cell may have taken over this entry, which must then stay.
    if (bombAt_[bomb.Column][bomb.Row] == slot) bombAt_[bomb.Column][bomb.Row] = 0;
    uint8_t& code = blocks_[bomb.Column][bomb.Row];
    if (code == BlockBombOnFloor) code = BlockFree;
    else if (code == BlockBombOnMine) code = BlockMine;
  }

  void Explode(const SimBomb& bomb, int step) {
    Blast(bomb.Column, bomb.Row, step);
    constexpr int Arms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& arm : Arms) {
      for (int j = 1; j <= bomb.Range; ++j) {
        const int c = bomb.Column + arm[0] * j;
        const int r = bomb.Row + arm[1] * j;
        if (c < 1 || c > width_ || r < 1 || r > height_) break;
        if (Blast(c, r, step)) break;
      }
    }
  }

  // Marks the cell before looking at its block, so whatever stops the arm is itself blasted; the
  // result says whether the arm ends here. Block changes count at once, also for bombs exploding
  // later in the same step.
  bool Blast(int c, int r, int step) {
    out_.Blasts[c][r] |= uint32_t{1} << step;
    // A bomb still to be laid is not there yet.
    int lying = bombAt_[c][r];
    if (lying != 0 && bombs_[lying].FirstStep > step) lying = 0;
    // A caught bomb with a higher slot than the exploding one is still counted down in this step,
    // one with a lower slot not before the next.
    if (chains_ && lying != 0 && bombs_[lying].Fuse > FuseExplode) bombs_[lying].Fuse = TriggeredFuse;
    uint8_t& code = blocks_[c][r];
    bool ends = false;
    if ((code >= 2 && code <= 100) || (code >= BlockBuildingStage1 && code <= BlockBuildingStage3)) {
      code = BlockFree;
      ends = true;
    }
    // Tested before the finished building: the other way round, one blast would turn a finished
    // building straight into a ruin.
    if (code == BlockDamagedBuilding) { code = BlockBuildingRuin; ends = true; }
    if (code == BlockFinishedBuilding) { code = BlockDamagedBuilding; ends = true; }
    if (code >= 100 && code <= 199) ends = true;
    if (lying != 0) ends = true;
    return ends;
  }

  const AreaMap& area_;
  bool chains_;
  DangerMap& out_;
  int width_ = 0;
  int height_ = 0;
  int live_ = 0;
  uint8_t blocks_[MaxAreaSize + 1][MaxAreaSize + 1] = {};
  uint8_t bombAt_[MaxAreaSize + 1][MaxAreaSize + 1] = {};
  SimBomb bombs_[BombSlotCount + 1] = {};
};

}  // namespace

void ReckonDanger(const GameState& state, const DangerOptions& options, DangerMap& out) {
  for (auto& column : out.Blasts) column.fill(0);
  // The tick whose bomb step comes next: BombTicks reaches BombStepTicks in it.
  const int ticksToStep = std::max(1, BombStepTicks - state.BombTicks);
  out.FirstMove = ticksToStep - 1;
  BombPlay play(state, options, out);
  play.Run();
}

}  // namespace detonia
