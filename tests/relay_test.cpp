// The impairment relay's options and its draws: a seed gives the same fates every time, and
// the shares come out as asked.
#include <gtest/gtest.h>

#include "tools/relay/relay.h"

namespace detonia::relay {
namespace {

// Calls the relay's option parser and its Fate function directly. The first test reads one full
// command line and then a list of faulty ones. The second draws fates from two generators with the
// same seed, compares them in step and checks the shares. A fate lists the delay in milliseconds
// of each copy to be sent, so an empty one means a lost datagram.
TEST(Relay, ReadsItsOptionsAndRefusesNonsense) {
  std::string error;
  const auto options = ParseRelayArguments({"--listen", "4000", "--to", "127.0.0.1:24742", "--loss", "0.1", "--delay",
                                            "100", "--jitter", "50", "--reorder", "0.2", "--duplicate", "0.05",
                                            "--seed", "9"},
                                           error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->ListenPort, 4000);
  EXPECT_EQ(options->TargetHost, "127.0.0.1");
  EXPECT_EQ(options->TargetPort, 24742);
  EXPECT_DOUBLE_EQ(options->Link.Loss, 0.1);
  EXPECT_EQ(options->Link.DelayMs, 100);
  EXPECT_EQ(options->Link.JitterMs, 50);
  EXPECT_DOUBLE_EQ(options->Link.Reorder, 0.2);
  EXPECT_DOUBLE_EQ(options->Link.Duplicate, 0.05);
  EXPECT_EQ(options->Seed, 9u);

  const std::vector<std::vector<std::string>> wrong = {
      {"--to", "127.0.0.1:1"},                                   // nowhere to listen
      {"--listen", "4000"},                                      // nowhere to send
      {"--listen", "0", "--to", "127.0.0.1:1"},                  // port 0
      {"--listen", "4000", "--to", "127.0.0.1"},                 // no target port
      {"--listen", "4000", "--to", ":5"},                        // no target host
      {"--listen", "4000", "--to", "h:1", "--loss", "1.5"},      // a share over 1
      {"--listen", "4000", "--to", "h:1", "--loss", "ten"},      // not a number
      {"--listen", "4000", "--to", "h:1", "--delay", "-1"},      // negative delay
      {"--listen", "4000", "--to", "h:1", "--jitter"},           // no value
      {"--listen", "4000", "--to", "h:1", "--speed", "2"},       // no such option
  };
  for (const auto& arguments : wrong) {
    // Cleared each time, so a message left by the previous arguments cannot pass for a new one.
    error.clear();
    EXPECT_FALSE(ParseRelayArguments(arguments, error)) << arguments.back();
    EXPECT_NE(error, "") << arguments.back();
  }
}

TEST(Relay, FatesRepeatWithTheSeedAndKeepToTheShares) {
  const Impairment link{0.1, 100, 50, 0.05, 0.1};
  std::mt19937_64 first(5), second(5);
  int lost = 0, twice = 0, late = 0;
  constexpr int Datagrams = 20000;
  for (int i = 0; i < Datagrams; ++i) {
    const std::vector<int> fate = Fate(link, first);
    // Both generators are used once per round; a further draw from only one would put them out of
    // step.
    ASSERT_EQ(fate, Fate(link, second));
    lost += fate.empty();
    twice += fate.size() == 2;
    for (const int delay : fate) {
      // The delay of 100 less the jitter of 50 gives the lower bound; 100 + 50 = 150 is the most
      // without reordering, so anything above counts as late.
      EXPECT_GE(delay, 50);
      late += delay > 150;
      EXPECT_LE(delay, 150 + 150 + 10);
    }
  }
  EXPECT_NEAR(lost / double(Datagrams), 0.1, 0.01);
  // Only the 0.9 that are not lost can be doubled, which makes 0.09.
  EXPECT_NEAR(twice / double(Datagrams), 0.9 * 0.1, 0.01);
  // This comes to about 0.049. Copies are counted and not datagrams, so a doubled one can add two.
  EXPECT_NEAR(late / double(Datagrams), 0.05 * 1.09 * 0.9, 0.01);

  const Impairment clean{};
  std::mt19937_64 random(1);
  // A link without impairments still gives one copy, with no delay; an empty list would be a loss.
  EXPECT_EQ(Fate(clean, random), std::vector<int>{0});
}

}  // namespace
}  // namespace detonia::relay
