/*
 * Feeds hand-made Qt key events to a KeyboardState and compares the set of logical inputs that
 * each Sample returns with an expected set. The events go straight to Handle, so no window, focus
 * or event loop takes part. Sampling changes the state as well as reading it: a tap shows in one
 * sample and is gone in the next, which is why some tests sample twice or throw a result away. The
 * key table is also looked up directly, and the joystick tests turn fixed readings into the same
 * LogicalInputs type.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <vector>

#include "ui/input/joystick.h"
#include "ui/input/keyboard.h"

namespace detonia {
namespace {

// Qt sets this modifier on events from the numeric keypad. It is what tells the keypad's 8 from
// the 8 of the main row.
constexpr Qt::KeyboardModifiers Keypad = Qt::KeypadModifier;

// Gives back what Handle returns: true for an event the keyboard takes, false for one it leaves
// alone. The text is empty, so the type, key code, modifiers and repeat flag alone decide the
// result.
bool Send(KeyboardState& keyboard, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
          bool autoRepeat = false) {
  const QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
  return keyboard.Handle(event);
}
bool Press(KeyboardState& keyboard, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return Send(keyboard, QEvent::KeyPress, key, modifiers);
}
bool Release(KeyboardState& keyboard, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return Send(keyboard, QEvent::KeyRelease, key, modifiers);
}

// Builds the exact set a sample should give. Inputs that are not listed stay off, so a comparison
// also fails when an extra one is on.
LogicalInputs Only(std::initializer_list<int> inputs) {
  LogicalInputs set;
  for (int input : inputs) set[input] = true;
  return set;
}

TEST(KeyAssignments, EveryKeyOfBothPlayersAndTab) {
  struct Case {
    int Key;
    bool Keypad;
    int Input;
  };
  // Player one has the four directions and buttons 1 and 2. Player two has buttons 10 to 15, in
  // the order up, down, right, left, first action, second action: keypad 4 gives button 13, player
  // two's left, and so does Z.
  const Case cases[] = {
      {Qt::Key_K, false, LogicalUp},           {Qt::Key_Up, false, LogicalUp},
      {Qt::Key_J, false, LogicalDown},         {Qt::Key_Down, false, LogicalDown},
      {Qt::Key_H, false, LogicalLeft},         {Qt::Key_Left, false, LogicalLeft},
      {Qt::Key_L, false, LogicalRight},        {Qt::Key_Right, false, LogicalRight},
      {Qt::Key_Space, false, LogicalButton(1)}, {Qt::Key_Return, false, LogicalButton(2)},
      {Qt::Key_Enter, true, LogicalButton(2)}, {Qt::Key_S, false, LogicalButton(10)},
      {Qt::Key_X, false, LogicalButton(11)},   {Qt::Key_C, false, LogicalButton(12)},
      {Qt::Key_Z, false, LogicalButton(13)},   {Qt::Key_Q, false, LogicalButton(14)},
      {Qt::Key_A, false, LogicalButton(15)},   {Qt::Key_Tab, false, LogicalButton(NamesButton)},
      // Keypad keys with Num Lock on and off.
      {Qt::Key_8, true, LogicalButton(10)},    {Qt::Key_Up, true, LogicalButton(10)},
      {Qt::Key_2, true, LogicalButton(11)},    {Qt::Key_Down, true, LogicalButton(11)},
      {Qt::Key_6, true, LogicalButton(12)},    {Qt::Key_Right, true, LogicalButton(12)},
      {Qt::Key_4, true, LogicalButton(13)},    {Qt::Key_Left, true, LogicalButton(13)},
      {Qt::Key_7, true, LogicalButton(14)},    {Qt::Key_Home, true, LogicalButton(14)},
      {Qt::Key_9, true, LogicalButton(15)},    {Qt::Key_PageUp, true, LogicalButton(15)},
      // Not the game's.
      {Qt::Key_8, false, -1},                  {Qt::Key_5, true, -1},
      {Qt::Key_B, false, -1},                  {Qt::Key_Escape, false, -1},
  };
  // The same Qt code can stand in the table twice with different results: Key_Up is up without the
  // keypad flag and button 10 with it. The failure text therefore prints the flag beside the code.
  for (const Case& c : cases)
    EXPECT_EQ(LogicalInputForKey(c.Key, c.Keypad), c.Input) << std::hex << c.Key << (c.Keypad ? " keypad" : "");
}

TEST(KeyboardState, ALogicalInputIsOnWhileAnyOfItsKeysIsHeld) {
  KeyboardState keyboard;
  EXPECT_TRUE(Press(keyboard, Qt::Key_K));
  EXPECT_TRUE(Press(keyboard, Qt::Key_Up));
  // K is still down, so letting go of the arrow must not turn the direction off.
  EXPECT_TRUE(Release(keyboard, Qt::Key_Up));
  EXPECT_EQ(keyboard.Sample(), Only({LogicalUp}));
  // Sampling does not use up a key that is still held, so the second answer is the same.
  EXPECT_EQ(keyboard.Sample(), Only({LogicalUp}));
  // Now the other way round: K goes and the arrow alone carries the direction.
  Press(keyboard, Qt::Key_Up);
  Release(keyboard, Qt::Key_K);
  Press(keyboard, Qt::Key_Space);
  EXPECT_EQ(keyboard.Sample(), Only({LogicalUp, LogicalButton(1)}));
  Release(keyboard, Qt::Key_Up);
  Release(keyboard, Qt::Key_Space);
  EXPECT_EQ(keyboard.Sample(), LogicalInputs());
}

// Num Lock or Shift may change what a held keypad key reports before it is let go.
TEST(KeyboardState, AKeypadKeyIsOneKeyWithAndWithoutNumLock) {
  KeyboardState keyboard;
  // With Num Lock these two keys send 8 and 7, without it Up and Home. Each goes down under one
  // code and comes up under the other.
  Press(keyboard, Qt::Key_8, Keypad);
  Press(keyboard, Qt::Key_Home, Keypad);
  // Takes the presses into a sample of their own. Pressed and released before any sample they
  // would count as taps and show up in the check below.
  keyboard.Sample();
  Release(keyboard, Qt::Key_Up, Keypad);
  Release(keyboard, Qt::Key_7, Keypad);
  EXPECT_EQ(keyboard.Sample(), LogicalInputs());
  // The main keyboard's arrows are other keys than the keypad's.
  Press(keyboard, Qt::Key_Up);
  Press(keyboard, Qt::Key_8, Keypad);
  EXPECT_EQ(keyboard.Sample(), Only({LogicalUp, LogicalButton(10)}));
  // Ends the keypad's 8 only. The main arrow has the same Qt code but no keypad flag, so it stays
  // held.
  Release(keyboard, Qt::Key_Up, Keypad);
  EXPECT_EQ(keyboard.Sample(), Only({LogicalUp}));
}

TEST(KeyboardState, KeyRepeatChangesNothing) {
  KeyboardState keyboard;
  Press(keyboard, Qt::Key_K);
  Press(keyboard, Qt::Key_J);
  keyboard.Sample();
  // A held key's repeat can arrive as a release and a press, both flagged as repeats. Handle still
  // takes them, but J must not go off in between.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Send(keyboard, QEvent::KeyRelease, Qt::Key_J, Qt::NoModifier, true));
    EXPECT_TRUE(Send(keyboard, QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, true));
  }
  EXPECT_EQ(keyboard.Sample(), Only({LogicalUp, LogicalDown}));
  // A release without the repeat flag does end the key.
  Release(keyboard, Qt::Key_J);
  EXPECT_EQ(keyboard.Sample(), Only({LogicalUp}));
  // A repeat of a key the keyboard does not hold is not a new press.
  Send(keyboard, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);
  EXPECT_EQ(keyboard.Sample(), Only({LogicalUp}));
}

TEST(KeyboardState, ATapCountsForOneSample) {
  KeyboardState keyboard;
  Press(keyboard, Qt::Key_Space);
  Release(keyboard, Qt::Key_Space);
  Press(keyboard, Qt::Key_Q, Qt::NoModifier);
  Release(keyboard, Qt::Key_Q);
  // Space is player one's first action, button 1, and Q is player two's, button 14. Both keys were
  // up again before this sample, which reports the taps and uses them up.
  EXPECT_EQ(keyboard.Sample(), Only({LogicalButton(1), LogicalButton(14)}));
  EXPECT_EQ(keyboard.Sample(), LogicalInputs());
  // Held across a sample, then let go: off at the next sample, as for any held key.
  Press(keyboard, Qt::Key_L);
  EXPECT_EQ(keyboard.Sample(), Only({LogicalRight}));
  Release(keyboard, Qt::Key_L);
  EXPECT_EQ(keyboard.Sample(), LogicalInputs());
}

TEST(KeyboardState, ReleaseAllForgetsHeldKeysAndTaps) {
  KeyboardState keyboard;
  Press(keyboard, Qt::Key_K);
  Press(keyboard, Qt::Key_Tab);
  // K and Tab are held while Space is a finished tap, so both kinds of remembered input have to
  // go.
  Press(keyboard, Qt::Key_Space);
  Release(keyboard, Qt::Key_Space);
  keyboard.ReleaseAll();
  EXPECT_EQ(keyboard.Sample(), LogicalInputs());
  Release(keyboard, Qt::Key_K);  // its release after the window came back
  Press(keyboard, Qt::Key_J);
  EXPECT_EQ(keyboard.Sample(), Only({LogicalDown}));
}

TEST(KeyboardState, MenuShortcutsKeepTheirKeysButReleasesAlwaysCount) {
  KeyboardState keyboard;
  // S and Q alone are player two's keys. With Alt or Ctrl the press is refused and leaves nothing
  // on.
  EXPECT_FALSE(Press(keyboard, Qt::Key_S, Qt::AltModifier));
  EXPECT_FALSE(Press(keyboard, Qt::Key_Q, Qt::ControlModifier));
  EXPECT_EQ(keyboard.Sample(), LogicalInputs());
  // A goes down plain and comes up while Ctrl is held. If that release were refused as a press is,
  // the key would stay on with nobody touching it.
  Press(keyboard, Qt::Key_A);
  EXPECT_TRUE(Release(keyboard, Qt::Key_A, Qt::ControlModifier));
  EXPECT_EQ(keyboard.Sample(), Only({LogicalButton(15)}));  // the tap
  EXPECT_EQ(keyboard.Sample(), LogicalInputs());
  EXPECT_FALSE(Press(keyboard, Qt::Key_B));
}

// The keyboard reads through the assignment: an own table moves keys between actions and
// players, a cleared key feeds nothing, a key on two actions drives both, Tab stays the names.
TEST(KeyboardState, FollowsItsAssignment) {
  KeyAssignment own = DefaultKeyAssignment();
  // Replaces the whole row: B in the first key column, nothing in the second and no pad button, so
  // Space no longer acts.
  own.At(1, KeyAction::ActionOne) = {{PhysicalKey{Qt::Key_B, false}, PhysicalKey{}}, PadButton::None};
  own.At(1, KeyAction::Up).Keys[1] = PhysicalKey{};                   // Up arrow cleared
  own.At(2, KeyAction::Right).Keys[1] = PhysicalKey{Qt::Key_K, false};  // K also on player two's right
  // Takes the place of keypad 4 in the first column; Z in the second column keeps its binding.
  own.At(2, KeyAction::Left).Keys[0] = PhysicalKey{Qt::Key_Plus, true};

  KeyboardState keyboard;
  keyboard.SetAssignment(own);
  EXPECT_FALSE(Press(keyboard, Qt::Key_Space));
  EXPECT_FALSE(Press(keyboard, Qt::Key_Up));
  EXPECT_FALSE(Press(keyboard, Qt::Key_Plus));  // the main keyboard's plus is another key
  EXPECT_TRUE(Press(keyboard, Qt::Key_B));
  EXPECT_TRUE(Press(keyboard, Qt::Key_K));
  EXPECT_TRUE(Press(keyboard, Qt::Key_Plus, Keypad));
  EXPECT_TRUE(Press(keyboard, Qt::Key_Tab));
  // K gives two of these at once, player one's up and button 12, player two's right. Keypad plus
  // gives button 13.
  EXPECT_EQ(keyboard.Sample(), Only({LogicalButton(1), LogicalUp, LogicalButton(12), LogicalButton(13),
                                     LogicalButton(NamesButton)}));
  // One release ends both actions that K was driving.
  Release(keyboard, Qt::Key_K);
  Release(keyboard, Qt::Key_Plus, Keypad);
  EXPECT_EQ(keyboard.Sample(), Only({LogicalButton(1), LogicalButton(NamesButton)}));

  // A new assignment forgets what was held: B needs a new press to mean anything.
  keyboard.SetAssignment(DefaultKeyAssignment());
  EXPECT_EQ(keyboard.Sample(), LogicalInputs());
  EXPECT_FALSE(Press(keyboard, Qt::Key_B));
  EXPECT_TRUE(Press(keyboard, Qt::Key_Space));
  EXPECT_EQ(keyboard.Sample(), Only({LogicalButton(1)}));
}

// Return, the keypad's Enter and every keypad key without Num Lock are the keys of the table.
TEST(KeyboardState, EnterAndKeypadKeysAreOneKeyEach) {
  KeyAssignment own;
  own.At(1, KeyAction::Up).Keys[0] = PhysicalKey{Qt::Key_Return, false};
  own.At(1, KeyAction::Down).Keys[0] = PhysicalKey{Qt::Key_5, true};
  own.At(1, KeyAction::Left).Keys[0] = PhysicalKey{Qt::Key_Period, true};
  own.At(1, KeyAction::Right).Keys[0] = PhysicalKey{Qt::Key_1, true};
  KeyboardState keyboard;
  keyboard.SetAssignment(own);
  // Without Num Lock the keypad's 5, point and 1 send Clear, Delete and End, and its Enter counts
  // as the main Return.
  Press(keyboard, Qt::Key_Enter, Keypad);
  Press(keyboard, Qt::Key_Clear, Keypad);
  Press(keyboard, Qt::Key_Delete, Keypad);
  Press(keyboard, Qt::Key_End, Keypad);
  EXPECT_EQ(keyboard.Sample(), Only({LogicalUp, LogicalDown, LogicalLeft, LogicalRight}));
  // The releases use the other code of each pair, so a key remembered by the raw code of its press
  // would stay on.
  Release(keyboard, Qt::Key_Return);
  Release(keyboard, Qt::Key_5, Keypad);
  Release(keyboard, Qt::Key_Period, Keypad);
  Release(keyboard, Qt::Key_1, Keypad);
  EXPECT_EQ(keyboard.Sample(), LogicalInputs());
}

TEST(Joystick, StickAndPadFeedTheSameDirections) {
  struct Case {
    int16_t X, Y;
    uint8_t Hat;
    LogicalInputs Expected;
  };
  // Negative Y is up and negative X is left; in the hat, 1 is up, 2 right and 8 left. Stick and
  // pad are joined and neither overrules the other, so opposite directions can be on together. A
  // deflection of 12000 still counts as rest, 12001 as a direction.
  const Case cases[] = {
      {0, -32768, 0, Only({LogicalUp})},
      {0, 0, 1, Only({LogicalUp})},                        // pad up
      {0, -32768, 1, Only({LogicalUp})},                   // both
      {0, 32767, 1, Only({LogicalUp, LogicalDown})},       // stick down, pad up
      {32767, 0, 8, Only({LogicalLeft, LogicalRight})},    // stick right, pad left
      {0, 0, 1 | 2, Only({LogicalUp, LogicalRight})},      // pad diagonal
      {-12000, 12000, 0, LogicalInputs()},                 // inside the dead zone
      {-12001, 12001, 0, Only({LogicalLeft, LogicalDown})},
  };
  for (const Case& c : cases) {
    JoystickReading reading;
    reading.AxisX = c.X;
    reading.AxisY = c.Y;
    reading.Hat = c.Hat;
    EXPECT_EQ(LogicalInputsFromJoystick(reading), c.Expected) << c.X << " " << c.Y << " " << int(c.Hat);
  }
}

TEST(Joystick, ButtonNIsLogicalButtonN) {
  JoystickReading reading;
  // Forty buttons are more than the logical inputs take. Index 0 is button 1, so index 31 is
  // button 32, the last that shows, and index 32 has to be dropped.
  reading.Buttons.assign(40, false);
  reading.Buttons[0] = reading.Buttons[13] = reading.Buttons[31] = reading.Buttons[32] = true;
  EXPECT_EQ(LogicalInputsFromJoystick(reading), Only({LogicalButton(1), LogicalButton(14), LogicalButton(32)}));
}

}  // namespace
}  // namespace detonia
