/*
 * Runs a client machine with no window: it joins a host, mirrors the game until the session ends
 * or a signal stops it, then writes the mirrored tables. The loop's callbacks only set local
 * flags, and Finished reads them to end the run. The exit status then depends on whether the join
 * ever succeeded and whether the files could be written.
 */
#include "host/headless_client.h"

#include <fstream>
#include <iostream>

#include "game/computer_players.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/round.h"
#include "net/enet_session.h"
#include "host/command_options.h"
#include "host/host_loop.h"
#include "host/machine_files.h"
#include "host/windowless_display.h"

namespace detonia {

std::optional<HeadlessConfig> ParseHeadlessArguments(const std::vector<std::string>& arguments, std::string& error) {
  const auto options = ReadCommandOptions(arguments, ProgramMode::Headless, error);
  if (!options) return std::nullopt;
  // Without a name only computer players come (checked with --join).
  const std::string name = options->Name.value_or("");
  // An empty name, whether left out or typed as such, becomes DefaultBotMachineName.
  return HeadlessConfig{.Address = options->JoinHost, .Port = options->JoinPort,
                        .PlayerName = name.empty() ? DefaultBotMachineName : name, .Password = options->Password,
                        .StateFile = options->StateFile, .TraceFile = options->TraceFile,
                        .FullArea = options->FullArea, .Bots = options->Bots};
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
  // Players count from 1: Bots[0] becomes local player 1 and Bots[1] player 2. They are set up
  // before the join starts.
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
  // Asked again right after each receive step, so a loss or refusal reported there ends the loop
  // with no further tick.
  loop.Finished = [&] { return ended || !failure.empty(); };
  // Otherwise a lost session would turn this machine into one playing alone, and the state file
  // would no longer show the host's tables as last mirrored.
  loop.PlaysAloneWhenLost = false;

  JoinOptions join;
  join.Address = config.Address;
  join.Port = config.Port;
  join.PlayerName = config.PlayerName;
  join.Password = config.Password;
  // An error at once and a refusal that arrives later through JoinFailed end in the same variable,
  // so one message below serves both.
  if (std::string error = loop.Join(join); !error.empty()) failure = error;

  if (failure.empty()) loop.RunUntilStopSignal();
  // With no failure text here, a stop signal came while the join was still waiting. No state file
  // is written, as nothing was mirrored.
  if (!joined) {
    std::cerr << "detonia: " << (failure.empty() ? "stopped before the host answered" : failure) << '\n';
    return 1;
  }
  loop.Shutdown(ShutdownLingerMilliseconds);
  traceFile.flush();
  // Passes when no trace was asked for or when all of it was written; a failed trace ends with
  // status 1 without a state file.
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
