/*
 * Reads the command line through one table, whose entries name an option, the modes that take it
 * and a function that checks and stores its value. ReadCommandOptions first pairs keys with
 * values, then stores them in the order typed, and last tests what the mode needs and what --join
 * needs. The first error ends the reading: its text goes to `error` and no options are returned.
 */
#include "host/command_options.h"

#include <algorithm>
#include <charconv>

#include "game/constants.h"
#include "game/latin1.h"
#include "game/server_options.h"
#include "game/shipped_maps.h"
#include "game/text_words.h"
#include "host/machine_files.h"
#include "net/enet_session.h"

namespace detonia {
namespace {

// The table joins these with | and EntryFor tests them with &, so each ProgramMode value used here
// must have a bit of its own.
constexpr uint8_t Window = static_cast<uint8_t>(ProgramMode::Window);
constexpr uint8_t Server = static_cast<uint8_t>(ProgramMode::Server);
constexpr uint8_t Headless = static_cast<uint8_t>(ProgramMode::Headless);

// Holds references to the caller's argument and readers, so a Store function must copy what it
// wants to keep.
struct ReadValue {
  const std::string& Value;
  ProgramMode Mode;
  const OptionReaders& Readers;
};

// Keeps an option's value; false, with the error, when the value makes no sense.
using StoreValue = bool (*)(const ReadValue& read, CommandOptions& options, std::string& error);

struct OptionEntry {
  std::string_view Name;
  bool TakesValue;
  uint8_t Modes;
  StoreValue Store;
};

// The mode is already settled when the words are read, so --server and --headless store nothing.
// Their entries keep them from being refused as unknown.
const OptionEntry Options[] = {
    {"--server", false, Server, [](const ReadValue&, CommandOptions&, std::string&) { return true; }},
    {"--headless", false, Headless, [](const ReadValue&, CommandOptions&, std::string&) { return true; }},
    {"--full-area", false, Server | Headless,
     [](const ReadValue&, CommandOptions& options, std::string&) {
       options.FullArea = true;
       return true;
     }},
    {"--map", true, Window | Server,
     [](const ReadValue& read, CommandOptions& options, std::string&) {
       options.MapFile = read.Readers.ResolveMap(read.Value);
       return true;
     }},
    {"--join", true, Window | Headless,
     [](const ReadValue& read, CommandOptions& options, std::string&) {
       options.Join = read.Value;
       return true;
     }},
    // Typed as UTF-8; the session carries Latin-1.
    {"--name", true, Window | Server | Headless,
     [](const ReadValue& read, CommandOptions& options, std::string&) {
       options.Name = read.Readers.RecordName(read.Value, SessionTextCapacity);
       return true;
     }},
    {"--password-file", true, Window | Server | Headless,
     [](const ReadValue& read, CommandOptions& options, std::string& error) {
       // The argument is a path, and the error names that path, not anything read from the file.
       const auto password = ReadPasswordFile(read.Value);
       if (!password) error = "the password file " + read.Value + " cannot be read";
       else options.Password = *password;
       return bool(password);
     }},
    {"--port", true, Server,
     [](const ReadValue& read, CommandOptions& options, std::string& error) {
       const auto port = ParsePort(read.Value);
       if (!port) error = "the port is 1 to 65535, not " + read.Value;
       else options.Port = *port;
       return bool(port);
     }},
    {"--type", true, Server,
     [](const ReadValue& read, CommandOptions& options, std::string& error) {
       // Compares the whole text, capitals included. The position found is the index
       // ApplyServerPreset takes, so "Capture The Flag" stores 2.
       const auto named = std::find(ServerPresetNames, ServerPresetNames + ServerPresetCount, read.Value);
       if (named == ServerPresetNames + ServerPresetCount) {
         error = "the game type is \"Death match once\", \"Death match\" or \"Capture The Flag\", not " + read.Value;
         return false;
       }
       options.Type = static_cast<int>(named - ServerPresetNames);
       return true;
     }},
    {"--kills-limit", true, Server,
     [](const ReadValue& read, CommandOptions& options, std::string& error) {
       const auto limit = ParseKillsLimitText(read.Value);
       // Stricter than KillsLimitFromText, which raises a number below 1 to 1: here "0" is an
       // error.
       if (!limit || *limit < 1) {
         error = "the kills limit is a whole number from 1, not " + read.Value;
         return false;
       }
       options.KillsLimit = limit;
       return true;
     }},
    {"--trace", true, Server | Headless,
     [](const ReadValue& read, CommandOptions& options, std::string&) {
       options.TraceFile = read.Value;
       return true;
     }},
    {"--state", true, Server | Headless,
     [](const ReadValue& read, CommandOptions& options, std::string&) {
       options.StateFile = read.Value;
       return true;
     }},
    {"--record", true, Server,
     [](const ReadValue& read, CommandOptions& options, std::string&) {
       options.RecordFile = read.Value;
       return true;
     }},
    {"--seed", true, Server,
     [](const ReadValue& read, CommandOptions& options, std::string& error) {
       const std::string& text = read.Value;
       uint64_t seed = 0;
       const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), seed);
       // from_chars stops at the first character that is no digit, so "12x" is caught by the end
       // test. Empty text, a sign, a leading blank or a number beyond 64 bits is caught by the
       // failure code.
       if (failure != std::errc() || end != text.data() + text.size()) {
         error = "the seed is a whole number, not " + text;
         return false;
       }
       options.Seed = seed;
       return true;
     }},
    // A server takes a whole session of computer players, a headless client its two local ones.
    {"--bots", true, Server | Headless,
     [](const ReadValue& read, CommandOptions& options, std::string& error) {
       const size_t most = read.Mode == ProgramMode::Server ? PlayerSlotCount : LocalPlayerCount;
       const auto bots = ParseBotLineup(read.Value, most, error);
       if (bots) options.Bots = *bots;
       return bool(bots);
     }},
    {"--discovery", true, Window,
     [](const ReadValue& read, CommandOptions& options, std::string&) {
       // The list replaces the targets held so far, so the last --discovery counts, and a value of
       // only commas leaves none.
       options.DiscoveryTargets.clear();
       for (std::string_view target : NonEmptyParts(read.Value, ",")) options.DiscoveryTargets.emplace_back(target);
       return true;
     }},
};

// What a mode cannot start without.
struct ModeNeed {
  ProgramMode Mode;
  // Points at the text field that must not be empty once all options are stored.
  std::string CommandOptions::*Option;
  const char* Error;
};
const ModeNeed Needs[] = {
    {ProgramMode::Server, &CommandOptions::MapFile, "a server needs --map FILE"},
    {ProgramMode::Headless, &CommandOptions::Join, "--headless needs --join HOST[:PORT]"},
};

// The mode's entry for the word; none when the mode does not take it.
const OptionEntry* EntryFor(std::string_view word, ProgramMode mode) {
  for (const OptionEntry& entry : Options)
    if (entry.Name == word && (entry.Modes & static_cast<uint8_t>(mode))) return &entry;
  return nullptr;
}

// Fits the folder lookup into a reader that takes only the typed text.
std::string ResolveShippedMap(const std::string& typed) { return ResolveMapArgument(typed, ShippedMapsFolder()); }

}  // namespace

OptionReaders HostOptionReaders() { return {Latin1FromUtf8, ResolveShippedMap}; }

std::optional<CommandOptions> ReadCommandOptions(const std::vector<std::string>& arguments, ProgramMode mode,
                                                 std::string& error, const OptionReaders& readers) {
  // Every value is found before any is read, so a missing one is told before a wrong one.
  struct Given {
    const std::string& Key;
    const std::string& Value;
  };
  // Given holds references, so an option without a value needs an empty text that outlives the
  // loop.
  static const std::string None;
  std::vector<Given> given;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& key = arguments[i];
    const OptionEntry* entry = EntryFor(key, mode);
    // A word with no entry is taken to have a value. "--bogus 5" is therefore paired here and
    // refused as unknown below, while "--bogus" as the last word is told that it needs a value.
    if (entry && !entry->TakesValue) {
      given.push_back({key, None});
    } else if (i + 1 < arguments.size()) {
      given.push_back({key, arguments[++i]});
    } else {
      error = key + " needs a value";
      return std::nullopt;
    }
  }
  CommandOptions options;
  for (const auto& [key, value] : given) {
    const OptionEntry* entry = EntryFor(key, mode);
    if (!entry) {
      error = "unknown option " + key;
      return std::nullopt;
    }
    // Stores go into the local options, so nothing half read reaches the caller. A repeated option
    // runs its Store again, and for a plain field the later value wins.
    if (!entry->Store({value, mode, readers}, options, error)) return std::nullopt;
  }
  // Tested only after every option is stored, so the order of the words does not matter.
  for (const ModeNeed& need : Needs) {
    if (need.Mode == mode && (options.*need.Option).empty()) {
      error = need.Error;
      return std::nullopt;
    }
  }
  // The remaining checks concern joining only, so a server or a window without --join needs no
  // name.
  if (options.Join.empty()) return options;
  if (!ParseHostAndPort(options.Join, options.JoinHost, options.JoinPort)) {
    error = "--join takes HOST or HOST:PORT with a port from 1 to 65535";
    return std::nullopt;
  }
  // A missing name and an empty one count the same. Computer players can stand in for the name,
  // but only in headless mode, since a window does not take --bots and a server does not take
  // --join.
  if (options.Name.value_or("").empty() && options.Bots.empty()) {
    error = "--join needs --name NAME";
    return std::nullopt;
  }
  return options;
}

}  // namespace detonia
