// detonia-relay: a UDP relay on loopback that makes a link bad on purpose (loss, delay, jitter,
// reordering, duplication), so the network code can be tried on links like the ones players
// have. Every draw comes from one seed, so a run that fails can be repeated.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace detonia::relay {

struct Impairment {
  double Loss = 0;        // 0..1: a datagram is dropped
  int DelayMs = 0;        // every datagram waits this long...
  int JitterMs = 0;       // ... plus or minus up to this much, evenly spread
  double Reorder = 0;     // 0..1: a datagram waits a further delay, so later ones overtake it
  double Duplicate = 0;   // 0..1: a datagram is sent twice, each copy delayed on its own
};

struct RelayOptions {
  uint16_t ListenPort = 0;
  std::string TargetHost;
  uint16_t TargetPort = 0;
  Impairment Link;
  uint64_t Seed = 1;
};

// "--listen PORT --to HOST:PORT [--loss P] [--delay MS] [--jitter MS] [--reorder P]
// [--duplicate P] [--seed S]"; nothing, with the error, when they do not make sense.
std::optional<RelayOptions> ParseRelayArguments(const std::vector<std::string>& arguments, std::string& error);

// What happens to one datagram: for each copy sent, its delay in milliseconds; empty when
// it is lost. Each direction of a link draws from its own generator.
std::vector<int> Fate(const Impairment& link, std::mt19937_64& random);

// Relays between every sender on 127.0.0.1:ListenPort and the target until `stop` is set; each
// sender gets a socket of its own towards the target. The exit status.
int RunRelay(const RelayOptions& options, const volatile int& stop);

}  // namespace detonia::relay
