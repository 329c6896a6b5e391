/*
 * Checks how command-line words become settings, and which words are refused with what message.
 * ParseHostAndPort splits an address, ParseServerArguments builds a server's configuration, and
 * ReadCommandOptions reads the options of one program mode. Both option readers return an empty
 * result on failure and put the reason in the error string, so each refusal is checked on both
 * sides.
 */
#include <gtest/gtest.h>

#include "host/command_options.h"
#include "host/dedicated_server.h"
#include "net/enet_session.h"

namespace detonia {
namespace {

TEST(ParseHostAndPort, HostWithOptionalPort) {
  // A port is plain decimal digits from 1 to 65535: a sign, a trailing letter, an empty port, 0
  // and 65536 are all refused. So is an empty host, with or without a port. Without a colon the
  // default port applies.
  const struct {
    const char* Text;
    bool Ok;
    const char* Host;
    uint16_t Port;
  } cases[] = {{"127.0.0.1", true, "127.0.0.1", DefaultPort}, {"example:80", true, "example", 80},
               {"h:65535", true, "h", 65535},                {"h:0", false, "", 0},
               {"h:65536", false, "", 0},                    {"h:", false, "", 0},
               {"h:+80", false, "", 0},                      {"h:8o", false, "", 0},
               {":80", false, "", 0},                        {"", false, "", 0}};
  for (const auto& c : cases) {
    std::string host;
    uint16_t port = 0;
    EXPECT_EQ(ParseHostAndPort(c.Text, host, port), c.Ok) << c.Text;
    // The outputs are compared only on success; this test asks nothing of them after a refusal.
    if (c.Ok) {
      EXPECT_EQ(host, c.Host);
      EXPECT_EQ(port, c.Port);
    }
  }
}

TEST(ServerArguments, RefusesWhatMakesNoSense) {
  // From the third entry on, the map is given and one further option is wrong, so that option
  // alone causes the refusal.
  const std::vector<std::vector<std::string>> refused = {
      {"--server"},                                              // no map
      {"--server", "--map"},                                     // a key without its value
      {"--server", "--map", "m.dtm", "--port", "70000"},
      {"--server", "--map", "m.dtm", "--seed", "12abc"},
      {"--server", "--map", "m.dtm", "--kills-limit", "0"},
      {"--server", "--map", "m.dtm", "--type", "Deathmatch"},
      {"--server", "--map", "m.dtm", "--password-file", "/nonexistent/pw"},
      {"--server", "--map", "m.dtm", "--colour", "red"},
  };
  for (const auto& arguments : refused) {
    std::string error;
    EXPECT_FALSE(ParseServerArguments(arguments, error)) << arguments.back();
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  const auto config = ParseServerArguments(
      {"--server", "--map", "m.dtm", "--port", "4000", "--type", "Capture The Flag", "--kills-limit", "$20",
       "--record", "game.dtr"},
      error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->Port, 4000);
  EXPECT_EQ(config->RecordFile, "game.dtr");
  ASSERT_TRUE(config->Options);
  EXPECT_TRUE(config->Options->FlagsEnabled);
  // The leading $ marks a hexadecimal number: $20 is 2 * 16 = 32.
  EXPECT_EQ(config->Options->KillsLimit, 32);
}

// The command line is UTF-8; the session carries its name as Latin-1, in at most 64 characters.
TEST(ServerArguments, SessionNameBecomesLatin1) {
  // U+00E9 fits in Latin-1 and becomes the single byte E9. The two characters after the space do
  // not fit, and each becomes one question mark, not one for each of its UTF-8 bytes. A tab, being
  // a control character, is replaced too.
  const struct {
    std::string Typed;
    std::string Carried;
  } cases[] = {
      {"Caf\u00e9 \u65e5\u672c", "Caf\xE9 ??"},
      {std::string(70, 'x'), std::string(64, 'x')},
      {"a\tb", "a?b"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto config = ParseServerArguments({"--server", "--map", "m.dtm", "--name", c.Typed}, error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->SessionName, c.Carried) << c.Typed;
  }
}

// One table serves the three modes: an option is known only where its mode takes it, and a
// missing value is told before any wrong one.
TEST(CommandOptions, EachModeTakesItsOwnOptions) {
  // The words leave out the switch that selects the mode, since the mode is passed separately. The
  // message must match exactly, so rewording one in the parser means changing it here as well.
  const struct {
    ProgramMode Mode;
    std::vector<std::string> Words;
    const char* Error;
  } refused[] = {
      {ProgramMode::Window, {"--port", "4000"}, "unknown option --port"},
      {ProgramMode::Window, {"--full-area"}, "--full-area needs a value"},
      {ProgramMode::Window, {"--join", "h:0", "--name", "n"}, "--join takes HOST or HOST:PORT with a port from 1 to 65535"},
      {ProgramMode::Window, {"--join", "h"}, "--join needs --name NAME"},
      {ProgramMode::Window, {"--bots", "red:bomber:easy"}, "unknown option --bots"},
      {ProgramMode::Server, {"--map", "m", "--discovery", "a"}, "unknown option --discovery"},
      {ProgramMode::Server, {"--port", "0", "--map"}, "--map needs a value"},
      {ProgramMode::Server, {"--name", "n"}, "a server needs --map FILE"},
      {ProgramMode::Headless, {"--name", "n"}, "--headless needs --join HOST[:PORT]"},
      {ProgramMode::Headless, {"--join", "h", "--map", "m"}, "unknown option --map"},
      {ProgramMode::Headless,
       {"--join", "h", "--bots", "red:bomber:easy,red:bomber:easy,red:bomber:easy"},
       "at most 2 computer players, not 3"},
  };
  for (const auto& c : refused) {
    std::string error;
    EXPECT_FALSE(ReadCommandOptions(c.Words, c.Mode, error)) << c.Error;
    EXPECT_EQ(error, c.Error);
  }
  std::string error;
  const auto window =
      ReadCommandOptions({"--join", "host:4000", "--name", "n", "--discovery", ",a,,b:9,"}, ProgramMode::Window, error);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(window->JoinHost, "host");
  EXPECT_EQ(window->JoinPort, 4000);
  // Empty entries between, before and after the commas are dropped, and a target keeps its port as
  // text, unlike the --join address, which is split.
  EXPECT_EQ(window->DiscoveryTargets, (std::vector<std::string>{"a", "b:9"}));
}

}  // namespace
}  // namespace detonia
