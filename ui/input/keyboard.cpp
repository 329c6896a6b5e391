#include "ui/input/keyboard.h"

#include <algorithm>

namespace detonia {

int LogicalInputForKey(int key, bool keypad) {
  static const KeyAssignment defaults = DefaultKeyAssignment();
  const LogicalInputs inputs = InputsForKey(defaults, PhysicalKeyOf(key, keypad));
  for (int input = 0; input < LogicalInputCount; ++input)
    if (inputs[input]) return input;
  return -1;
}

bool KeyboardState::Handle(const QKeyEvent& event) {
  const bool press = event.type() == QEvent::KeyPress;
  // Menu shortcuts keep their keys; a release always counts, so no key stays held.
  if (press && (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) return false;
  const PhysicalKey key = PhysicalKeyOf(event.key(), event.modifiers() & Qt::KeypadModifier);
  const LogicalInputs inputs = InputsForKey(assignment_, key);
  if (inputs.none()) return false;
  // Key repeat sends releases and presses of a key that is still down.
  if (event.isAutoRepeat()) return true;
  const auto found = std::find(held_.begin(), held_.end(), key);
  if (!press) {
    if (found != held_.end()) held_.erase(found);
    return true;
  }
  if (found == held_.end()) held_.push_back(key);
  tapped_ |= inputs;
  return true;
}

void KeyboardState::ReleaseAll() {
  held_.clear();
  tapped_.reset();
}

LogicalInputs KeyboardState::Sample() {
  LogicalInputs inputs = tapped_;
  for (const PhysicalKey& key : held_) inputs |= InputsForKey(assignment_, key);
  tapped_.reset();
  return inputs;
}

}  // namespace detonia
