/*
 * Polls SDL for joysticks and pads and merges them into one set of logical inputs. Read and Pads
 * both begin with Update, which brings the open devices in line with what is plugged in, gives
 * pads to players and collects queued button presses in presses_. Read uses those presses and
 * clears them, while Pads leaves them for the next Read. When SDL is absent or its subsystem did
 * not start, ready_ stays false and both return empty results.
 */
#include "ui/input/joystick.h"

#include <algorithm>

#include "ui/sdl_library.h"

namespace detonia {

namespace {
// A stick must pass about 37% of its travel to count as a direction; a value of exactly 12000
// still counts as centred.
constexpr int16_t DeadZone = 12000;

// SDL's button numbers index the bits of `taps`, PadButton's values index PadReading's buttons;
// this table is the link between the two.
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
PadReading ReadPad(const SdlLibrary& library, SDL_GameController* pad, uint32_t taps = 0) {
  PadReading reading;
  for (const auto& [sdl, button] : ControllerButtons)
    if (library.SDL_GameControllerGetButton(pad, sdl) || (taps >> sdl & 1)) reading.Buttons[static_cast<size_t>(button)] = true;
  reading.LeftX = library.SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  reading.LeftY = library.SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  reading.LeftTrigger = library.SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  reading.RightTrigger = library.SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  return reading;
}

// With fewer than two axes the stick reads as centred, and with no hat the hat stays 0. Only the
// first two axes and the first hat are looked at.
JoystickReading ReadJoystick(const SdlLibrary& library, SDL_Joystick* joystick, uint32_t taps) {
  JoystickReading reading;
  if (library.SDL_JoystickNumAxes(joystick) >= 2) {
    reading.AxisX = library.SDL_JoystickGetAxis(joystick, 0);
    reading.AxisY = library.SDL_JoystickGetAxis(joystick, 1);
  }
  if (library.SDL_JoystickNumHats(joystick) >= 1) reading.Hat = library.SDL_JoystickGetHat(joystick, 0);
  const int buttons = library.SDL_JoystickNumButtons(joystick);
  // The mask holds 32 presses, and shifting it by 32 or more would be undefined, so later buttons
  // count only while really held.
  for (int b = 0; b < buttons; ++b)
    reading.Buttons.push_back(library.SDL_JoystickGetButton(joystick, b) != 0 || (b < 32 && (taps >> b & 1)));
  return reading;
}

}  // namespace

LogicalInputs LogicalInputsFromJoystick(const JoystickReading& reading) {
  LogicalInputs inputs;
  // SDL's Y axis is negative upwards. Stick and hat are combined, and a diagonal sets two
  // directions: hat value 3 is up and right.
  inputs[LogicalUp] = reading.AxisY < -DeadZone || (reading.Hat & SDL_HAT_UP);
  inputs[LogicalDown] = reading.AxisY > DeadZone || (reading.Hat & SDL_HAT_DOWN);
  inputs[LogicalLeft] = reading.AxisX < -DeadZone || (reading.Hat & SDL_HAT_LEFT);
  inputs[LogicalRight] = reading.AxisX > DeadZone || (reading.Hat & SDL_HAT_RIGHT);
  // Index 0 is button 1, logical input 4; index 31 is button 32, input 35, the last bit of the
  // set. Buttons beyond that have no place in it.
  for (size_t i = 0; i < reading.Buttons.size() && i < 32; ++i)
    if (reading.Buttons[i]) inputs[LogicalButton(static_cast<int>(i) + 1)] = true;
  return inputs;
}

Joysticks::Joysticks() : sdl_(Sdl()) {
  if (!sdl_) return;
  std::lock_guard lock(SdlSubsystems());
  Start();
}

// Leaves sdl_ null and ready_ false, so StartWithoutWaiting can make the object first and start it
// under the lock it already holds.
Joysticks::Joysticks(Unstarted) {}

std::unique_ptr<Joysticks> Joysticks::StartWithoutWaiting() {
  // Checked before Sdl() is called, as that call could wait for the loading to end.
  if (!SdlLoadingDone()) return nullptr;
  std::unique_lock lock(SdlSubsystems(), std::try_to_lock);
  if (!lock) return nullptr;
  std::unique_ptr<Joysticks> joysticks(new Joysticks(Unstarted{}));
  joysticks->sdl_ = Sdl();
  // If SDL could not be loaded the caller still gets an object, one that reads nothing; null is
  // kept for "ask again later".
  if (joysticks->sdl_) joysticks->Start();
  return joysticks;
}

void Joysticks::Start() {
  // The hints must come before the subsystem starts. Without the first, SDL may install handlers
  // for interrupt and terminate signals; without the second, it drops joystick input while no SDL
  // window has the focus.
  sdl_->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl_->SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ready_ = sdl_->SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ready_) return;
  // Polled every tick; the queue only tells of the button presses in between.
  sdl_->SDL_JoystickEventState(SDL_ENABLE);
  sdl_->SDL_GameControllerEventState(SDL_ENABLE);
  Update();
}

Joysticks::~Joysticks() {
  // Devices are closed before their subsystem is shut down. When ready_ is false nothing was ever
  // opened, so this loop does not touch sdl_.
  for (Device& device : open_) Close(device);
  if (!ready_) return;
  std::lock_guard lock(SdlSubsystems());
  sdl_->SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Joysticks::Close(Device& device) {
  // A pad's Joystick belongs to its Controller and goes with it, so only one of the two is closed.
  // The reset leaves Joystick null, which Update takes as the mark to erase the entry.
  if (device.Controller) {
    sdl_->SDL_GameControllerClose(device.Controller);
  } else if (device.Joystick) {
    sdl_->SDL_JoystickClose(device.Joystick);
  }
  device = Device{};
}

// Closes what went away, opens what came, and gives new pads to players without one.
void Joysticks::Update() {
  sdl_->SDL_GameControllerUpdate();  // also notices devices plugged in or pulled out
  // Position i is SDL's device index, needed for opening, but it shifts as devices come and go.
  // The instance id stays with a device while it is plugged in, so everything kept between calls
  // uses the id.
  std::vector<int32_t> present;
  for (int i = 0; i < sdl_->SDL_NumJoysticks(); ++i) present.push_back(sdl_->SDL_JoystickGetDeviceInstanceID(i));
  for (Device& device : open_) {
    const bool gone = std::find(present.begin(), present.end(), device.Id) == present.end() ||
                      !sdl_->SDL_JoystickGetAttached(device.Joystick);
    if (gone) Close(device);
  }
  std::erase_if(open_, [](const Device& device) { return device.Joystick == nullptr; });
  std::erase_if(failed_, [&](int32_t id) { return std::find(present.begin(), present.end(), id) == present.end(); });

  for (int i = 0; i < static_cast<int>(present.size()); ++i) {
    const int32_t id = present[i];
    const bool known = failed_.count(id) ||
                       std::any_of(open_.begin(), open_.end(), [&](const Device& d) { return d.Id == id; });
    // A negative id is SDL's answer for an index that is no longer valid.
    if (known || id < 0) continue;
    Device device{id, nullptr, nullptr};
    if (sdl_->SDL_IsGameController(i)) {
      device.Controller = sdl_->SDL_GameControllerOpen(i);
      if (device.Controller) device.Joystick = sdl_->SDL_GameControllerGetJoystick(device.Controller);
    } else {
      device.Joystick = sdl_->SDL_JoystickOpen(i);
    }
    if (device.Joystick) {
      open_.push_back(device);
    } else {
      // Reached with a Controller only when the pad opened but gave no joystick; it is released
      // here because the entry is not kept.
      if (device.Controller) sdl_->SDL_GameControllerClose(device.Controller);
      failed_.insert(id);
    }
  }

  std::vector<int32_t> pads;
  for (const Device& device : open_)
    if (device.Controller) pads.push_back(device.Id);
  // Runs after closing and opening, so the slots are worked out from the pads open now, together
  // with who held which before.
  slots_ = AssignPadSlots(slots_, pads);
  // Comes last because presses are matched against open_, which must be up to date.
  TakeInPresses();
}

// Keeps the button presses SDL has queued, by device: a pad's as controller buttons, a plain
// joystick's as its own. Nothing else of the queue is wanted, so it is emptied.
void Joysticks::TakeInPresses() {
  SDL_Event event;
  while (sdl_->SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYBUTTONDOWN, SDL_CONTROLLERBUTTONDOWN) > 0) {
    const bool controller = event.type == SDL_CONTROLLERBUTTONDOWN;
    // The range between the two event types also takes in others, such as button releases, which
    // are skipped here.
    if (!controller && event.type != SDL_JOYBUTTONDOWN) continue;
    const int32_t id = controller ? event.cbutton.which : event.jbutton.which;
    const int button = controller ? event.cbutton.button : event.jbutton.button;
    const auto device = std::find_if(open_.begin(), open_.end(), [&](const Device& d) { return d.Id == id; });
    // A pad sends each press both as a joystick and as a controller event, with different
    // numbering; only the controller one is kept for it. Button 32 and up would not fit the mask.
    if (device == open_.end() || (device->Controller != nullptr) != controller || button >= 32) continue;
    presses_[id] |= uint32_t(1) << button;
  }
  sdl_->SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Players count from 1, slots from 0. Null when the player's slot matches no open pad.
const Joysticks::Device* Joysticks::PadOf(int player) const {
  const int32_t id = slots_[player - 1];
  for (const Device& device : open_)
    if (device.Controller && device.Id == id) return &device;
  return nullptr;
}

PadButtons Joysticks::PadHeld(int player) const {
  const Device* pad = PadOf(player);
  // No taps are passed, so this shows only what is down at this moment.
  return pad ? HeldPadButtons(ReadPad(*sdl_, pad->Controller)) : PadButtons();
}

LogicalInputs Joysticks::Read(const KeyAssignment& assignment) {
  LogicalInputs inputs;
  if (!ready_) return inputs;
  Update();
  // Pads are left out here, since they go through the key assignment below. Indexing presses_ adds
  // an empty mask for a device with no presses, which is harmless as the map is cleared
  // afterwards.
  for (const Device& device : open_)
    if (!device.Controller) inputs |= LogicalInputsFromJoystick(ReadJoystick(*sdl_, device.Joystick, presses_[device.Id]));
  for (int player = 1; player <= AssignedPlayers; ++player)
    if (const Device* pad = PadOf(player))
      inputs |= InputsForPad(assignment, player, HeldPadButtons(ReadPad(*sdl_, pad->Controller, presses_[pad->Id])));
  // Cleared only after every device was read, so a short press counts in one Read and not in the
  // next.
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
    const char* name = sdl_->SDL_GameControllerName(pad->Controller);
    status.Names[player - 1] = name && *name ? name : "Gamepad";
    status.Held[player - 1] = PadHeld(player);
  }
  return status;
}

}  // namespace detonia
