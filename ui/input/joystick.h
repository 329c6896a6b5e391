// Joysticks and gamepads through SDL2. A device SDL knows as a game controller (its built-in
// mapping database, or one's own through SDL_GAMECONTROLLERCONFIG or
// SDL_GAMECONTROLLERCONFIG_FILE) is a pad: the first drives player one, the second player two,
// through the pad column of the key assignment. Any other joystick feeds the logical inputs
// directly: its stick or hat the four directions, button n the logical button n. Devices may
// come and go while the game runs.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/input/input_map.h"
#include "ui/input/key_assignment.h"
#include "ui/input/pad_mapping.h"

struct _SDL_Joystick;
struct _SDL_GameController;

namespace detonia {

struct SdlLibrary;

// One plain joystick's state as SDL reports it: axes -32768..32767, hat bits, buttons from 0.
struct JoystickReading {
  int16_t AxisX = 0;
  int16_t AxisY = 0;
  uint8_t Hat = 0;  // SDL_HAT_UP 1, RIGHT 2, DOWN 4, LEFT 8
  std::vector<bool> Buttons;
};
LogicalInputs LogicalInputsFromJoystick(const JoystickReading& reading);

// The pads by player, for the keys dialog: a name (empty: no pad) and what it holds.
struct PadStatus {
  std::array<std::string, AssignedPlayers> Names;
  std::array<PadButtons, AssignedPlayers> Held;
};

class Joysticks {
 public:
  // Waits for SDL to be opened.
  Joysticks();
  // Null while SDL is still being opened or another of its subsystems being started: a window
  // asks again on its next tick rather than wait.
  static std::unique_ptr<Joysticks> StartWithoutWaiting();
  ~Joysticks();
  Joysticks(const Joysticks&) = delete;
  Joysticks& operator=(const Joysticks&) = delete;

  // Takes in plugged and unplugged devices and returns what all of them hold now, a button
  // pressed and let go since the last Read counting as held.
  LogicalInputs Read(const KeyAssignment& assignment);
  PadStatus Pads();

 private:
  struct Device {
    int32_t Id = 0;
    _SDL_Joystick* Joystick = nullptr;
    _SDL_GameController* Controller = nullptr;  // set for a pad
  };
  struct Unstarted {};
  explicit Joysticks(Unstarted);
  void Start();  // with the subsystems' lock held
  void Update();
  void TakeInPresses();
  void Close(Device& device);
  PadButtons PadHeld(int player) const;
  const Device* PadOf(int player) const;

  const SdlLibrary* sdl_ = nullptr;
  bool ready_ = false;
  std::vector<Device> open_;
  std::set<int32_t> failed_;  // devices that would not open; not tried again
  PadSlots slots_{NoPad, NoPad};
  std::map<int32_t, uint32_t> presses_;  // buttons pressed since the last Read, by device
};

}  // namespace detonia
