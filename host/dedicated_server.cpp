#include "host/dedicated_server.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "game/area_map.h"
#include "game/computer_players.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/latin1.h"
#include "game/server_options.h"
#include "net/enet_session.h"
#include "host/host_loop.h"
#include "host/machine_files.h"
#include "record/match_recorder.h"
#include "net/rate_limit.h"
#include "game/shipped_maps.h"
#include "host/windowless_display.h"

namespace detonia {

std::optional<ServerConfig> ParseServerArguments(const std::vector<std::string>& arguments, std::string& error) {
  ServerConfig config;
  std::optional<int32_t> killsLimit;
  int type = -1;
  const auto options = ReadCommandOptions(arguments, {"--server", "--full-area"}, error);
  if (!options) return std::nullopt;
  for (const auto& [key, value] : *options) {
    if (key == "--server") {
    } else if (key == "--full-area") {
      config.FullArea = true;
    } else if (key == "--map") {
      config.MapFile = ResolveMapArgument(value, ShippedMapsFolder());
    } else if (key == "--port") {
      const auto port = ParsePort(value);
      if (!port) {
        error = "the port is 1 to 65535, not " + value;
        return std::nullopt;
      }
      config.Port = *port;
    } else if (key == "--name") {
      config.SessionName = Latin1FromUtf8(value, SessionTextCapacity);
    } else if (key == "--type") {
      for (int t = 0; t < ServerPresetCount; ++t)
        if (value == ServerPresetNames[t]) type = t;
      if (type < 0) {
        error = "the game type is \"Death match once\", \"Death match\" or \"Capture The Flag\", not " + value;
        return std::nullopt;
      }
    } else if (key == "--kills-limit") {
      const auto parsed = ParseKillsLimitText(value);
      if (!parsed || *parsed < 1) {
        error = "the kills limit is a whole number from 1, not " + value;
        return std::nullopt;
      }
      killsLimit = parsed;
    } else if (key == "--password-file") {
      const auto password = ReadPasswordFile(value);
      if (!password) {
        error = "the password file " + value + " cannot be read";
        return std::nullopt;
      }
      config.Password = *password;
    } else if (key == "--trace") {
      config.TraceFile = value;
    } else if (key == "--state") {
      config.StateFile = value;
    } else if (key == "--record") {
      config.RecordFile = value;
    } else if (key == "--seed") {
      uint64_t seed = 0;
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (failure != std::errc() || end != value.data() + value.size()) {
        error = "the seed is a whole number, not " + value;
        return std::nullopt;
      }
      config.Seed = seed;
    } else if (key == "--bots") {
      const auto bots = ParseBotLineup(value, PlayerSlotCount, error);
      if (!bots) return std::nullopt;
      config.Bots = *bots;
    } else {
      error = "unknown option " + key;
      return std::nullopt;
    }
  }
  if (config.MapFile.empty()) {
    error = "a server needs --map FILE";
    return std::nullopt;
  }
  if (type >= 0 || killsLimit) {
    ServerOptions options;
    std::string killsText;
    if (type >= 0) ApplyServerPreset(type, options, killsText);
    if (killsLimit) options.KillsLimit = *killsLimit;
    config.Options = options;
  }
  return config;
}

int RunDedicatedServer(const ServerConfig& config) {
  std::ofstream traceFile, recordFile;
  if (!OpenTraceFile(config.TraceFile, traceFile, "detonia server")) return 1;
  if (!OpenTraceFile(config.RecordFile, recordFile, "detonia server")) return 1;
  WindowlessMachine machine("detonia server");
  GameState& state = machine.State;
  WindowlessDisplay& display = machine.Display;
  HostLoop& loop = machine.Loop;
  if (traceFile.is_open()) loop.TraceSent(&traceFile);
  // Lines beyond the console's rate are dropped, so a flood cannot bury the console.
  RateLimit console = ChatLimit();
  loop.ShowChat = [&console](const MsgChat& chat) {
    if (!TakeToken(console, RateLimit::Clock::now())) return;
    std::cout << Utf8FromLatin1(chat.Sender.View()) << " says: " << Utf8FromLatin1(chat.Text.View()) << std::endl;
  };
  RateLimit arrivals = ChatLimit();
  loop.MachineCame = [&arrivals](const SessionPlayer& machine, bool joined) {
    if (!TakeToken(arrivals, RateLimit::Clock::now())) return;
    std::cout << "Detonia server: " << Utf8FromLatin1(machine.Name) << (joined ? " joined" : " left") << std::endl;
  };

  FormShow(state, loop, config.Seed);
  std::optional<MatchRecorder> recorder;
  if (recordFile.is_open()) loop.Record(&recorder.emplace(recordFile, state.Seed));
  if (config.Options) loop.ApplyOptions(*config.Options);
  if (!loop.LoadMap(config.MapFile)) return 1;
  for (const BotEntry& bot : config.Bots) {
    if (!TeamInArea(state.Area, bot.Team)) {
      std::cerr << "detonia server: the map has no " << TeamShortName(bot.Team) << " team for a computer player\n";
      return 1;
    }
    loop.AddBot(ProposeBotName(state, bot.Team), bot.Team, bot.Class, bot.Level);
  }

  HostOptions host{config.SessionName, config.PlayerName, config.Port ? config.Port : DefaultPort, config.Password};
  if (const std::string error = loop.Host(host); !error.empty()) {
    std::cerr << "detonia server: " << error << '\n';
    return 1;
  }
  std::cout << "Detonia server: session \"" << Utf8FromLatin1(config.SessionName) << "\" on port " << host.Port
            << std::endl;

  loop.RunUntilStopSignal();
  // No more ticks: what was sent reaches every machine before the session ends.
  loop.Shutdown(ShutdownLingerMilliseconds);
  traceFile.flush();
  int status = WriteStateFile(config.StateFile, state, config.FullArea ? nullptr : &display.LastLoaded,
                              display.GamesOver, "detonia server")
                   ? 0
                   : 1;
  if (recorder && !recorder->Finish(loop.Ticks())) {
    std::cerr << "detonia server: " << config.RecordFile << " cannot be written\n";
    status = 1;
  }
  std::cout << "Detonia server: stopped" << std::endl;
  return status;
}

}  // namespace detonia
