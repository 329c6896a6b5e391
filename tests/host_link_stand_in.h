// Just enough of a session, seen from a client, for the dispatcher to take the host's
// messages: for tests and fuzzing that feed a client without a network.
#pragma once

#include <vector>

#include "net/session.h"

namespace detonia::test {

inline constexpr int32_t HostSessionId = 1;

class HostLinkStandIn : public Session {
 public:
  SessionPhase Phase() const override { return SessionPhase::Open; }
  bool IsHost() const override { return false; }
  SessionPlayer OwnPlayer() const override { return {2, "Client"}; }
  int32_t HostId() const override { return HostSessionId; }
  const std::vector<SessionPlayer>& Players() const override { return players_; }
  bool Send(int32_t, std::span<const uint8_t>) override { return true; }
  void Close(int) override {}
  void Pump() override {}
  void Poll() override {}
  uint64_t WireBytes() const override { return 0; }

 private:
  std::vector<SessionPlayer> players_{{2, "Client"}, {HostSessionId, "Host"}};
};

}  // namespace detonia::test
