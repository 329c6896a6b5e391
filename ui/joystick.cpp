#include "ui/joystick.h"

#include <SDL.h>

#include <algorithm>

namespace detonia {

namespace {
constexpr int16_t DeadZone = 12000;

constexpr std::pair<SDL_GameControllerButton, PadButton> ControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right},
};

PadReading ReadPad(SDL_GameController* pad) {
  PadReading reading;
  for (const auto& [sdl, button] : ControllerButtons)
    if (SDL_GameControllerGetButton(pad, sdl)) reading.Buttons[static_cast<size_t>(button)] = true;
  reading.LeftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  reading.LeftY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  reading.LeftTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  reading.RightTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  return reading;
}

JoystickReading ReadJoystick(SDL_Joystick* joystick) {
  JoystickReading reading;
  if (SDL_JoystickNumAxes(joystick) >= 2) {
    reading.AxisX = SDL_JoystickGetAxis(joystick, 0);
    reading.AxisY = SDL_JoystickGetAxis(joystick, 1);
  }
  if (SDL_JoystickNumHats(joystick) >= 1) reading.Hat = SDL_JoystickGetHat(joystick, 0);
  const int buttons = SDL_JoystickNumButtons(joystick);
  for (int b = 0; b < buttons; ++b) reading.Buttons.push_back(SDL_JoystickGetButton(joystick, b) != 0);
  return reading;
}

}  // namespace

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
  ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ready_) return;
  // Polled every tick; nothing needs SDL's event queue.
  SDL_JoystickEventState(SDL_IGNORE);
  SDL_GameControllerEventState(SDL_IGNORE);
  Update();
}

Joysticks::~Joysticks() {
  for (Device& device : open_) Close(device);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Joysticks::Close(Device& device) {
  if (device.Controller) {
    SDL_GameControllerClose(device.Controller);
  } else if (device.Joystick) {
    SDL_JoystickClose(device.Joystick);
  }
  device = Device{};
}

// Closes what went away, opens what came, and gives new pads to players without one.
void Joysticks::Update() {
  SDL_GameControllerUpdate();  // also notices devices plugged in or pulled out
  std::vector<int32_t> present;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) present.push_back(SDL_JoystickGetDeviceInstanceID(i));
  for (Device& device : open_) {
    const bool gone = std::find(present.begin(), present.end(), device.Id) == present.end() ||
                      !SDL_JoystickGetAttached(device.Joystick);
    if (gone) Close(device);
  }
  std::erase_if(open_, [](const Device& device) { return device.Joystick == nullptr; });
  std::erase_if(failed_, [&](int32_t id) { return std::find(present.begin(), present.end(), id) == present.end(); });

  for (int i = 0; i < static_cast<int>(present.size()); ++i) {
    const int32_t id = present[i];
    const bool known = failed_.count(id) ||
                       std::any_of(open_.begin(), open_.end(), [&](const Device& d) { return d.Id == id; });
    if (known || id < 0) continue;
    Device device{id, nullptr, nullptr};
    if (SDL_IsGameController(i)) {
      device.Controller = SDL_GameControllerOpen(i);
      if (device.Controller) device.Joystick = SDL_GameControllerGetJoystick(device.Controller);
    } else {
      device.Joystick = SDL_JoystickOpen(i);
    }
    if (device.Joystick) {
      open_.push_back(device);
    } else {
      if (device.Controller) SDL_GameControllerClose(device.Controller);
      failed_.insert(id);
    }
  }

  std::vector<int32_t> pads;
  for (const Device& device : open_)
    if (device.Controller) pads.push_back(device.Id);
  slots_ = AssignPadSlots(slots_, pads);
}

const Joysticks::Device* Joysticks::PadOf(int player) const {
  const int32_t id = slots_[player - 1];
  for (const Device& device : open_)
    if (device.Controller && device.Id == id) return &device;
  return nullptr;
}

PadButtons Joysticks::PadHeld(int player) const {
  const Device* pad = PadOf(player);
  return pad ? HeldPadButtons(ReadPad(pad->Controller)) : PadButtons();
}

LogicalInputs Joysticks::Read(const KeyAssignment& assignment) {
  LogicalInputs inputs;
  if (!ready_) return inputs;
  Update();
  for (const Device& device : open_)
    if (!device.Controller) inputs |= LogicalInputsFromJoystick(ReadJoystick(device.Joystick));
  for (int player = 1; player <= AssignedPlayers; ++player)
    inputs |= InputsForPad(assignment, player, PadHeld(player));
  return inputs;
}

PadStatus Joysticks::Pads() {
  PadStatus status;
  if (!ready_) return status;
  Update();
  for (int player = 1; player <= AssignedPlayers; ++player) {
    const Device* pad = PadOf(player);
    if (!pad) continue;
    const char* name = SDL_GameControllerName(pad->Controller);
    status.Names[player - 1] = name && *name ? name : "Gamepad";
    status.Held[player - 1] = PadHeld(player);
  }
  return status;
}

}  // namespace detonia
