// What the "Server options" dialog turns into options: the kills limit as typed, and the three
// game types that fill in the switches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/round.h"

namespace detonia {

// A whole number as the kills limit box accepts it: leading spaces and tabs, an optional sign,
// then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing may
// follow the last digit. Empty, digitless or out-of-int32 text gives nothing.
std::optional<int32_t> ParseKillsLimitText(std::string_view text);

// The kills limit after "Done": the typed number, or current when the text is not a number;
// never below 1.
int32_t KillsLimitFromText(std::string_view text, int32_t current);

// The game types in the order of the dialog's list.
inline constexpr int ServerPresetCount = 3;
inline constexpr const char* ServerPresetNames[ServerPresetCount] = {"Death match once", "Death match",
                                                                     "Capture The Flag"};

// Index 0 "Death match once", 1 "Death match", 2 "Capture The Flag": sets the five switches,
// the kills limit and its text. Any other index changes nothing and returns false.
bool ApplyServerPreset(int index, ServerOptions& options, std::string& killsText);

}  // namespace detonia
