/*
 * Turns command-line arguments into a configuration and runs a windowless host from it until a
 * signal stops it. The map loads before the session opens, so a bad map ends the run without a
 * port being taken. The main loop polls the session for arrivals and runs a game tick about every
 * 30 ms. What the game sends passes through ServerHooks, which writes it to the trace, if there is
 * one, and then hands it to the session once that is linked.
 */
#include "net/dedicated_server.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/latin1.h"
#include "game/server_options.h"
#include "game/tick.h"
#include "net/enet_session.h"
#include "net/net_play.h"
#include "net/trace.h"

namespace detonia {

namespace {

// A signal handler may safely write little more than this type, so it just sets the flag and the
// main loop does the stopping.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

class ServerHooks : public GameHooks {
 public:
  ServerHooks(GameState& state, std::ostream* trace) : state_(state), trace_(trace) {}
  // Not owned, and null until the session is open.
  Session* Link = nullptr;
  // Stamped on trace lines; still 0 for whatever is sent before the first tick.
  int64_t Tick = 0;

  void SendMessage(const Recipient& to, std::span<const uint8_t> bytes) override {
    // Traced ahead of the link check, so the trace also holds messages that no session carries.
    if (trace_) *trace_ << TraceLine(Tick, to, bytes) << '\n';
    if (!Link || !Link->IsOpen()) return;
    Link->Send(SessionRecipient(to, state_.HostId), bytes);
  }
  void ShowError(const std::string& text) override { std::cerr << "detonia server: " << text << '\n'; }

 private:
  GameState& state_;
  std::ostream* trace_;
};

}  // namespace

std::optional<ServerConfig> ParseServerArguments(const std::vector<std::string>& arguments, std::string& error) {
  ServerConfig config;
  std::optional<int32_t> killsLimit;
  // Stays -1 until a preset is named; presets count from 0.
  int type = -1;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& key = arguments[i];
    if (key == "--server") continue;
    if (i + 1 >= arguments.size()) {
      error = key + " needs a value";
      return std::nullopt;
    }
    // The next argument is taken as the value whatever it looks like: "--map --port" names a map
    // file called "--port".
    const std::string& value = arguments[++i];
    if (key == "--map") {
      config.MapFile = value;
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
      std::ifstream file(value, std::ios::binary);
      // Just the first line is the password. An empty file fails here, while a blank first line
      // gives an empty password.
      if (!file || !std::getline(file, config.Password)) {
        error = "the password file " + value + " cannot be read";
        return std::nullopt;
      }
      // The file is read in binary, so a Windows line ending leaves its carriage return behind.
      if (!config.Password.empty() && config.Password.back() == '\r') config.Password.pop_back();
    } else if (key == "--trace") {
      config.TraceFile = value;
    } else if (key == "--seed") {
      uint64_t seed = 0;
      // Parsing stops at the first character that is no digit, so "12x" succeeds with 12 and is
      // caught by comparing the end; a number over 64 bits sets the failure.
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (failure != std::errc() || end != value.data() + value.size()) {
        error = "the seed is a whole number, not " + value;
        return std::nullopt;
      }
      config.Seed = seed;
    } else {
      error = "unknown option " + key;
      return std::nullopt;
    }
  }
  if (config.MapFile.empty()) {
    error = "a server needs --map FILE";
    return std::nullopt;
  }
  // Without either option, Options stays unset and the run applies none. An explicit kills limit
  // goes in after the preset, so it wins whichever came first on the command line.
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
  std::ofstream traceFile;
  if (!config.TraceFile.empty()) {
    traceFile.open(config.TraceFile, std::ios::binary);
    if (!traceFile) {
      std::cerr << "detonia server: " << config.TraceFile << " cannot be written\n";
      return 1;
    }
  }
  GameState state;
  ServerHooks hooks(state, traceFile.is_open() ? &traceFile : nullptr);
  NetPlay play(state, hooks);
  play.ShowChat = [](const MsgChat& chat) {
    std::cout << Utf8FromLatin1(chat.Sender.View()) << " says: " << Utf8FromLatin1(chat.Text.View()) << std::endl;
  };

  FormShow(state, hooks, config.Seed);
  if (config.Options) ApplyServerOptions(state, hooks, *config.Options);
  if (!LoadMapCommand(state, hooks, config.MapFile)) return 1;

  // Port 0 stands for the default port.
  HostOptions host{config.SessionName, config.PlayerName, config.Port ? config.Port : DefaultPort, config.Password};
  OpenResult opened = HostEnetSession(host, play);
  if (!opened.Opened) {
    std::cerr << "detonia server: " << opened.Error << '\n';
    return 1;
  }
  // From here the game's messages reach the session. It is declared after play and hooks, so it is
  // destroyed before them and can still call play while closing.
  hooks.Link = opened.Opened.get();
  play.Attach(opened.Opened.get());
  std::cout << "Detonia server: session \"" << Utf8FromLatin1(config.SessionName) << "\" on port " << host.Port
            << std::endl;

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  using Clock = std::chrono::steady_clock;
  constexpr auto TickPeriod = std::chrono::milliseconds(30);
  auto next = Clock::now() + TickPeriod;
  while (!stopRequested) {
    opened.Opened->Poll();
    const auto now = Clock::now();
    if (now >= next) {
      ++hooks.Tick;
      DXTimer1Timer(state, hooks);
      if (traceFile.is_open()) traceFile.flush();  // readable while the server runs
      next += TickPeriod;
      // With a tick due at 30 and now at 50, next stays 60 and the rhythm holds. With now at 95,
      // next would be 60, more than a period behind, so it becomes 125 instead of several ticks
      // running in a burst.
      if (now - next > TickPeriod) next = now + TickPeriod;  // missed ticks are dropped
    }
    // At most 2 ms, so arrivals are polled between ticks; a time already past does not sleep.
    std::this_thread::sleep_for(std::min<Clock::duration>(next - Clock::now(), std::chrono::milliseconds(2)));
  }
  // This may just begin the goodbye; the session's destructor pumps until it is closed.
  opened.Opened->Close();
  traceFile.flush();
  std::cout << "Detonia server: stopped" << std::endl;
  return 0;
}

}  // namespace detonia
