// Sessions over ENet: one host, up to seven clients that connect to it. Everything a client
// sends goes through the host, which stamps it with the true sender. A handshake checks the
// game, the protocol version and, when the host set one, the password (by challenge and
// response; the password itself never travels).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/session.h"

namespace detonia {

inline constexpr uint16_t DefaultPort = 24742;
inline constexpr uint16_t ProtocolVersion = 1;

// A port number written as 1 to 5 plain digits, 1..65535; nothing otherwise.
std::optional<uint16_t> ParsePort(std::string_view text);
// "HOST" or "HOST:PORT" (the default port when none is given); false for an empty host or a
// bad port.
bool ParseHostAndPort(const std::string& text, std::string& host, uint16_t& port);

struct HostOptions {
  std::string SessionName;
  std::string PlayerName;
  uint16_t Port = DefaultPort;
  std::string Password;  // empty: anyone may join
};

struct JoinOptions {
  std::string Address;  // a name or a dotted address
  uint16_t Port = DefaultPort;
  std::string SessionName;  // when known (a found session): error texts name it
  std::string PlayerName;
  std::string Password;
  int TimeoutMilliseconds = 5000;
};

struct OpenResult {
  std::unique_ptr<Session> Opened;
  std::string Error;  // "Session %s cannot be opened" / "%s cannot be opened", with the reason
};

// Hosting opens at once. Joining gives a session that is still connecting: Pump moves the
// handshake on, and Poll reports the outcome (OnAddPlayer for the own player, or OnJoinFailed).
// Only what fails at once (an unknown address, no network) is an Error here.
OpenResult HostEnetSession(const HostOptions& options, SessionEvents& events);
OpenResult JoinEnetSession(const JoinOptions& options, SessionEvents& events);

// A UDP port on 127.0.0.1 that nothing uses right now (the system's pick), for tests and tools
// that host on loopback.
uint16_t FreeLoopbackPort();

struct FoundSession {
  std::string Address;
  uint16_t Port = 0;
  std::string SessionName;
  int Players = 0;
  bool NeedsPassword = false;
};

inline constexpr int DiscoveryWaitMilliseconds = 700;

// Asks each target ("address" or "address:port"; the default port when none is given) for the
// sessions it hosts, on a socket of its own, and collects the answers without ever waiting:
// the caller polls until the wait has passed.
class SessionSearch {
 public:
  SessionSearch() = default;
  ~SessionSearch();
  SessionSearch(const SessionSearch&) = delete;
  SessionSearch& operator=(const SessionSearch&) = delete;

  // Sends the queries; a search still running is given up first.
  void Start(const std::vector<std::string>& targets, int waitMilliseconds = DiscoveryWaitMilliseconds);
  // The sessions that answered since the last call, each once; after the wait it also ends
  // the search.
  std::vector<FoundSession> Poll();
  // No search running: none started, given up, or a Poll after the wait has ended it.
  bool Done() const;
  void Stop();

 private:
  intptr_t socket_ = -1;  // an ENetSocket; -1: none
  std::chrono::steady_clock::time_point deadline_{};
  std::vector<FoundSession> found_;
};

}  // namespace detonia
