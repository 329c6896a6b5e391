/*
 * Reads game controllers and plain joysticks through SDL and merges them into logical inputs. Read
 * and Pads both start with Update, which matches the open devices to those attached, refreshes the
 * player slots and collects queued presses. Read combines these presses with the current state and
 * then clears them, while Pads leaves them for the next Read. Controllers act through the
 * assignment of the player whose slot they hold; plain joysticks feed fixed inputs.
 */
#include "ui/joystick.h"

#include <SDL.h>

#include <algorithm>

namespace detonia {

namespace {
constexpr int16_t DeadZone = 12000;

// The triggers have no entry because SDL reports them as axes; HeldPadButtons turns them into
// buttons.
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

// What the pad holds, and the buttons pressed since the last reading (`taps`, bit n for SDL's
// button n) as if still held, so a press and release between two ticks still counts once.
PadReading ReadPad(SDL_GameController* pad, uint32_t taps = 0) {
  PadReading reading;
  for (const auto& [sdl, button] : ControllerButtons)
    if (SDL_GameControllerGetButton(pad, sdl) || (taps >> sdl & 1)) reading.Buttons[static_cast<size_t>(button)] = true;
  reading.LeftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  reading.LeftY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  reading.LeftTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  reading.RightTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  return reading;
}

JoystickReading ReadJoystick(SDL_Joystick* joystick, uint32_t taps) {
  JoystickReading reading;
  if (SDL_JoystickNumAxes(joystick) >= 2) {
    reading.AxisX = SDL_JoystickGetAxis(joystick, 0);
    reading.AxisY = SDL_JoystickGetAxis(joystick, 1);
  }
  if (SDL_JoystickNumHats(joystick) >= 1) reading.Hat = SDL_JoystickGetHat(joystick, 0);
  const int buttons = SDL_JoystickNumButtons(joystick);
  // Shifting a 32-bit value by 32 or more is undefined, so buttons from index 32 up count only by
  // their current state.
  for (int b = 0; b < buttons; ++b)
    reading.Buttons.push_back(SDL_JoystickGetButton(joystick, b) != 0 || (b < 32 && (taps >> b & 1)));
  return reading;
}

}  // namespace

LogicalInputs LogicalInputsFromJoystick(const JoystickReading& reading) {
  LogicalInputs inputs;
  // SDL's vertical axis grows downwards, so up is negative: -12001 counts and -12000 does not.
  inputs[LogicalUp] = reading.AxisY < -DeadZone || (reading.Hat & SDL_HAT_UP);
  inputs[LogicalDown] = reading.AxisY > DeadZone || (reading.Hat & SDL_HAT_DOWN);
  inputs[LogicalLeft] = reading.AxisX < -DeadZone || (reading.Hat & SDL_HAT_LEFT);
  inputs[LogicalRight] = reading.AxisX > DeadZone || (reading.Hat & SDL_HAT_RIGHT);
  // Joystick buttons count from 0 and logical ones from 1, so index 0 feeds LogicalButton(1) and
  // index 31 feeds LogicalButton(32).
  for (size_t i = 0; i < reading.Buttons.size() && i < 32; ++i)
    if (reading.Buttons[i]) inputs[LogicalButton(static_cast<int>(i) + 1)] = true;
  return inputs;
}

Joysticks::Joysticks() {
  // Hints must be set before the subsystem starts. With its own signal handlers SDL would turn an
  // interrupt into a quit event, which TakeInPresses would discard with the rest of the queue.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // When this fails, Read and Pads return empty results without touching SDL's devices.
  ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ready_) return;
  // Polled every tick; the queue only tells of the button presses in between.
  SDL_JoystickEventState(SDL_ENABLE);
  SDL_GameControllerEventState(SDL_ENABLE);
  Update();
}

Joysticks::~Joysticks() {
  // Devices must be closed while the subsystem is still running.
  for (Device& device : open_) Close(device);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Joysticks::Close(Device& device) {
  // A controller's Joystick pointer belongs to the controller, so exactly one of the two is
  // closed. The reset leaves a null Joystick, the mark by which Update removes the entry.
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
  // SDL's device index shifts as devices come and go, while the instance id stays with a device
  // until it is unplugged. Position i in this list pairs the two: opening needs the index,
  // everything else the id.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) present.push_back(SDL_JoystickGetDeviceInstanceID(i));
  for (Device& device : open_) {
    const bool gone = std::find(present.begin(), present.end(), device.Id) == present.end() ||
                      !SDL_JoystickGetAttached(device.Joystick);
    if (gone) Close(device);
  }
  std::erase_if(open_, [](const Device& device) { return device.Joystick == nullptr; });
  // An id that failed to open is not tried again while it stays attached; a replugged device gets
  // a new id and a new attempt.
  std::erase_if(failed_, [&](int32_t id) { return std::find(present.begin(), present.end(), id) == present.end(); });

  for (int i = 0; i < static_cast<int>(present.size()); ++i) {
    const int32_t id = present[i];
    const bool known = failed_.count(id) ||
                       std::any_of(open_.begin(), open_.end(), [&](const Device& d) { return d.Id == id; });
    // SDL returns a negative id when the index is no longer valid.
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
  // Runs after the closing and opening above, so a slot never keeps the id of a pad that was just
  // closed. New pads fill free slots in the order they were opened.
  slots_ = AssignPadSlots(slots_, pads);
  TakeInPresses();
}

// Keeps the button presses SDL has queued, by device: a pad's as controller buttons, a plain
// joystick's as its own. Nothing else of the queue is wanted, so it is emptied.
void Joysticks::TakeInPresses() {
  SDL_Event event;
  // The range covers every event type numbered between the two, including button releases and
  // controller axis motion, so the check in the loop is needed.
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYBUTTONDOWN, SDL_CONTROLLERBUTTONDOWN) > 0) {
    const bool controller = event.type == SDL_CONTROLLERBUTTONDOWN;
    if (!controller && event.type != SDL_JOYBUTTONDOWN) continue;
    const int32_t id = controller ? event.cbutton.which : event.jbutton.which;
    const int button = controller ? event.cbutton.button : event.jbutton.button;
    const auto device = std::find_if(open_.begin(), open_.end(), [&](const Device& d) { return d.Id == id; });
    // A controller's press is also queued as a raw joystick press with its own numbering. Only the
    // kind that fits the way the device was opened is kept, so no wrong bit is set. Buttons from
    // 32 up have no bit in the mask.
    if (device == open_.end() || (device->Controller != nullptr) != controller || button >= 32) continue;
    // Button 3 sets bit 3, the value 8. Several taps of one button before the next Read merge into
    // one.
    presses_[id] |= uint32_t(1) << button;
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Expects player 1 or 2. A slot with NoPad matches nothing, since devices with negative ids are
// not opened. The pointer goes into open_ and must not be kept across an Update.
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
    if (!device.Controller) inputs |= LogicalInputsFromJoystick(ReadJoystick(device.Joystick, presses_[device.Id]));
  for (int player = 1; player <= AssignedPlayers; ++player)
    if (const Device* pad = PadOf(player))
      inputs |= InputsForPad(assignment, player, HeldPadButtons(ReadPad(pad->Controller, presses_[pad->Id])));
  // Clearing after all devices are read makes a tap count in one Read only. Presses of a pad
  // without a player are dropped too, so they do not fire later when it gets a slot.
  presses_.clear();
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
    // SDL may have no name for a controller and return null, which must not reach the string.
    status.Names[player - 1] = name && *name ? name : "Gamepad";
    status.Held[player - 1] = PadHeld(player);
  }
  return status;
}

}  // namespace detonia
