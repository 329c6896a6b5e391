// A joining machine whose host does not play by the rules, on real sockets: it learns what
// went wrong, and a session it cannot go on with ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/host_loop.h"
#include "net/session_frames.h"
#include "net_support.h"
#include "raw_peer.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;
using test::RawHost;

constexpr int32_t HostId = 1;
constexpr int32_t OwnId = 2;
constexpr int32_t OtherId = 3;

std::vector<uint8_t> Welcome() {
  return WriteWelcome({OwnId, HostId, "Raw", {{HostId, "Raw host"}, {OtherId, "Other"}}});
}

// Joins the raw host at `port`, which answers the hello with `welcome`; "" once in, else why not.
std::string JoinWelcomedBy(Machine& client, RawHost& host, uint16_t port, const std::vector<uint8_t>& welcome) {
  JoinOptions options;
  options.Address = "127.0.0.1";
  options.Port = port;
  options.PlayerName = "Joiner";
  options.TimeoutMilliseconds = 5000;
  bool answered = false;
  return client.JoinWith(options, [&] {
    host.Service();
    if (host.Hellos > 0 && !answered) {
      host.Send(welcome);
      answered = true;
    }
  });
}

// ENet takes no packet over its limit and acknowledges none, so such a welcome never arrives:
// the joining machine says what came rather than that nothing did.
TEST(HostileHostSession, AWelcomeTooLargeToTakeIsNamed) {
  struct Case {
    size_t Size;
    std::string Failure;  // "" when the join succeeds
  };
  for (const Case& c : {Case{MaximumFrame, ""}, Case{MaximumFrame + 1, "the host's answer was too large"},
                        Case{1 << 20, "the host's answer was too large"}}) {
    const uint16_t port = FreeLoopbackPort();
    RawHost host(port);
    ASSERT_TRUE(host.Listening());
    Machine client;
    std::vector<uint8_t> welcome = Welcome();
    welcome.resize(c.Size, 0);  // bytes past the last field are not read
    const std::string error = JoinWelcomedBy(client, host, port, welcome);
    if (c.Failure.empty())
      EXPECT_EQ(error, "") << c.Size;
    else
      EXPECT_NE(error.find(c.Failure), std::string::npos) << c.Size << ": " << error;
  }
}

// A host that says it has left, or that this machine has, leaves nothing to play with: the
// session ends as a lost connection does. Another machine's leaving is only that.
TEST(HostileHostSession, DeletingTheHostOrThisMachineEndsTheSession) {
  struct Case {
    int32_t Deleted;
    bool Ends;
  };
  for (const Case& c : {Case{HostId, true}, Case{OwnId, true}, Case{OtherId, false}}) {
    const uint16_t port = FreeLoopbackPort();
    RawHost host(port);
    ASSERT_TRUE(host.Listening());
    Machine client;
    ASSERT_EQ(JoinWelcomedBy(client, host, port, Welcome()), "");
    ASSERT_EQ(client.Link->Players().size(), 3u);
    host.Send(WriteDeleted(c.Deleted));
    const bool changed = PollUntil({&client}, [&] {
      host.Service();
      return !client.Loop.Current() || client.Link->Players().size() < 3;
    });
    ASSERT_TRUE(changed) << c.Deleted;
    const auto& texts = client.StatusTexts;
    const bool lost = std::find(texts.begin(), texts.end(), SessionLostText) != texts.end();
    EXPECT_EQ(client.Loop.Current() == nullptr, c.Ends) << c.Deleted;
    EXPECT_EQ(lost, c.Ends) << c.Deleted;
  }
}

}  // namespace
}  // namespace detonia
