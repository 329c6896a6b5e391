// Walking times over the cells for a computer player: how soon a walker at a pixel position
// can have its centre cell in each cell, by which first step, and where it may stay unharmed.
#pragma once

#include <array>
#include <cstdint>

#include "game/constants.h"

namespace detonia {

struct GameState;
struct DangerMap;
struct AreaMap;
struct PlannedBomb;

// The four directions in the order the brain tries them, with their input bits.
struct Direction {
  int Column;
  int Row;
  uint16_t Bit;
};
inline constexpr Direction Directions[4] = {
    {0, -1, InputUp}, {0, 1, InputDown}, {1, 0, InputRight}, {-1, 0, InputLeft}};

// The key a walker at (x, y) presses to head in direction d: d itself, except exactly half a
// cell off the grid against a corner, where the game does not slide and it steps sideways.
uint16_t HeadingWord(const AreaMap& area, int x, int y, int d);
// One tick of the game's movement for a walker holding `word` (its four can-move tests and
// slides), on the area's blocks as they are.
void WalkTick(const AreaMap& area, int& x, int& y, int speed, uint16_t word);

struct PathRequest {
  int X = 0;  // the walker's top-left pixel
  int Y = 0;
  int Speed = StartSpeed;
  const DangerMap* Danger = nullptr;  // none: every cell is safe
  int Slack = 2;        // moves added on both sides of a stay when checking blasts
  // Bombs about to be laid: no one walks into their cells once they lie.
  const PlannedBomb* Closing = nullptr;
  int ClosingCount = 0;
  int StartMove = 0;      // the walker sets off this many moves from now
  int MaxMoves = 200;   // cells farther off are left unreached
  bool StopAtSafe = false;  // the search ends at the nearest cell where it may stay
};

struct PathMap {
  static constexpr int Unreached = -1;
  int StartColumn = 0;
  int StartRow = 0;
  // Moves until the centre cell enters the cell (0 for the start cell), or Unreached.
  std::array<std::array<int16_t, MaxAreaSize + 2>, MaxAreaSize + 2> Moves{};
  // Index into Directions of the first step toward the cell; 255 for the start cell.
  std::array<std::array<uint8_t, MaxAreaSize + 2>, MaxAreaSize + 2> First{};
  // The walker may stay in the cell from its arrival on without being blasted.
  std::array<std::array<bool, MaxAreaSize + 2>, MaxAreaSize + 2> SafeStay{};
  int Reached = 0;

  bool IsReached(int column, int row) const { return Moves[column][row] != Unreached; }
};

// Earliest arrivals through passable cells, never passing a cell while it is blasted.
void PlanPaths(const GameState& state, const PathRequest& request, PathMap& out);

// Whether the walker can reach some cell where it stays unharmed.
bool HasSafeStay(const PathMap& paths, const GameState& state);

}  // namespace detonia
