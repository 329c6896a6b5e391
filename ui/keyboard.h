// The keyboard's part of the logical inputs, from the window's key events.
#pragma once

#include <QKeyEvent>

#include "ui/input_map.h"

namespace detonia {

// The logical input a key feeds, or -1. Keypad keys count as keypad keys whether Num Lock
// is on (digits) or off (arrows, Home, Page Up).
int LogicalInputForKey(int key, bool keypad);

class KeyboardState {
 public:
  // Follows a key press or release; true when the key is one of the game's.
  bool Handle(const QKeyEvent& event);
  void ReleaseAll() { held_.reset(); }
  const LogicalInputs& Held() const { return held_; }

 private:
  LogicalInputs held_;
};

}  // namespace detonia
