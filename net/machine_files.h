// What the programs without a window read and write: the password file and the state file.
#pragma once

#include <optional>
#include <string>

#include "game/game_state.h"

namespace detonia {

// The first line of the file (without a line end); nothing when it cannot be read.
std::optional<std::string> ReadPasswordFile(const std::string& path);

// Writes the state report when a path is given; false after telling standard error, as `who`.
bool WriteStateFile(const std::string& path, const GameState& state, const AreaMap* lastLoaded, int gamesOver,
                    const std::string& who);

}  // namespace detonia
