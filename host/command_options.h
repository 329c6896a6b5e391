// The command line of the detonia program, one table for its three modes (the window, the
// dedicated server and the headless client): every option read, checked and kept the same
// way wherever it is accepted; each mode then asks for what it cannot do without.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/bot_lineup.h"

namespace detonia {

enum class ProgramMode : uint8_t { Window = 1, Server = 2, Headless = 4 };

// What the options said; what was not given keeps its value here.
struct CommandOptions {
  std::string MapFile;           // --map, resolved to a file
  std::string Join;              // --join HOST[:PORT] as typed; when given, also:
  std::string JoinHost;
  uint16_t JoinPort = 0;
  uint16_t Port = 0;             // --port; 0: the default port
  std::optional<std::string> Name;  // --name as the session carries it (Latin-1)
  std::string Password;          // from --password-file, never from the command line
  int Type = -1;                 // --type: a server preset's index
  std::optional<int32_t> KillsLimit;
  std::string TraceFile;
  std::string StateFile;
  std::string RecordFile;
  bool FullArea = false;
  std::optional<uint64_t> Seed;
  std::vector<BotEntry> Bots;
  std::vector<std::string> DiscoveryTargets;
};

// The two values the window reads with more than the host knows: a name typed with combining
// accents, and the map word "last".
struct OptionReaders {
  std::string (*RecordName)(std::string_view typed, size_t capacity);
  std::string (*ResolveMap)(const std::string& typed);
};
// Names as typed, maps as files or the names of shipped maps.
OptionReaders HostOptionReaders();

// A switch stands alone, every other option takes the next word as its value; an option the
// mode does not take is unknown. A server needs --map, a headless client --join; with --join,
// the address is checked and --name is needed (unless computer players come along). Nothing,
// with the error, when the words make no sense.
std::optional<CommandOptions> ReadCommandOptions(const std::vector<std::string>& arguments, ProgramMode mode,
                                                 std::string& error,
                                                 const OptionReaders& readers = HostOptionReaders());

}  // namespace detonia
