// The 36 logical inputs (up, down, left, right, buttons 1 to 32) that the keyboard and a
// joystick feed, and the input words the two local players read from them.
#pragma once

#include <bitset>
#include <cstdint>

#include "game/records.h"

namespace detonia {

inline constexpr int LogicalInputCount = 36;
using LogicalInputs = std::bitset<LogicalInputCount>;

enum LogicalDirection { LogicalUp = 0, LogicalDown = 1, LogicalLeft = 2, LogicalRight = 3 };
// Button n (1..32) is logical input n + 3.
constexpr int LogicalButton(int button) { return button + 3; }
inline constexpr int NamesButton = 32;  // Tab: shows the players' names while held

// Player one: the directions and buttons 1 and 2; player two: buttons 10 to 15.
uint16_t KeyWordFromLogicalInputs(const LogicalInputs& inputs, int localPlayer);
// Both local players' words, as a tick takes them.
LocalKeys LocalKeysFromLogicalInputs(const LogicalInputs& inputs);
inline bool NamesHeld(const LogicalInputs& inputs) { return inputs[LogicalButton(NamesButton)]; }

}  // namespace detonia
