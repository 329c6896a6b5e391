// Opening a recorded match for watching: the match, or a message a person can act on.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "record/match.h"

namespace detonia {

struct ReplayFile {
  std::optional<Match> Loaded;
  std::string Error;  // UTF-8, for a message box; empty when loaded
};

// Reads and checks the file, and every map it would load, before anything is played: a replay
// whose map is missing or refused would show nothing worth watching.
ReplayFile OpenReplayFile(const std::filesystem::path& file);

}  // namespace detonia
