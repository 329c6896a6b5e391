// Which keys and pad buttons drive the six actions of player one and player two. The game
// starts with the default table and takes the player's own from the keys file; the keyboard
// and the pads read their logical inputs through it. Tab (the names) is not part of it.
#pragma once

#include <array>
#include <vector>

#include "ui/input/input_map.h"
#include "ui/input/key_names.h"

namespace detonia {

enum class KeyAction { Up, Down, Left, Right, ActionOne, ActionTwo };
inline constexpr int KeyActionCount = 6;
inline constexpr int KeysPerAction = 2;
inline constexpr int AssignedPlayers = 2;

// Up to two keys and one button of the player's own pad.
struct ActionBindings {
  std::array<PhysicalKey, KeysPerAction> Keys{};
  PadButton Pad = PadButton::None;
  bool operator==(const ActionBindings&) const = default;
};

struct KeyAssignment {
  // [player - 1][action]
  std::array<std::array<ActionBindings, KeyActionCount>, AssignedPlayers> Actions{};

  ActionBindings& At(int player, KeyAction action) { return Actions[player - 1][static_cast<int>(action)]; }
  const ActionBindings& At(int player, KeyAction action) const {
    return Actions[player - 1][static_cast<int>(action)];
  }
  bool operator==(const KeyAssignment&) const = default;
};

// Player one K/Up, J/Down, H/Left, L/Right, Space, Enter; player two keypad 8/S, 2/X, 4/Z,
// 6/C, keypad 7/Q, keypad 9/A. Either pad walks with its d-pad or left stick and acts with A
// and B.
ActionBindings DefaultBindings(int player, KeyAction action);
KeyAssignment DefaultKeyAssignment();

// The logical input an action of a local player (1 or 2) feeds.
int LogicalInputOf(int player, KeyAction action);

// Every logical input the key feeds under the assignment; Tab always feeds the names.
LogicalInputs InputsForKey(const KeyAssignment& assignment, PhysicalKey key);
// What the buttons held on a player's own pad feed.
LogicalInputs InputsForPad(const KeyAssignment& assignment, int player, const PadButtons& held);

// One cell of the table: a key column (0, 1) or the pad column (2).
inline constexpr int PadColumn = KeysPerAction;
struct BindingCell {
  int Player = 1;
  KeyAction Action = KeyAction::Up;
  int Column = 0;
  bool operator==(const BindingCell&) const = default;
};
// Cells whose key is in another cell too, or whose pad button is on another action of the
// same player (each player has a pad of his own).
std::vector<BindingCell> ConflictingCells(const KeyAssignment& assignment);

}  // namespace detonia
