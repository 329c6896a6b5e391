#include "ui/keyboard.h"

namespace detonia {

int LogicalInputForKey(int key, bool keypad) {
  if (keypad) {
    switch (key) {
      case Qt::Key_8: case Qt::Key_Up: return LogicalButton(10);
      case Qt::Key_2: case Qt::Key_Down: return LogicalButton(11);
      case Qt::Key_6: case Qt::Key_Right: return LogicalButton(12);
      case Qt::Key_4: case Qt::Key_Left: return LogicalButton(13);
      case Qt::Key_7: case Qt::Key_Home: return LogicalButton(14);
      case Qt::Key_9: case Qt::Key_PageUp: return LogicalButton(15);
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
  const int input = LogicalInputForKey(event.key(), event.modifiers() & Qt::KeypadModifier);
  if (input < 0) return false;
  if (!event.isAutoRepeat()) held_[input] = press;
  return true;
}

}  // namespace detonia
