// The keys and pad buttons a player can be given, and their names: a fixed token for the
// keys file and a caption for people.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace detonia {

// One key of the keyboard, as Qt names it. A keypad key is named by its digit, so that it stays
// the same key when Num Lock or Shift changes between its press and its release. Key 0: none.
struct PhysicalKey {
  int Key = 0;
  bool Keypad = false;
  bool operator==(const PhysicalKey&) const = default;
  bool Empty() const { return Key == 0; }
};
// Also folds Return and the keypad's Enter into one key, "Enter".
PhysicalKey PhysicalKeyOf(int key, bool keypad);

// The buttons every game controller has under SDL's mapping, whatever its make. The left
// stick pushed past its dead zone counts as the d-pad; a trigger pressed past half counts as a
// button.
enum class PadButton : int {
  None,
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  Up,
  Down,
  Left,
  Right,
  LeftTrigger,
  RightTrigger,
};
inline constexpr int PadButtonCount = static_cast<int>(PadButton::RightTrigger) + 1;
using PadButtons = std::bitset<PadButtonCount>;
inline bool Held(const PadButtons& buttons, PadButton button) { return buttons[static_cast<size_t>(button)]; }

// Keys the game keeps for itself: Tab (the names), Escape (leaves full screen) and the
// modifiers of the menu shortcuts.
bool ReservedKey(int key);

// Tokens of the keys file: "K", "Up", "Keypad8", "Enter", "PadA"; a key without a name of its
// own is "#" and its Qt code in hex ("Keypad#..." on the keypad). Case does not matter when
// reading.
std::string KeyToken(PhysicalKey key);
std::optional<PhysicalKey> KeyFromToken(std::string_view token);
std::string PadToken(PadButton button);
std::optional<PadButton> PadFromToken(std::string_view token);

// Captions: "K", "Up", "Keypad 8", "Pad A"; empty for a key without a name of its own.
std::string KeyCaption(PhysicalKey key);
std::string PadCaption(PadButton button);

}  // namespace detonia
