/*
 * Runs the game as a joining client with no window. The arguments become a HeadlessConfig, and
 * RunHeadlessClient then builds a game state, its hooks and a HostLoop, joins, and loops until a
 * signal, a lost session or a failed join ends it. The hooks and the loop need each other, so
 * State is set before the loop is built and Loop right after. The exit code is 0 only when the
 * join succeeded, a requested trace was written and WriteStateFile succeeded.
 */
#include "net/headless_client.h"

#include <csignal>
#include <fstream>
#include <iostream>

#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/round.h"
#include "net/enet_session.h"
#include "net/host_loop.h"
#include "net/machine_files.h"

namespace detonia {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

class HeadlessHooks : public GameHooks {
 public:
  HostLoop* Loop = nullptr;
  const GameState* State = nullptr;
  AreaMap LastLoaded;
  int GamesOver = 0;

  void SendMessage(const Recipient& to, const Message& message) override {
    if (Loop) Loop->Send(to, message);
  }
  // A copy, so later changes to State->Area do not reach it. It goes into the state report unless
  // the full area was asked for.
  void FitViewToArea(int, int) override { LastLoaded = State->Area; }
  void ShowGameOver(const GameOverRanking&) override { ++GamesOver; }
  void ShowError(const std::string& text) override { std::cerr << "detonia: " << text << '\n'; }
};

}  // namespace

std::optional<HeadlessConfig> ParseHeadlessArguments(const std::vector<std::string>& arguments, std::string& error) {
  HeadlessConfig config;
  std::string join;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& key = arguments[i];
    if (key == "--headless") continue;
    if (key == "--full-area") {
      config.FullArea = true;
      continue;
    }
    if (i + 1 >= arguments.size()) {
      error = key + " needs a value";
      return std::nullopt;
    }
    // Takes the next argument whatever it looks like: after "--name --state" the player is called
    // "--state".
    const std::string& value = arguments[++i];
    if (key == "--join") {
      join = value;
    } else if (key == "--name") {
      config.PlayerName = value;
    } else if (key == "--state") {
      config.StateFile = value;
    } else if (key == "--trace") {
      config.TraceFile = value;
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
  if (config.PlayerName.empty()) {
    error = "--join needs --name NAME";
    return std::nullopt;
  }
  return config;
}

int RunHeadlessClient(const HeadlessConfig& config) {
  std::ofstream traceFile;
  if (!config.TraceFile.empty()) {
    traceFile.open(config.TraceFile, std::ios::binary);
    if (!traceFile) {
      std::cerr << "detonia: " << config.TraceFile << " cannot be written\n";
      return 1;
    }
  }
  GameState state;
  HeadlessHooks hooks;
  hooks.State = &state;
  HostLoop loop(state, hooks);
  hooks.Loop = &loop;
  if (traceFile.is_open()) loop.TraceReceived(&traceFile);
  FormShow(state, hooks);

  bool joined = false;
  bool ended = false;
  std::string failure;
  loop.Joined = [&] { joined = true; };
  loop.JoinFailed = [&](const std::string& why) { failure = why; };
  loop.SessionLost = [&] { ended = true; };
  // The failure text doubles as the flag that ends the run, whether it came from Join at once or
  // later through JoinFailed.
  loop.Finished = [&] { return ended || !failure.empty(); };

  JoinOptions join;
  join.Address = config.Address;
  join.Port = config.Port;
  join.PlayerName = config.PlayerName;
  join.Password = config.Password;
  if (std::string error = loop.Join(join); !error.empty()) failure = error;

  // Cleared before the handlers go in, so that a signal arriving after that is not wiped out.
  stopRequested = 0;
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  if (failure.empty()) loop.Run(stopRequested);
  // Once set, joined stays true, so a session lost later still gets its state report and can end
  // with 0.
  if (!joined) {
    std::cerr << "detonia: " << (failure.empty() ? "stopped before the host answered" : failure) << '\n';
    return 1;
  }
  loop.Shutdown(ShutdownLingerMilliseconds);
  traceFile.flush();
  // The flush pushes out what is still buffered, so a failed write shows in the stream's state
  // here. Without a trace the first half already passes.
  if (!traceFile.is_open() || traceFile) {
    return WriteStateFile(config.StateFile, state, config.FullArea ? nullptr : &hooks.LastLoaded, hooks.GamesOver,
                          "detonia")
               ? 0
               : 1;
  }
  std::cerr << "detonia: " << config.TraceFile << " cannot be written\n";
  return 1;
}

}  // namespace detonia
