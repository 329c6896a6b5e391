/*
 * Turns typed text into a kills limit, and a game type's index into a full set of options. The
 * parser strips blanks, one sign and one base prefix in that order, then gathers digits in 64
 * bits. KillsLimitFromText adds a fallback and a lower bound to it.
 */
#include "game/server_options.h"

#include <limits>

namespace detonia {
namespace {

int DigitValue(char c, int base) {
  // Starts at a value the last test refuses, so a character that is no digit gives -1, as does 'a'
  // (10) in base 10.
  int value = base;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value < base ? value : -1;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<int32_t> ParseKillsLimitText(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  text.remove_prefix(at);

  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    // Only one sign is taken: "+-5" leaves "-5", whose '-' is then refused as a digit.
    text.remove_prefix(1);
  }

  int base = 10;
  // "0x" before "x": a lone "0" is still a decimal zero.
  for (std::string_view prefix : {"$", "0x", "0X", "x", "X"}) {
    if (StartsWith(text, prefix)) {
      base = 16;
      text.remove_prefix(prefix.size());
      break;
    }
  }
  if (text.empty()) return std::nullopt;

  // One past int32's maximum, so that the most negative value still fits.
  constexpr int64_t Limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    // Checked after each digit, value is at most 2^31 before the next step, so the multiplication
    // cannot overflow 64 bits.
    value = value * base + digit;
    if (value > Limit) return std::nullopt;
  }
  if (negative) value = -value;
  // "2147483648" gets through the loop and is refused here, while "-2147483648" passes.
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t KillsLimitFromText(std::string_view text, int32_t current) {
  const int32_t limit = ParseKillsLimitText(text).value_or(current);
  // The lower bound holds for the fallback too: "abc" with current 0 gives 1.
  return limit < 1 ? 1 : limit;
}

bool ApplyServerPreset(int index, ServerOptions& options, std::string& killsText) {
  struct Preset {
    ServerOptions Options;
    const char* KillsText;
  };
  // Flags, score, random bonuses, reset bonuses on death, mines, kills limit.
  static const Preset Presets[ServerPresetCount] = {
      {{false, false, false, false, false, 10}, "10"},
      {{false, false, true, true, false, 100}, "100"},
      {{true, true, false, true, true, 100}, "100"},
  };
  if (index < 0 || index >= ServerPresetCount) return false;
  options = Presets[index].Options;
  killsText = Presets[index].KillsText;
  return true;
}

}  // namespace detonia
