// What the programs without a window read and write: the password file, the trace file and the
// state file.
#pragma once

#include <fstream>
#include <optional>
#include <string>

#include "game/game_state.h"

namespace detonia {

// The first line of the file (without a line end); nothing when it cannot be read.
std::optional<std::string> ReadPasswordFile(const std::string& path);

// Opens a trace file for writing when a path is given; false after telling standard error.
bool OpenTraceFile(const std::string& path, std::ofstream& file, const std::string& who);

// Writes the state report when a path is given; false after telling standard error, as `who`.
bool WriteStateFile(const std::string& path, const GameState& state, const AreaMap* lastLoaded, int gamesOver,
                    const std::string& who);

}  // namespace detonia
