#include "host/headless_client.h"

#include <fstream>
#include <iostream>

#include "game/computer_players.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/round.h"
#include "game/latin1.h"
#include "net/enet_session.h"
#include "host/host_loop.h"
#include "host/machine_files.h"
#include "host/windowless_display.h"

namespace detonia {

std::optional<HeadlessConfig> ParseHeadlessArguments(const std::vector<std::string>& arguments, std::string& error) {
  HeadlessConfig config;
  std::string join;
  const auto options = ReadCommandOptions(arguments, {"--headless", "--full-area"}, error);
  if (!options) return std::nullopt;
  for (const auto& [key, value] : *options) {
    if (key == "--headless") {
    } else if (key == "--full-area") {
      config.FullArea = true;
    } else if (key == "--join") {
      join = value;
    } else if (key == "--name") {
      config.PlayerName = Latin1FromUtf8(value, SessionTextCapacity);  // typed as UTF-8
    } else if (key == "--state") {
      config.StateFile = value;
    } else if (key == "--trace") {
      config.TraceFile = value;
    } else if (key == "--bots") {
      const auto bots = ParseBotLineup(value, LocalPlayerCount, error);
      if (!bots) return std::nullopt;
      config.Bots = *bots;
    } else if (key == "--password-file") {
      const auto password = ReadPasswordFile(value);
      if (!password) {
        error = "the password file " + value + " cannot be read";
        return std::nullopt;
      }
      config.Password = *password;
    } else {
      error = "unknown option " + key;
      return std::nullopt;
    }
  }
  if (join.empty()) {
    error = "--headless needs --join HOST[:PORT]";
    return std::nullopt;
  }
  if (!ParseHostAndPort(join, config.Address, config.Port)) {
    error = "--join takes HOST or HOST:PORT with a port from 1 to 65535";
    return std::nullopt;
  }
  if (config.PlayerName.empty() && !config.Bots.empty()) config.PlayerName = DefaultBotMachineName;
  if (config.PlayerName.empty()) {
    error = "--join needs --name NAME";
    return std::nullopt;
  }
  return config;
}

int RunHeadlessClient(const HeadlessConfig& config) {
  std::ofstream traceFile;
  if (!OpenTraceFile(config.TraceFile, traceFile, "detonia")) return 1;
  WindowlessMachine machine("detonia");
  GameState& state = machine.State;
  WindowlessDisplay& display = machine.Display;
  HostLoop& loop = machine.Loop;
  if (traceFile.is_open()) loop.TraceReceived(&traceFile);
  FormShow(state, loop);
  for (size_t i = 0; i < config.Bots.size(); ++i)
    AddClientComputerPlayer(state, static_cast<int>(i) + 1, config.Bots[i].Team, config.Bots[i].Class,
                            config.Bots[i].Level);

  bool joined = false;
  bool ended = false;
  std::string failure;
  loop.Joined = [&] { joined = true; };
  loop.JoinFailed = [&](const std::string& why) { failure = why; };
  loop.SessionLost = [&] {
    ended = true;
    std::cout << "detonia: " << SessionLostText << std::endl;
  };
  loop.Finished = [&] { return ended || !failure.empty(); };
  loop.PlaysAloneWhenLost = false;

  JoinOptions join;
  join.Address = config.Address;
  join.Port = config.Port;
  join.PlayerName = config.PlayerName;
  join.Password = config.Password;
  if (std::string error = loop.Join(join); !error.empty()) failure = error;

  if (failure.empty()) loop.RunUntilStopSignal();
  if (!joined) {
    std::cerr << "detonia: " << (failure.empty() ? "stopped before the host answered" : failure) << '\n';
    return 1;
  }
  loop.Shutdown(ShutdownLingerMilliseconds);
  traceFile.flush();
  if (!traceFile.is_open() || traceFile) {
    return WriteStateFile(config.StateFile, state, config.FullArea ? nullptr : &display.LastLoaded, display.GamesOver,
                          "detonia")
               ? 0
               : 1;
  }
  std::cerr << "detonia: " << config.TraceFile << " cannot be written\n";
  return 1;
}

}  // namespace detonia
