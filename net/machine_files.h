// What the programs without a window read and write: the password file, the state file and
// text for the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/game_state.h"

namespace detonia {

// The first line of the file (without a line end); nothing when it cannot be read.
std::optional<std::string> ReadPasswordFile(const std::string& path);

// Writes the state report when a path is given; false after telling standard error, as `who`.
bool WriteStateFile(const std::string& path, const GameState& state, const AreaMap* lastLoaded, int gamesOver,
                    const std::string& who);

// Received text for the console: no control characters.
std::string ConsoleText(std::string_view text);

}  // namespace detonia
