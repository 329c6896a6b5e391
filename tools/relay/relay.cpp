/*
 * Passes UDP datagrams both ways between local senders and one target, dropping, doubling or
 * delaying them by chance. The parsed options feed a single loop that polls the sockets, asks Fate
 * for the delays of each datagram read, queues its copies by release time and sends those that are
 * due. Each sender has a flow, whose socket tells which sender an answer belongs to and whose two
 * generators keep the draws of one direction apart from those of the other.
 */
#include "tools/relay/relay.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <queue>

namespace detonia::relay {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<uint16_t> ReadPort(const std::string& text) {
  unsigned value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number is read into a type wider than a port, so 65536 is refused here instead of wrapping
  // to 0 in the conversion below.
  if (failure != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) return std::nullopt;
  return uint16_t(value);
}

std::optional<double> ReadShare(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // strtod leaves errno alone on success, so it is cleared beforehand. The range test is written
  // as a negation because NaN fails both comparisons and is thereby refused.
  if (text.empty() || errno != 0 || end != text.c_str() + text.size() || !(value >= 0 && value <= 1)) return std::nullopt;
  return value;
}

std::optional<int> ReadMilliseconds(const std::string& text) {
  int value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The ceiling also keeps the sums in Fate small: at most 60000 + 60000 + 120010, or 240010, well
  // within an int.
  if (failure != std::errc() || end != text.data() + text.size() || value < 0 || value > 60000) return std::nullopt;
  return value;
}

// A datagram waiting for its time.
struct Pending {
  Clock::time_point Release;
  uint64_t Order = 0;  // arrival order, for datagrams due at the same moment
  int Socket = -1;
  sockaddr_in To{};
  std::vector<uint8_t> Bytes;
  // With std::greater this puts the earliest release on top of the queue; of two due at the same
  // moment, the one with the lower Order leaves first.
  bool operator>(const Pending& other) const {
    return Release != other.Release ? Release > other.Release : Order > other.Order;
  }
};

// One sender on the listening side, with its own socket towards the target.
struct Flow {
  sockaddr_in Sender{};
  int Upstream = -1;
  // Up draws for datagrams from the sender to the target, Down for the answers.
  std::mt19937_64 Up;
  std::mt19937_64 Down;
};

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

std::mt19937_64 Generator(uint64_t seed, size_t flow, int direction) {
  // The seed goes in as two halves because seed_seq works on 32-bit words. The same seed, flow
  // number and direction give the same draws in every run.
  std::seed_seq sequence{uint32_t(seed), uint32_t(seed >> 32), uint32_t(flow), uint32_t(direction)};
  return std::mt19937_64(sequence);
}

}  // namespace

std::optional<RelayOptions> ParseRelayArguments(const std::vector<std::string>& arguments, std::string& error) {
  RelayOptions options;
  bool listen = false;
  bool target = false;
  for (size_t i = 0; i < arguments.size(); i += 2) {
    const std::string& key = arguments[i];
    if (i + 1 >= arguments.size()) {
      error = key + " needs a value";
      return std::nullopt;
    }
    const std::string& value = arguments[i + 1];
    std::optional<double> share;
    std::optional<int> milliseconds;
    if (key == "--listen") {
      const auto port = ReadPort(value);
      if (!port) {
        error = "the port is 1 to 65535, not " + value;
        return std::nullopt;
      }
      options.ListenPort = *port;
      listen = true;
    } else if (key == "--to") {
      // "localhost:7000" splits at its last colon into host and port; ":7000" is refused below for
      // its empty host.
      const size_t colon = value.rfind(':');
      const auto port = colon == std::string::npos ? std::nullopt : ReadPort(value.substr(colon + 1));
      if (!port || colon == 0) {
        error = "--to takes HOST:PORT, not " + value;
        return std::nullopt;
      }
      options.TargetHost = value.substr(0, colon);
      options.TargetPort = *port;
      target = true;
    } else if (key == "--loss" || key == "--reorder" || key == "--duplicate") {
      // The assignment is meant: the test asks whether a share was read, so a share of 0 passes.
      if (!(share = ReadShare(value))) {
        error = key + " takes a share from 0 to 1, not " + value;
        return std::nullopt;
      }
      (key == "--loss" ? options.Link.Loss : key == "--reorder" ? options.Link.Reorder : options.Link.Duplicate) = *share;
    } else if (key == "--delay" || key == "--jitter") {
      if (!(milliseconds = ReadMilliseconds(value))) {
        error = key + " takes milliseconds from 0 to 60000, not " + value;
        return std::nullopt;
      }
      (key == "--delay" ? options.Link.DelayMs : options.Link.JitterMs) = *milliseconds;
    } else if (key == "--seed") {
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), options.Seed);
      if (failure != std::errc() || end != value.data() + value.size()) {
        error = "the seed is a whole number, not " + value;
        return std::nullopt;
      }
    } else {
      error = "unknown option " + key;
      return std::nullopt;
    }
  }
  if (!listen || !target) {
    error = "the relay needs --listen PORT and --to HOST:PORT";
    return std::nullopt;
  }
  return options;
}

std::vector<int> Fate(const Impairment& link, std::mt19937_64& random) {
  std::uniform_real_distribution<double> share(0, 1);
  std::uniform_int_distribution<int> jitter(-link.JitterMs, link.JitterMs);
  // Every draw is made whatever the outcome, so one datagram's fate never shifts the next's.
  const bool lost = share(random) < link.Loss;
  const bool twice = share(random) < link.Duplicate;
  std::vector<int> delays;
  for (int copy = 0; copy < 2; ++copy) {
    int delay = link.DelayMs + jitter(random);
    // With a delay of 50 and a jitter of 20, a plain copy waits 30 to 70 ms and a held one 80
    // more, so 110 to 150: longer than any plain copy.
    if (share(random) < link.Reorder) delay += link.DelayMs + link.JitterMs + 10;
    // A jitter larger than the delay can give a negative sum, which becomes 0.
    if (!lost && (copy == 0 || twice)) delays.push_back(std::max(delay, 0));
  }
  return delays;
}

// Returns 1 when the address or the port fails at the start, and 0 once the loop has ended.
int RunRelay(const RelayOptions& options, const volatile int& stop) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(options.TargetHost.c_str(), nullptr, &hints, &found) != 0 || !found) {
    std::cerr << "detonia-relay: unknown address " << options.TargetHost << '\n';
    return 1;
  }
  sockaddr_in target = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  // The lookup was given no service, so the port is filled in here, on a copy that outlives the
  // freed list.
  target.sin_port = htons(options.TargetPort);
  freeaddrinfo(found);

  const int listener = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in here{};
  here.sin_family = AF_INET;
  here.sin_port = htons(options.ListenPort);
  here.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr*>(&here), sizeof here) != 0) {
    std::cerr << "detonia-relay: port " << options.ListenPort << " is not free\n";
    if (listener >= 0) close(listener);
    return 1;
  }
  std::cout << "detonia-relay: 127.0.0.1:" << options.ListenPort << " to " << options.TargetHost << ':'
            << options.TargetPort << std::endl;

  std::vector<Flow> flows;
  std::priority_queue<Pending, std::vector<Pending>, std::greater<>> waiting;
  uint64_t order = 0;
  uint64_t received = 0;
  uint64_t sent = 0;
  // Large enough for any UDP datagram over IPv4, so none is cut short.
  std::vector<uint8_t> buffer(65536);
  // Copies the bytes out of the shared buffer, so it must run before the next recvfrom overwrites
  // them.
  const auto schedule = [&](std::mt19937_64& random, int socket, const sockaddr_in& to, size_t size) {
    ++received;
    for (const int delay : Fate(options.Link, random))
      waiting.push({Clock::now() + std::chrono::milliseconds(delay), order++, socket, to,
                    std::vector<uint8_t>(buffer.begin(), buffer.begin() + long(size))});
  };

  while (!stop) {
    // Rebuilt every round, with the listener at 0 and the socket of flows[i - 1] at i; the reading
    // loop depends on that order.
    std::vector<pollfd> watched{{listener, POLLIN, 0}};
    for (const Flow& flow : flows) watched.push_back({flow.Upstream, POLLIN, 0});
    int wait = 100;
    if (!waiting.empty()) {
      // Rounded up, because a datagram due in 0.4 ms would otherwise give a wait of 0 and keep the
      // loop spinning. One already overdue is clamped to 0, and the upper bound of 100 ms lets the
      // loop look at stop regularly.
      const auto due = std::chrono::ceil<std::chrono::milliseconds>(waiting.top().Release - Clock::now()).count();
      wait = int(std::clamp<int64_t>(due, 0, wait));
    }
    if (poll(watched.data(), watched.size(), wait) < 0 && errno != EINTR) break;
    for (size_t i = 0; i < watched.size(); ++i) {
      if (!(watched[i].revents & POLLIN)) continue;
      sockaddr_in from{};
      socklen_t length = sizeof from;
      // One datagram is read from each ready socket per round; poll reports any that remain next
      // time.
      const ssize_t got = recvfrom(watched[i].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                   &length);
      if (got < 0) continue;
      if (i == 0) {
        auto flow = std::find_if(flows.begin(), flows.end(), [&](const Flow& f) { return SameAddress(f.Sender, from); });
        if (flow == flows.end()) {
          const int upstream = socket(AF_INET, SOCK_DGRAM, 0);
          if (upstream < 0) continue;
          // The size is taken before the flow is added, so it equals the flow's index: the first
          // sender draws as flow 0.
          flows.push_back({from, upstream, Generator(options.Seed, flows.size(), 0), Generator(options.Seed, flows.size(), 1)});
          flow = flows.end() - 1;
          watched.push_back({upstream, 0, 0});  // keeps indexes of this round valid
        }
        schedule(flow->Up, flow->Upstream, target, size_t(got));
      } else {
        Flow& flow = flows[i - 1];
        // Answers leave through the listener, so the sender sees them come from the port it sent
        // to.
        schedule(flow.Down, listener, flow.Sender, size_t(got));
      }
    }
    while (!waiting.empty() && waiting.top().Release <= Clock::now()) {
      // A reference into the queue, so the pop has to follow the send.
      const Pending& next = waiting.top();
      sendto(next.Socket, next.Bytes.data(), next.Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&next.To),
             sizeof next.To);
      ++sent;
      waiting.pop();
    }
  }
  // Datagrams still waiting at this point are dropped with the queue.
  for (const Flow& flow : flows) close(flow.Upstream);
  close(listener);
  std::cout << "detonia-relay: " << received << " datagrams in, " << sent << " out" << std::endl;
  return 0;
}

}  // namespace detonia::relay
