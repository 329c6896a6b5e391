// The keyboard's part of the logical inputs, from the window's key events.
#pragma once

#include <QKeyEvent>
#include <vector>

#include "ui/input_map.h"

namespace detonia {

// The logical input a key feeds, or -1. Keypad keys count as keypad keys whether Num Lock
// is on (digits) or off (arrows, Home, Page Up).
int LogicalInputForKey(int key, bool keypad);

// One key of the keyboard. A keypad key is named by its digit, so that it stays the same key
// when Num Lock or Shift changes between its press and its release.
struct PhysicalKey {
  int Key = 0;
  bool Keypad = false;
  bool operator==(const PhysicalKey&) const = default;
};
PhysicalKey PhysicalKeyOf(int key, bool keypad);

// Each physical key is followed on its own; a logical input is on while any of its keys is
// held. A press also counts until the next sample, so a tap shorter than a tick is not lost.
class KeyboardState {
 public:
  // Follows a key press or release; true when the key is one of the game's.
  bool Handle(const QKeyEvent& event);
  void ReleaseAll();
  // The logical inputs held now or pressed since the last sample.
  LogicalInputs Sample();

 private:
  std::vector<PhysicalKey> held_;
  LogicalInputs tapped_;
};

}  // namespace detonia
