// What the programs without a window read and write: the password file, the trace file and the
// state file.
#pragma once

#include <fstream>
#include <optional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"

namespace detonia {

// The first line of the file (without a line end); nothing when it cannot be read.
std::optional<std::string> ReadPasswordFile(const std::string& path);

struct CommandOption {
  std::string Key;
  std::string Value;  // empty for a switch
};
// The command line as options in their order: a switch stands alone, every other option takes
// the next word as its value. Nothing, with the error, when a value is missing.
std::optional<std::vector<CommandOption>> ReadCommandOptions(const std::vector<std::string>& arguments,
                                                            std::initializer_list<std::string_view> switches,
                                                            std::string& error);

// Opens a trace file for writing when a path is given; false after telling standard error.
bool OpenTraceFile(const std::string& path, std::ofstream& file, const std::string& who);

// Writes the state report when a path is given; false after telling standard error, as `who`.
bool WriteStateFile(const std::string& path, const GameState& state, const AreaMap* lastLoaded, int gamesOver,
                    const std::string& who);

}  // namespace detonia
