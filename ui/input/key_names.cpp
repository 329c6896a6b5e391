/*
 * Translates Qt key codes and pad buttons to and from the tokens of the keys file, and into
 * captions. PhysicalKeyOf folds the codes Qt may report for one key into a single form, and the
 * name table holds keys in that same form, so plain equality finds them. A key outside the table
 * is written as a hex code, which KeyFromToken reads back through the same folding and then checks
 * against ReservedKey.
 */
#include "ui/input/key_names.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace detonia {
namespace {

struct KeyName {
  int Key;
  bool Keypad;
  const char* Token;
  const char* Caption;
};

// Letters, the main row's digits and the function keys are named by the table builder below.
constexpr KeyName NamedKeys[] = {
    {Qt::Key_Space, false, "Space", "Space"},
    {Qt::Key_Return, false, "Enter", "Enter"},
    {Qt::Key_Up, false, "Up", "Up"},
    {Qt::Key_Down, false, "Down", "Down"},
    {Qt::Key_Left, false, "Left", "Left"},
    {Qt::Key_Right, false, "Right", "Right"},
    {Qt::Key_Home, false, "Home", "Home"},
    {Qt::Key_End, false, "End", "End"},
    {Qt::Key_PageUp, false, "PageUp", "Page Up"},
    {Qt::Key_PageDown, false, "PageDown", "Page Down"},
    {Qt::Key_Insert, false, "Insert", "Insert"},
    {Qt::Key_Delete, false, "Delete", "Delete"},
    {Qt::Key_Backspace, false, "Backspace", "Backspace"},
    {Qt::Key_Shift, false, "Shift", "Shift"},
    {Qt::Key_CapsLock, false, "CapsLock", "Caps Lock"},
    {Qt::Key_Comma, false, "Comma", ","},
    {Qt::Key_Period, false, "Period", "."},
    {Qt::Key_Slash, false, "Slash", "/"},
    {Qt::Key_Semicolon, false, "Semicolon", ";"},
    {Qt::Key_Apostrophe, false, "Apostrophe", "'"},
    {Qt::Key_BracketLeft, false, "BracketLeft", "["},
    {Qt::Key_BracketRight, false, "BracketRight", "]"},
    {Qt::Key_Backslash, false, "Backslash", "\\"},
    {Qt::Key_Minus, false, "Minus", "-"},
    {Qt::Key_Equal, false, "Equal", "="},
    {Qt::Key_QuoteLeft, false, "QuoteLeft", "`"},
    {Qt::Key_Plus, true, "KeypadPlus", "Keypad +"},
    {Qt::Key_Minus, true, "KeypadMinus", "Keypad -"},
    {Qt::Key_Asterisk, true, "KeypadMultiply", "Keypad *"},
    {Qt::Key_Slash, true, "KeypadDivide", "Keypad /"},
    {Qt::Key_Period, true, "KeypadPeriod", "Keypad ."},
};

// Owns its strings, because generated names such as "Keypad7" have no literal that a pointer could
// refer to.
struct OwnedName {
  PhysicalKey Key;
  std::string Token;
  std::string Caption;
};

// The table is built on the first call and then kept unchanged, so the returned reference stays
// valid for later callers.
const std::vector<OwnedName>& KeyNames() {
  static const std::vector<OwnedName> names = [] {
    std::vector<OwnedName> all;
    for (const KeyName& n : NamedKeys) all.push_back({{n.Key, n.Keypad}, n.Token, n.Caption});
    // Qt's codes for letters and digits equal the ASCII codes of the capitals and digits, so the
    // character itself serves as the key code.
    for (char c = 'A'; c <= 'Z'; ++c) all.push_back({{c, false}, std::string(1, c), std::string(1, c)});
    for (char c = '0'; c <= '9'; ++c) {
      all.push_back({{c, false}, std::string(1, c), std::string(1, c)});
      all.push_back({{c, true}, std::string("Keypad") + c, std::string("Keypad ") + c});
    }
    // Qt numbers the function keys in sequence: f = 12 gives Key_F1 + 11, which is Key_F12.
    for (int f = 1; f <= 12; ++f)
      all.push_back({{Qt::Key_F1 + f - 1, false}, "F" + std::to_string(f), "F" + std::to_string(f)});
    return all;
  }();
  return names;
}

struct PadName {
  PadButton Button;
  const char* Token;
  const char* Caption;
};
// PadButton::None has no row, so its token and caption are empty and no token reads as None.
constexpr PadName PadNames[] = {
    {PadButton::A, "PadA", "Pad A"},
    {PadButton::B, "PadB", "Pad B"},
    {PadButton::X, "PadX", "Pad X"},
    {PadButton::Y, "PadY", "Pad Y"},
    {PadButton::Back, "PadBack", "Pad Back"},
    {PadButton::Guide, "PadGuide", "Pad Guide"},
    {PadButton::Start, "PadStart", "Pad Start"},
    {PadButton::LeftStick, "PadLeftStick", "Pad left stick press"},
    {PadButton::RightStick, "PadRightStick", "Pad right stick press"},
    {PadButton::LeftShoulder, "PadLeftShoulder", "Pad left shoulder"},
    {PadButton::RightShoulder, "PadRightShoulder", "Pad right shoulder"},
    {PadButton::Up, "PadUp", "Pad up"},
    {PadButton::Down, "PadDown", "Pad down"},
    {PadButton::Left, "PadLeft", "Pad left"},
    {PadButton::Right, "PadRight", "Pad right"},
    {PadButton::LeftTrigger, "PadLeftTrigger", "Pad left trigger"},
    {PadButton::RightTrigger, "PadRightTrigger", "Pad right trigger"},
};

// The form of std::equal with both ends also compares lengths, so "Pad" does not match "PadA". The
// casts are needed because tolower is undefined for negative char values.
bool SameWord(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

constexpr std::string_view KeypadPrefix = "Keypad";

// "#1000061", the code of a key without a name; only codes Qt can report are taken.
std::optional<int> CodeFromHex(std::string_view text) {
  // Nine characters are the "#" and eight hex digits, as many as a 32-bit code can have.
  if (text.size() < 2 || text.size() > 9 || text[0] != '#') return std::nullopt;
  unsigned code = 0;
  // Parsing stops at the first character that is not a hex digit, so the end must be checked too:
  // "#4bz" stops at the z and is refused.
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), code, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Zero would produce the empty key, and the upper bound also keeps the cast to int in range.
  if (code == 0 || code >= static_cast<unsigned>(Qt::Key_unknown)) return std::nullopt;
  return static_cast<int>(code);
}

}  // namespace

// With Num Lock off the keypad reports navigation codes, which become the digit on the same key:
// Key_Home with the keypad flag gives keypad 7, just as Key_7 with the flag does. Without the flag
// Key_Home stays Home. Folding a key that is already folded changes nothing, so codes from events
// and from the file can both pass through here.
PhysicalKey PhysicalKeyOf(int key, bool keypad) {
  if (key == Qt::Key_Enter) return {Qt::Key_Return, false};
  if (keypad) {
    switch (key) {
      case Qt::Key_Insert: return {Qt::Key_0, true};
      case Qt::Key_End: return {Qt::Key_1, true};
      case Qt::Key_Down: return {Qt::Key_2, true};
      case Qt::Key_PageDown: return {Qt::Key_3, true};
      case Qt::Key_Left: return {Qt::Key_4, true};
      case Qt::Key_Clear: return {Qt::Key_5, true};
      case Qt::Key_Right: return {Qt::Key_6, true};
      case Qt::Key_Home: return {Qt::Key_7, true};
      case Qt::Key_Up: return {Qt::Key_8, true};
      case Qt::Key_PageUp: return {Qt::Key_9, true};
      case Qt::Key_Delete: return {Qt::Key_Period, true};
      default: break;
    }
  }
  return {key, keypad};
}

bool ReservedKey(int key) {
  switch (key) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Escape: case Qt::Key_Control: case Qt::Key_Alt:
    case Qt::Key_AltGr: case Qt::Key_Meta: case Qt::Key_Super_L: case Qt::Key_Super_R: return true;
    // Codes that identify no key are refused together with the reserved ones.
    default: return key == 0 || key >= Qt::Key_unknown;
  }
}

std::string KeyToken(PhysicalKey key) {
  for (const OwnedName& name : KeyNames())
    if (name.Key == key) return name.Token;
  char hex[16];
  // to_chars writes no terminating zero, so the string is built from the range up to the returned
  // end.
  const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(key.Key), 16).ptr;
  return (key.Keypad ? std::string(KeypadPrefix) : std::string()) + "#" + std::string(hex, end);
}

// Names are tried first, since "Keypad8" starts with the keypad prefix as well; only what no name
// matches is read as a code. "keypad#41" loses its first six characters, "#41" gives 65, and the
// result is Key_A with the keypad flag.
std::optional<PhysicalKey> KeyFromToken(std::string_view token) {
  for (const OwnedName& name : KeyNames())
    if (SameWord(name.Token, token)) return name.Key;
  bool keypad = false;
  if (token.size() > KeypadPrefix.size() && SameWord(token.substr(0, KeypadPrefix.size()), KeypadPrefix)) {
    keypad = true;
    token.remove_prefix(KeypadPrefix.size());
  }
  const std::optional<int> code = CodeFromHex(token);
  if (!code) return std::nullopt;
  // A code for a navigation key on the keypad is stored as the digit, otherwise it would never
  // equal the key that a press delivers.
  const PhysicalKey key = PhysicalKeyOf(*code, keypad);
  if (ReservedKey(key.Key)) return std::nullopt;
  return key;
}

std::string PadToken(PadButton button) {
  for (const PadName& name : PadNames)
    if (name.Button == button) return name.Token;
  return {};
}

std::optional<PadButton> PadFromToken(std::string_view token) {
  for (const PadName& name : PadNames)
    if (SameWord(name.Token, token)) return name.Button;
  return std::nullopt;
}

std::string KeyCaption(PhysicalKey key) {
  for (const OwnedName& name : KeyNames())
    if (name.Key == key) return name.Caption;
  return {};
}

std::string PadCaption(PadButton button) {
  for (const PadName& name : PadNames)
    if (name.Button == button) return name.Caption;
  return {};
}

}  // namespace detonia
