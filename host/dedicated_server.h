// A host without a window or local players: loads a map, opens a session and plays until
// SIGINT or SIGTERM, which close the session cleanly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/bot_lineup.h"
#include "game/round.h"

namespace detonia {

struct ServerConfig {
  std::string MapFile;
  uint16_t Port = 0;           // 0: the default port
  std::string SessionName = "Detonia";
  std::string PlayerName = "Server";
  std::string Password;        // from --password-file, never from the command line
  std::optional<ServerOptions> Options;
  std::string TraceFile;       // every message sent, one line each
  std::string StateFile;       // the final tables, written when the server stops
  std::string RecordFile;      // the game recorded as it goes, complete when the server stops
  bool FullArea = false;       // the state file lists every non-zero cell
  std::optional<uint64_t> Seed;
  std::vector<BotEntry> Bots;  // computer players, created once the map is loaded
};

// Reads "--server --map FILE [--port N] [--name SESSION] [--type TYPE] [--kills-limit N]
// [--password-file FILE] [--trace FILE] [--state FILE] [--full-area] [--seed N] [--bots LINEUP]
// [--record FILE]"; an error
// text when they do not make sense.
std::optional<ServerConfig> ParseServerArguments(const std::vector<std::string>& arguments, std::string& error);

// Runs until a stop signal, then stops ticking, lets what was sent be delivered (for up to
// two seconds) and writes the state file and the recording's end; the exit status of the
// program.
int RunDedicatedServer(const ServerConfig& config);

}  // namespace detonia
