/*
 * Turns key events into the logical inputs of one tick. Handle names the physical key behind each
 * event and keeps it in held_ until its release, while tapped_ notes each counted press; Sample
 * joins the two and clears the taps. ReleaseAll forgets both, for when releases can no longer be
 * expected.
 */
#include "ui/keyboard.h"

#include <algorithm>

namespace detonia {

PhysicalKey PhysicalKeyOf(int key, bool keypad) {
  if (keypad) {
    switch (key) {
      case Qt::Key_Up: return {Qt::Key_8, true};
      case Qt::Key_Down: return {Qt::Key_2, true};
      case Qt::Key_Right: return {Qt::Key_6, true};
      case Qt::Key_Left: return {Qt::Key_4, true};
      case Qt::Key_Home: return {Qt::Key_7, true};
      case Qt::Key_PageUp: return {Qt::Key_9, true};
      default: break;
    }
  }
  return {key, keypad};
}

// The same arrow feeds different inputs by its place: Up gives LogicalUp on the main block, but on
// the keypad it becomes Key_8 and gives button 10. A keypad key without a case ends at -1 and does
// not fall through to the main block.
int LogicalInputForKey(int key, bool keypad) {
  if (keypad) {
    switch (PhysicalKeyOf(key, true).Key) {
      case Qt::Key_8: return LogicalButton(10);
      case Qt::Key_2: return LogicalButton(11);
      case Qt::Key_6: return LogicalButton(12);
      case Qt::Key_4: return LogicalButton(13);
      case Qt::Key_7: return LogicalButton(14);
      case Qt::Key_9: return LogicalButton(15);
      case Qt::Key_Enter: return LogicalButton(2);
      default: return -1;
    }
  }
  switch (key) {
    case Qt::Key_K: case Qt::Key_Up: return LogicalUp;
    case Qt::Key_J: case Qt::Key_Down: return LogicalDown;
    case Qt::Key_H: case Qt::Key_Left: return LogicalLeft;
    case Qt::Key_L: case Qt::Key_Right: return LogicalRight;
    case Qt::Key_Space: return LogicalButton(1);
    case Qt::Key_Return: case Qt::Key_Enter: return LogicalButton(2);
    case Qt::Key_S: return LogicalButton(10);
    case Qt::Key_X: return LogicalButton(11);
    case Qt::Key_C: return LogicalButton(12);
    case Qt::Key_Z: return LogicalButton(13);
    case Qt::Key_Q: return LogicalButton(14);
    case Qt::Key_A: return LogicalButton(15);
    case Qt::Key_Tab: return LogicalButton(NamesButton);
    default: return -1;
  }
}

bool KeyboardState::Handle(const QKeyEvent& event) {
  const bool press = event.type() == QEvent::KeyPress;
  // Menu shortcuts keep their keys; a release always counts, so no key stays held.
  if (press && (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) return false;
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  const int input = LogicalInputForKey(event.key(), keypad);
  if (input < 0) return false;
  // Key repeat sends releases and presses of a key that is still down.
  if (event.isAutoRepeat()) return true;
  const PhysicalKey key = PhysicalKeyOf(event.key(), keypad);
  const auto found = std::find(held_.begin(), held_.end(), key);
  if (!press) {
    // A release may find nothing held, after ReleaseAll for example; it is still taken as the
    // game's key.
    if (found != held_.end()) held_.erase(found);
    return true;
  }
  if (found == held_.end()) held_.push_back(key);
  tapped_[input] = true;
  return true;
}

void KeyboardState::ReleaseAll() {
  held_.clear();
  tapped_.reset();
}

LogicalInputs KeyboardState::Sample() {
  LogicalInputs inputs = tapped_;
  // The index cannot be -1, since Handle stores a key just after finding its input, and naming a
  // keypad digit again leaves it unchanged.
  for (const PhysicalKey& key : held_) inputs[LogicalInputForKey(key.Key, key.Keypad)] = true;
  tapped_.reset();
  return inputs;
}

}  // namespace detonia
