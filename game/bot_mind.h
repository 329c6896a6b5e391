// A computer player's level and what its mind keeps between ticks: the plain records the game
// state holds for it, apart from the thinking (bot_brain.h).
#pragma once

#include <cstdint>

#include "game/constants.h"

namespace detonia {

enum class BotLevel : uint8_t { Random = 0, Easy = 1, Normal = 2, Hard = 3 };

// How far ahead of its clock a mind looks at most (a bomb noticed late, a goal kept), and how
// many ticks the random walker holds a choice at most.
inline constexpr uint32_t MindLooksAhead = 12;
inline constexpr int32_t WalkerHoldsAtMost = 30;

// What a computer player remembers between ticks: plain values only, so it sits in a fixed
// table of the game state and copies with it.
struct BotMind {
  uint16_t Held = 0;     // the random walker's word
  uint16_t Ticks = 0;    // how much longer the random walker gives it
  uint32_t Clock = 0;    // ticks thought so far
  // Per bomb slot: the cell the bomb was first seen in (column * 32 + row, 0 none) and the
  // clock from which it is noticed; slower levels notice a new bomb late.
  uint16_t BombCell[BombSlotCount + 1] = {};
  uint32_t BombNoticed[BombSlotCount + 1] = {};
  uint8_t GoalColumn = 0;  // where it is heading, kept for a while on slower levels
  uint8_t GoalRow = 0;
  uint32_t GoalUntil = 0;
  uint8_t Role = 0;        // 1: stays near its own base (flags on, a team of three or more)
};

}  // namespace detonia
