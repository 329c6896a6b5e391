/*
 * Turns the server's command line into a configuration and runs one unattended host from start-up
 * to exit status. The output files are opened first, so a bad path ends the program before any
 * session exists. One HostLoop is then fed in a fixed order: seed, recorder, options, map,
 * computer players, session. Later steps lean on earlier ones, as a computer player needs a team
 * of the loaded map. After the stop signal the session is drained before the state file and the
 * recording's end are written.
 */
#include "host/dedicated_server.h"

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
#include "host/command_options.h"
#include "host/host_loop.h"
#include "host/machine_files.h"
#include "record/match_recorder.h"
#include "net/rate_limit.h"
#include "host/windowless_display.h"

namespace detonia {

namespace {

// The options a server starts with when --type or --kills-limit chose any.
std::optional<ServerOptions> ChosenOptions(const CommandOptions& options) {
  // Type is -1 when --type was not given, so index 0 still counts as a choice.
  if (options.Type < 0 && !options.KillsLimit) return std::nullopt;
  ServerOptions chosen;
  std::string killsText;
  if (options.Type >= 0) ApplyServerPreset(options.Type, chosen, killsText);
  // Comes after the preset so that an explicit limit wins: --type 2 --kills-limit 5 gives preset 2
  // with KillsLimit 5.
  if (options.KillsLimit) chosen.KillsLimit = *options.KillsLimit;
  return chosen;
}

}  // namespace

std::optional<ServerConfig> ParseServerArguments(const std::vector<std::string>& arguments, std::string& error) {
  const auto options = ReadCommandOptions(arguments, ProgramMode::Server, error);
  if (!options) return std::nullopt;
  ServerConfig config{.MapFile = options->MapFile, .Port = options->Port, .Password = options->Password,
                      .Options = ChosenOptions(*options), .TraceFile = options->TraceFile,
                      .StateFile = options->StateFile, .RecordFile = options->RecordFile,
                      .FullArea = options->FullArea, .Seed = options->Seed, .Bots = options->Bots};
  // Without --name the default session name in ServerConfig stays.
  if (options->Name) config.SessionName = *options->Name;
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
  // Arrivals have an allowance of their own, so a chat flood does not use up the lines that report
  // who joined or left.
  RateLimit arrivals = ChatLimit();
  loop.MachineCame = [&arrivals](const SessionPlayer& machine, bool joined) {
    if (!TakeToken(arrivals, RateLimit::Clock::now())) return;
    std::cout << "Detonia server: " << Utf8FromLatin1(machine.Name) << (joined ? " joined" : " left") << std::endl;
  };

  // Must run before the recorder is made, which takes state.Seed.
  FormShow(state, loop, config.Seed);
  std::optional<MatchRecorder> recorder;
  // Attached ahead of the options, the map and the computer players, because each of those
  // commands is offered to the recorder as it is given.
  if (recordFile.is_open()) loop.Record(&recorder.emplace(recordFile, state.Seed));
  if (config.Options) loop.ApplyOptions(*config.Options);
  if (!loop.LoadMap(config.MapFile)) return 1;
  for (const BotEntry& bot : config.Bots) {
    // Can only be asked once the map is loaded, since the teams are looked up in its area.
    if (!TeamInArea(state.Area, bot.Team)) {
      std::cerr << "detonia server: the map has no " << TeamShortName(bot.Team) << " team for a computer player\n";
      return 1;
    }
    loop.AddBot(ProposeBotName(state, bot.Team), bot.Team, bot.Class, bot.Level);
  }

  HostOptions host{config.SessionName, config.PlayerName, config.Port ? config.Port : DefaultPort, config.Password};
  // An empty text means success. The session opens last, so whoever joins finds the map and the
  // computer players in place.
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
  // Tried even when the state file failed; either failure alone makes the exit status 1.
  if (recorder && !recorder->Finish(loop.Ticks())) {
    std::cerr << "detonia server: " << config.RecordFile << " cannot be written\n";
    status = 1;
  }
  std::cout << "Detonia server: stopped" << std::endl;
  return status;
}

}  // namespace detonia
