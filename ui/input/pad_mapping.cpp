/*
 * Turns one pad reading into held buttons and decides which pad belongs to which player. Both
 * functions work only on their arguments and keep no state.
 */
#include "ui/input/pad_mapping.h"

#include <algorithm>

namespace detonia {
namespace {

// The same dead zone as a plain joystick's stick.
constexpr int16_t StickDeadZone = 12000;
constexpr int16_t TriggerPressed = 16384;

// Only ever switches a button on, so a centred stick does not cancel a held d-pad direction.
void Set(PadButtons& buttons, PadButton button, bool on) {
  if (on) buttons[static_cast<size_t>(button)] = true;
}

}  // namespace

PadButtons HeldPadButtons(const PadReading& reading) {
  PadButtons held = reading.Buttons;
  held[static_cast<size_t>(PadButton::None)] = false;
  Set(held, PadButton::Up, reading.LeftY < -StickDeadZone);
  Set(held, PadButton::Down, reading.LeftY > StickDeadZone);
  Set(held, PadButton::Left, reading.LeftX < -StickDeadZone);
  Set(held, PadButton::Right, reading.LeftX > StickDeadZone);
  Set(held, PadButton::LeftTrigger, reading.LeftTrigger >= TriggerPressed);
  Set(held, PadButton::RightTrigger, reading.RightTrigger >= TriggerPressed);
  return held;
}

PadSlots AssignPadSlots(const PadSlots& current, const std::vector<int32_t>& connected) {
  auto present = [&](int32_t id) { return std::find(connected.begin(), connected.end(), id) != connected.end(); };
  // Slots of vanished pads are freed first, so a newcomer can take one in the same call: {5, 7}
  // with 7 and 9 connected becomes {9, 7}.
  PadSlots slots = current;
  for (int32_t& slot : slots)
    if (slot != NoPad && !present(slot)) slot = NoPad;
  for (int32_t id : connected) {
    if (id == NoPad || std::find(slots.begin(), slots.end(), id) != slots.end()) continue;
    const auto free = std::find(slots.begin(), slots.end(), NoPad);
    if (free == slots.end()) break;
    *free = id;
  }
  return slots;
}

}  // namespace detonia
