// Game controllers as the game reads them, without SDL: a reading of one pad, the buttons it
// holds, and which pad drives which local player.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/input/key_names.h"

namespace detonia {

// One pad under SDL's controller mapping: the buttons and d-pad, the left stick
// (-32768..32767, y grows downwards) and the triggers (0..32767).
struct PadReading {
  PadButtons Buttons;
  int16_t LeftX = 0;
  int16_t LeftY = 0;
  int16_t LeftTrigger = 0;
  int16_t RightTrigger = 0;
};

// The buttons held, with the left stick past its dead zone as the d-pad and a trigger
// pressed past half as a button.
PadButtons HeldPadButtons(const PadReading& reading);

// Pads by player: an id per local player, NoPad where none. A pad keeps its player while it
// stays connected; a new pad takes the first player without one, in the order given.
inline constexpr int32_t NoPad = -1;
using PadSlots = std::array<int32_t, 2>;
PadSlots AssignPadSlots(const PadSlots& current, const std::vector<int32_t>& connected);

}  // namespace detonia
