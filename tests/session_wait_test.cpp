// The dedicated server sleeps in Session::Wait between ticks: it must really sleep when
// nothing comes, and wake for what does.
#include <gtest/gtest.h>

#include <chrono>

#include "net/enet_session.h"
#include "host/host_loop.h"
#include "net_support.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;
using Clock = std::chrono::steady_clock;

TEST(SessionWait, SleepsItsTimeAndWakesForAPacket) {
  const uint16_t port = FreeLoopbackPort();
  Machine host;
  host.Host(port, "Hosty");
  ASSERT_NE(host.Link, nullptr);
  // Nobody else is there: nothing can cut the wait short.
  const auto start = Clock::now();
  host.Link->Wait(40);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));

  Machine ann;
  ASSERT_EQ(ann.Join(host, port, "Ann"), "");
  ASSERT_TRUE(PollUntil({&host, &ann}, [&] { return ann.Loop.Current() != nullptr && host.Link->Players().size() == 2; }));
  MsgChat line;
  line.Sender.Assign("Ann");
  line.Text.Assign("hello");
  ann.Loop.SendChat(line);
  ann.Link->Pump();
  // A wait far longer than any test: it ends because the line arrives.
  while (host.Chats.empty()) {
    host.Link->Wait(10 * 60 * 1000);
    host.Loop.ReceiveStep();
    ann.Loop.ReceiveStep();
  }
  EXPECT_EQ(host.Chats.back().Text.View(), "hello");
}

}  // namespace
}  // namespace detonia
