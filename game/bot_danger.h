// The computer players' foresight of blasts: which cells the lying bombs will blast and when,
// worked out by playing the bomb step forward on a private copy of the block layer.
#pragma once

#include <array>
#include <cstdint>

#include "game/constants.h"

namespace detonia {

struct GameState;

// A bomb a computer player thinks of laying: it lies from the end of the coming tick, or
// `Delay` moves later (laid by the word given that many ticks from now).
struct PlannedBomb {
  int Column = 0;
  int Row = 0;
  int Range = 0;
  int Fuse = 0;
  int Slot = 0;  // the bomb slot it would take (the order of a bomb step)
  int Delay = 0;
};

// Times are counted in moves from now: the blast at move m kills a player whose centre cell
// is the blasted cell after m more movements, i.e. in the bomb step of the tick m + 1.
struct DangerMap {
  static constexpr int Steps = 32;  // bomb steps looked at (160 ticks)
  int FirstMove = 0;                // move count of the first bomb step from now
  std::array<std::array<uint32_t, MaxAreaSize + 2>, MaxAreaSize + 2> Blasts{};  // bit n: step n

  int MoveOfStep(int step) const { return FirstMove + step * BombStepTicks; }
  // Whether a blast reaches the cell at a move count in from..to (both included).
  bool BlastBetween(int column, int row, int from, int to) const;
  bool Blasted(int column, int row) const { return Blasts[column][row] != 0; }
  // The first move count at or after `from` at which the cell is blasted, or -1.
  int NextBlast(int column, int row, int from) const;
};

struct DangerOptions {
  bool Chains = true;             // bombs caught in a blast go off early
  const uint8_t* Unseen = nullptr;  // per bomb slot 1..80: nonzero when not yet noticed
  const PlannedBomb* Planned = nullptr;  // bombs thought of, laid in the coming tick
  int PlannedCount = 0;
};

void ReckonDanger(const GameState& state, const DangerOptions& options, DangerMap& out);

}  // namespace detonia
