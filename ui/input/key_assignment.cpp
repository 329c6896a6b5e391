/*
 * Keeps the default table of keys and pad buttons and turns physical input into logical inputs
 * through a KeyAssignment. A key, or a set of held pad buttons, is compared with the bindings, and
 * each match switches on the bit that LogicalInputOf gives for that player and action, so several
 * matches add up. ConflictingCells searches the same table for keys and buttons bound more than
 * once. Players count from 1, while the arrays behind them start at 0.
 */
#include "ui/input/key_assignment.h"

#include <QtCore/qnamespace.h>

namespace detonia {
namespace {

// The loops below visit only the actions listed here, so a new KeyAction needs an entry here as
// well as in the tables indexed by it.
constexpr KeyAction AllActions[] = {KeyAction::Up,    KeyAction::Down,      KeyAction::Left,
                                    KeyAction::Right, KeyAction::ActionOne, KeyAction::ActionTwo};

PhysicalKey Main(int key) { return {key, false}; }
PhysicalKey Pad(int key) { return {key, true}; }

}  // namespace

ActionBindings DefaultBindings(int player, KeyAction action) {
  // Rows are picked by the numeric value of KeyAction and must stay in the order of the enum.
  static const ActionBindings One[KeyActionCount] = {
      {{Main(Qt::Key_K), Main(Qt::Key_Up)}, PadButton::Up},
      {{Main(Qt::Key_J), Main(Qt::Key_Down)}, PadButton::Down},
      {{Main(Qt::Key_H), Main(Qt::Key_Left)}, PadButton::Left},
      {{Main(Qt::Key_L), Main(Qt::Key_Right)}, PadButton::Right},
      {{Main(Qt::Key_Space), PhysicalKey{}}, PadButton::A},
      {{Main(Qt::Key_Return), PhysicalKey{}}, PadButton::B},
  };
  static const ActionBindings Two[KeyActionCount] = {
      {{Pad(Qt::Key_8), Main(Qt::Key_S)}, PadButton::Up},
      {{Pad(Qt::Key_2), Main(Qt::Key_X)}, PadButton::Down},
      {{Pad(Qt::Key_4), Main(Qt::Key_Z)}, PadButton::Left},
      {{Pad(Qt::Key_6), Main(Qt::Key_C)}, PadButton::Right},
      {{Pad(Qt::Key_7), Main(Qt::Key_Q)}, PadButton::A},
      {{Pad(Qt::Key_9), Main(Qt::Key_A)}, PadButton::B},
  };
  return (player == 1 ? One : Two)[static_cast<int>(action)];
}

KeyAssignment DefaultKeyAssignment() {
  KeyAssignment assignment;
  for (int player = 1; player <= AssignedPlayers; ++player)
    for (KeyAction action : AllActions) assignment.At(player, action) = DefaultBindings(player, action);
  return assignment;
}

int LogicalInputOf(int player, KeyAction action) {
  // Player one: the four directions and buttons 1 and 2; player two: buttons 10 to 15, right
  // before left.
  static constexpr int One[KeyActionCount] = {LogicalUp,    LogicalDown,      LogicalLeft,
                                              LogicalRight, LogicalButton(1), LogicalButton(2)};
  // Left is index 2 and gives button 13, Right is index 3 and gives button 12; sorting the numbers
  // would swap the two directions.
  static constexpr int Two[KeyActionCount] = {LogicalButton(10), LogicalButton(11), LogicalButton(13),
                                              LogicalButton(12), LogicalButton(14), LogicalButton(15)};
  return (player == 1 ? One : Two)[static_cast<int>(action)];
}

LogicalInputs InputsForKey(const KeyAssignment& assignment, PhysicalKey key) {
  LogicalInputs inputs;
  // Unused key columns hold the empty key, as in the default row for Space, so an empty key would
  // otherwise match them and switch their actions on.
  if (key.Empty()) return inputs;
  if (key == PhysicalKey{Qt::Key_Tab, false}) inputs[LogicalButton(NamesButton)] = true;
  for (int player = 1; player <= AssignedPlayers; ++player)
    for (KeyAction action : AllActions)
      for (const PhysicalKey& bound : assignment.At(player, action).Keys)
        if (bound == key) inputs[LogicalInputOf(player, action)] = true;
  return inputs;
}

LogicalInputs InputsForPad(const KeyAssignment& assignment, int player, const PadButtons& held) {
  LogicalInputs inputs;
  for (KeyAction action : AllActions) {
    const PadButton button = assignment.At(player, action).Pad;
    if (button != PadButton::None && Held(held, button)) inputs[LogicalInputOf(player, action)] = true;
  }
  return inputs;
}

std::vector<BindingCell> ConflictingCells(const KeyAssignment& assignment) {
  std::vector<BindingCell> cells;
  for (int player = 1; player <= AssignedPlayers; ++player) {
    for (KeyAction action : AllActions) {
      const ActionBindings& own = assignment.At(player, action);
      for (int column = 0; column < KeysPerAction; ++column) {
        const PhysicalKey key = own.Keys[column];
        if (key.Empty()) continue;
        // The count includes the cell itself, so 1 means unique. Both players share one keyboard,
        // hence the search through all rows; a key entered twice for one action also counts 2.
        int uses = 0;
        for (const auto& row : assignment.Actions)
          for (const ActionBindings& other : row)
            for (const PhysicalKey& k : other.Keys) uses += k == key;
        if (uses > 1) cells.push_back({player, action, column});
      }
      if (own.Pad == PadButton::None) continue;
      int uses = 0;
      for (KeyAction other : AllActions) uses += assignment.At(player, other).Pad == own.Pad;
      if (uses > 1) cells.push_back({player, action, PadColumn});
    }
  }
  return cells;
}

}  // namespace detonia
