#include "ui/joystick.h"

#include <SDL.h>

namespace detonia {

namespace {
constexpr int16_t DeadZone = 12000;
}

LogicalInputs LogicalInputsFromJoystick(const JoystickReading& reading) {
  LogicalInputs inputs;
  inputs[LogicalUp] = reading.AxisY < -DeadZone || (reading.Hat & SDL_HAT_UP);
  inputs[LogicalDown] = reading.AxisY > DeadZone || (reading.Hat & SDL_HAT_DOWN);
  inputs[LogicalLeft] = reading.AxisX < -DeadZone || (reading.Hat & SDL_HAT_LEFT);
  inputs[LogicalRight] = reading.AxisX > DeadZone || (reading.Hat & SDL_HAT_RIGHT);
  for (size_t i = 0; i < reading.Buttons.size() && i < 32; ++i)
    if (reading.Buttons[i]) inputs[LogicalButton(static_cast<int>(i) + 1)] = true;
  return inputs;
}

Joysticks::Joysticks() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ready_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  if (!ready_) return;
  // Polled every tick; nothing needs SDL's event queue.
  SDL_JoystickEventState(SDL_IGNORE);
  Reopen();
}

Joysticks::~Joysticks() {
  for (SDL_Joystick* joystick : open_) SDL_JoystickClose(joystick);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void Joysticks::Reopen() {
  for (SDL_Joystick* joystick : open_) SDL_JoystickClose(joystick);
  open_.clear();
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_Joystick* joystick = SDL_JoystickOpen(i)) open_.push_back(joystick);
}

LogicalInputs Joysticks::Read() {
  LogicalInputs inputs;
  if (!ready_) return inputs;
  SDL_JoystickUpdate();  // also notices devices plugged in or pulled out
  bool changed = static_cast<size_t>(SDL_NumJoysticks()) != open_.size();
  for (SDL_Joystick* joystick : open_) changed = changed || !SDL_JoystickGetAttached(joystick);
  if (changed) Reopen();
  for (SDL_Joystick* joystick : open_) {
    if (!SDL_JoystickGetAttached(joystick)) continue;
    JoystickReading reading;
    if (SDL_JoystickNumAxes(joystick) >= 2) {
      reading.AxisX = SDL_JoystickGetAxis(joystick, 0);
      reading.AxisY = SDL_JoystickGetAxis(joystick, 1);
    }
    if (SDL_JoystickNumHats(joystick) >= 1) reading.Hat = SDL_JoystickGetHat(joystick, 0);
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < buttons; ++b) reading.Buttons.push_back(SDL_JoystickGetButton(joystick, b) != 0);
    inputs |= LogicalInputsFromJoystick(reading);
  }
  return inputs;
}

}  // namespace detonia
