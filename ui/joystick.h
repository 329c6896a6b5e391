// Joysticks and gamepads through SDL2: the stick or d-pad gives the four directions, button n
// the logical button n. Devices may come and go while the game runs.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/input_map.h"

struct _SDL_Joystick;

namespace detonia {

// One device's state as SDL reports it: axes -32768..32767, hat bits, buttons from 0.
struct JoystickReading {
  int16_t AxisX = 0;
  int16_t AxisY = 0;
  uint8_t Hat = 0;  // SDL_HAT_UP 1, RIGHT 2, DOWN 4, LEFT 8
  std::vector<bool> Buttons;
};
LogicalInputs LogicalInputsFromJoystick(const JoystickReading& reading);

class Joysticks {
 public:
  Joysticks();
  ~Joysticks();
  Joysticks(const Joysticks&) = delete;
  Joysticks& operator=(const Joysticks&) = delete;

  // Takes in plugged and unplugged devices and returns what all of them hold now.
  LogicalInputs Read();

 private:
  void Reopen();
  bool ready_ = false;
  std::vector<_SDL_Joystick*> open_;
};

}  // namespace detonia
