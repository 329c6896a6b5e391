/*
 * Checks the way from pad and joystick readings to the game's logical inputs, in two layers. The
 * PadMapping tables feed plain values to HeldPadButtons, InputsForPad and AssignPadSlots, so they
 * need no device. The VirtualPads tests send the same rules through Joysticks: a test attaches a
 * virtual SDL device, sets its buttons and axes through its own handle, and compares what Read
 * returns. Results are compared as whole sets, so an input too many fails just as a missing one
 * does.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ui/input/joystick.h"
#include "ui/input/key_assignment.h"
#include "ui/input/pad_mapping.h"

namespace detonia {
namespace {

// The enum value is the bit index, so B::None has a bit as well, which the "none bit" case below
// needs. An empty list gives the empty set and a repeated button changes nothing.
PadButtons Buttons(std::initializer_list<PadButton> buttons) {
  PadButtons set;
  for (PadButton b : buttons) set[static_cast<size_t>(b)] = true;
  return set;
}

LogicalInputs Only(std::initializer_list<int> inputs) {
  LogicalInputs set;
  for (int input : inputs) set[input] = true;
  return set;
}

TEST(PadMapping, TheLeftStickIsTheDpadAndTriggersAreButtons) {
  using B = PadButton;
  struct Case {
    const char* What;
    // In the order the rows fill it: held buttons, stick x, stick y, then the two triggers.
    // Negative x is left and negative y is up. The limits are tight on both sides: 12000 is still
    // dead and 12001 counts, 16383 is not yet a press and 16384 is.
    PadReading Reading;
    PadButtons Expected;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"buttons as they are", {Buttons({B::A, B::Y, B::Start}), 0, 0, 0, 0}, Buttons({B::A, B::Y, B::Start})},
      {"stick up", {{}, 0, -32768, 0, 0}, Buttons({B::Up})},
      {"stick down right", {{}, 32767, 32767, 0, 0}, Buttons({B::Down, B::Right})},
      {"stick left, d-pad right", {Buttons({B::Right}), -20000, 0, 0, 0}, Buttons({B::Left, B::Right})},
      {"stick and d-pad the same way", {Buttons({B::Up}), 0, -20000, 0, 0}, Buttons({B::Up})},
      {"inside the dead zone", {{}, -12000, 12000, 0, 0}, {}},
      {"just past it", {{}, -12001, 12001, 0, 0}, Buttons({B::Left, B::Down})},
      {"triggers below half", {{}, 0, 0, 16383, 100}, {}},
      {"triggers from half", {{}, 0, 0, 16384, 32767}, Buttons({B::LeftTrigger, B::RightTrigger})},
      {"the none bit is never held", {Buttons({B::None, B::B}), 0, 0, 0, 0}, Buttons({B::B})},
  };
  // Stick and d-pad are joined, not weighed against each other: x at -20000 with d-pad right held
  // gives both Left and Right.
  for (const Case& c : cases) EXPECT_EQ(HeldPadButtons(c.Reading), c.Expected) << c.What;
}

TEST(PadMapping, EachPlayersPadDrivesHisOwnActions) {
  using B = PadButton;
  KeyAssignment own = DefaultKeyAssignment();
  // This replaces the default button instead of adding a second one, so in the fourth row A and X
  // held together give LogicalButton(1) through X alone.
  own.At(1, KeyAction::ActionOne).Pad = B::X;
  // None stands for no button. As HeldPadButtons keeps that bit clear, a cleared action cannot be
  // set off by it.
  own.At(2, KeyAction::ActionTwo).Pad = B::None;
  own.At(2, KeyAction::Left).Pad = B::LeftShoulder;
  struct Case {
    const char* What;
    // The rows refer to own and defaults instead of copying them, so both must be complete before
    // the loop runs.
    const KeyAssignment& Assignment;
    int Player;
    PadButtons Held;
    LogicalInputs Expected;
  };
  const KeyAssignment defaults = DefaultKeyAssignment();
  const Case cases[] = {
      {"defaults, one: d-pad and A, B", defaults, 1, Buttons({B::Up, B::Right, B::A, B::B}),
       Only({LogicalUp, LogicalRight, LogicalButton(1), LogicalButton(2)})},
      {"defaults, two: the same buttons, player two's inputs", defaults, 2,
       Buttons({B::Up, B::Down, B::Left, B::Right, B::A, B::B}),
       Only({LogicalButton(10), LogicalButton(11), LogicalButton(13), LogicalButton(12), LogicalButton(14),
             LogicalButton(15)})},
      {"X and Y mean nothing by default", defaults, 1, Buttons({B::X, B::Y, B::Start}), {}},
      {"own: X lays the bomb, A no longer", own, 1, Buttons({B::A, B::X}), Only({LogicalButton(1)})},
      {"own: a cleared pad button", own, 2, Buttons({B::B}), {}},
      {"own: left on the shoulder", own, 2, Buttons({B::LeftShoulder, B::Left}), Only({LogicalButton(13)})},
  };
  for (const Case& c : cases) EXPECT_EQ(InputsForPad(c.Assignment, c.Player, c.Held), c.Expected) << c.What;
}

// Pads that are gone leave their slots first, then free slots are filled in connection order with
// pads that have none. From {7, 8} with {8, 9} connected, 7 leaves, 8 stays player two's, and 9
// takes the free first slot: {9, 8}.
TEST(PadMapping, APadKeepsItsPlayerWhileConnected) {
  struct Case {
    const char* What;
    PadSlots Current;
    std::vector<int32_t> Connected;
    PadSlots Expected;
  };
  const Case cases[] = {
      {"none", {NoPad, NoPad}, {}, {NoPad, NoPad}},
      {"the first pad is player one's", {NoPad, NoPad}, {7}, {7, NoPad}},
      {"in the order given", {NoPad, NoPad}, {9, 4, 5}, {9, 4}},
      {"player one's pad pulled out: two keeps his", {7, 8}, {8}, {NoPad, 8}},
      {"a new pad goes to the player without one", {NoPad, 8}, {8, 12}, {12, 8}},
      {"a third pad waits", {7, 8}, {7, 8, 9}, {7, 8}},
      {"and takes over when one goes", {7, 8}, {8, 9}, {9, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(AssignPadSlots(c.Current, c.Connected), c.Expected) << c.What;
}

// Real SDL with virtual devices (the hardware edge is the only part left out).
class VirtualPads : public ::testing::Test {
 protected:
  struct Virtual {
    // The instance ID stays the same while the device is attached; a device index shifts when
    // another device goes.
    SDL_JoystickID Id;
    SDL_Joystick* Handle;  // the test's own, to move its buttons and axes
  };
  Joysticks joysticks;  // first: it starts SDL's joystick part
  std::vector<Virtual> attached;

  // Runs before the fixture's members are destroyed, so the devices go while joysticks still
  // exists. The loop ends because Detach takes its device out of the list.
  void TearDown() override {
    while (!attached.empty()) Detach(attached.front());
  }
  Virtual Attach(const char* name, bool controller) {
    SDL_VirtualJoystickDesc desc;
    // The fields not set below, callbacks among them, must be zero for SDL.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // The type decides which path a test takes: a game controller gets a mapping and a player
    // slot, an unknown type is read as a plain joystick.
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = controller ? SDL_CONTROLLER_AXIS_MAX : 2;
    desc.nbuttons = controller ? SDL_CONTROLLER_BUTTON_MAX : 16;
    desc.nhats = controller ? 0 : 1;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) throw std::runtime_error(SDL_GetError());
    // The index holds only until the device list changes, so ID and handle are taken from it at
    // once.
    Virtual device{SDL_JoystickGetDeviceInstanceID(index), SDL_JoystickOpen(index)};
    attached.push_back(device);
    return device;
  }
  // Takes a copy, since the entry in attached, which TearDown passes, is erased here. The current
  // index has to be searched for by ID.
  void Detach(Virtual device) {
    SDL_JoystickClose(device.Handle);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == device.Id) SDL_JoystickDetachVirtual(i);
    std::erase_if(attached, [&](const Virtual& v) { return v.Id == device.Id; });
  }
  static void Button(Virtual device, int button, bool down) {
    SDL_JoystickSetVirtualButton(device.Handle, button, down ? 1 : 0);
  }
  LogicalInputs Read() { return joysticks.Read(DefaultKeyAssignment()); }
};

TEST_F(VirtualPads, TwoPadsDriveTheTwoPlayersAndComeAndGo) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "SDL has no joystick support here";
  EXPECT_EQ(joysticks.Pads().Names[0], "");
  const Virtual first = Attach("Pad Number One", true);
  const Virtual second = Attach("Pad Number Two", true);
  Button(first, SDL_CONTROLLER_BUTTON_A, true);
  Button(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  // Beyond the dead zone of 12000 and negative, so it is player two's up, LogicalButton(10),
  // beside the d-pad's left, 13.
  SDL_JoystickSetVirtualAxis(second.Handle, SDL_CONTROLLER_AXIS_LEFTY, -30000);
  EXPECT_EQ(Read(), Only({LogicalButton(1), LogicalButton(13), LogicalButton(10)}));
  PadStatus status = joysticks.Pads();
  EXPECT_EQ(status.Names[0], "Pad Number One");
  EXPECT_EQ(status.Names[1], "Pad Number Two");
  EXPECT_EQ(status.Held[0], Buttons({PadButton::A}));

  // Player one's pad pulled out: player two keeps his; a new pad becomes player one's.
  Detach(first);
  EXPECT_EQ(Read(), Only({LogicalButton(13), LogicalButton(10)}));
  EXPECT_EQ(joysticks.Pads().Names[0], "");
  const Virtual third = Attach("Pad Number Three", true);
  Button(third, SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(Read(), Only({LogicalButton(2), LogicalButton(13), LogicalButton(10)}));
  status = joysticks.Pads();
  EXPECT_EQ(status.Names[0], "Pad Number Three");
  EXPECT_EQ(status.Names[1], "Pad Number Two");
}

// A press and release that both come between two ticks (SDL takes them in together, as a real
// pad's queue holds both) count as held for the next reading only.
TEST_F(VirtualPads, AButtonTappedBetweenTwoReadingsCountsOnce) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "SDL has no joystick support here";
  const Virtual pad = Attach("Tapped Pad", true);
  const Virtual stick = Attach("Tapped Stick", false);
  EXPECT_EQ(Read(), LogicalInputs());
  Button(pad, SDL_CONTROLLER_BUTTON_A, true);
  Button(stick, 3, true);
  // Lets SDL take in the press before the release is set. Without it the release would overwrite
  // the press and no change would be seen at all.
  SDL_GameControllerUpdate();
  Button(pad, SDL_CONTROLLER_BUTTON_A, false);
  Button(stick, 3, false);
  // Joystick buttons count from 0 and logical buttons from 1, so button 3 arrives as
  // LogicalButton(4).
  EXPECT_EQ(Read(), Only({LogicalButton(1), LogicalButton(4)}));
  EXPECT_EQ(Read(), LogicalInputs());

  // Held across readings, a button reads as held each time, and not a moment longer.
  Button(pad, SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(Read(), Only({LogicalButton(2)}));
  EXPECT_EQ(Read(), Only({LogicalButton(2)}));
  Button(pad, SDL_CONTROLLER_BUTTON_B, false);
  EXPECT_EQ(Read(), LogicalInputs());
}

// A joystick SDL has no controller mapping for keeps the old rules: stick and hat walk player
// one, button n is logical button n (so 10 to 15 are player two's), and it takes no pad slot.
TEST_F(VirtualPads, APlainJoystickFeedsTheLogicalInputsDirectly) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "SDL has no joystick support here";
  const Virtual stick = Attach("Plain Stick", false);
  SDL_JoystickSetVirtualAxis(stick.Handle, 0, 32767);
  SDL_JoystickSetVirtualHat(stick.Handle, 0, SDL_HAT_UP);
  Button(stick, 1, true);
  Button(stick, 13, true);
  EXPECT_EQ(Read(), Only({LogicalRight, LogicalUp, LogicalButton(2), LogicalButton(14)}));
  EXPECT_EQ(joysticks.Pads().Names[0], "");

  const Virtual pad = Attach("Pad Beside It", true);
  Button(pad, SDL_CONTROLLER_BUTTON_A, true);
  // Stick and pad add up in one set, and the pad gets the first slot although the stick was there
  // before it.
  EXPECT_EQ(Read(), Only({LogicalRight, LogicalUp, LogicalButton(1), LogicalButton(2), LogicalButton(14)}));
  EXPECT_EQ(joysticks.Pads().Names[0], "Pad Beside It");
}

}  // namespace
}  // namespace detonia
