// The keyboard's part of the logical inputs, from the window's key events.
#pragma once

#include <QKeyEvent>
#include <vector>

#include "ui/input/input_map.h"
#include "ui/input/key_assignment.h"

namespace detonia {

// The logical input a key feeds under the default assignment, or -1. Keypad keys count as
// keypad keys whether Num Lock is on (digits) or off (arrows, Home, Page Up).
int LogicalInputForKey(int key, bool keypad);

// Each physical key is followed on its own; a logical input is on while any of its keys is
// held. A press also counts until the next sample, so a tap shorter than a tick is not lost.
class KeyboardState {
 public:
  // Forgets the keys held under the old assignment: they need a new press.
  void SetAssignment(const KeyAssignment& assignment) {
    assignment_ = assignment;
    ReleaseAll();
  }
  const KeyAssignment& Assignment() const { return assignment_; }
  // Follows a key press or release; true when the key is one of the game's.
  bool Handle(const QKeyEvent& event);
  void ReleaseAll();
  // The logical inputs held now or pressed since the last sample.
  LogicalInputs Sample();

 private:
  KeyAssignment assignment_ = DefaultKeyAssignment();
  std::vector<PhysicalKey> held_;
  LogicalInputs tapped_;
};

}  // namespace detonia
