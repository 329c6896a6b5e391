/*
 * Checks how the text given to --bots becomes a list of computer players, first through
 * ParseBotLineup itself and then through the argument parsers of the server and the headless
 * client. One table drives the first test, with accepted and refused texts in the same loop, told
 * apart by whether entries are expected. The second test passes whole argument lists, so it also
 * checks that a refusal reaches the caller's error text.
 */
#include <gtest/gtest.h>

#include "game/bot_lineup.h"
#include "game/constants.h"
#include "host/dedicated_server.h"
#include "host/headless_client.h"

namespace detonia {
namespace {

TEST(BotLineup, ReadsEachEntryOrNamesTheOneAtFault) {
  const struct {
    const char* Text;
    // The largest lineup allowed, passed on to the parser: with 2, two entries are taken and three
    // are refused.
    size_t Most;
    std::vector<std::tuple<int, int, BotLevel>> Entries;  // empty: refused
    // A fragment the error must contain, looked for in refused rows only. A comma at the end
    // starts one more entry with no text, which the error shows as a bare pair of quotes.
    const char* Error;
  } cases[] = {
      {"red:bomber:hard", 8, {{RedTeam, ClassBomber, BotLevel::Hard}}, ""},
      {"red:bomber:hard,blue:engineer:normal", 8,
       {{RedTeam, ClassBomber, BotLevel::Hard}, {BlueTeam, ClassEngineer, BotLevel::Normal}}, ""},
      {"Yellow:Engineer:EASY,green:bomber:easy", 2,
       {{YellowTeam, ClassEngineer, BotLevel::Easy}, {GreenTeam, ClassBomber, BotLevel::Easy}}, ""},
      {"red:bomber:hard,purple:bomber:hard", 8, {}, "\"purple:bomber:hard\""},
      {"red:archer:hard", 8, {}, "\"red:archer:hard\""},
      {"red:bomber:random", 8, {}, "\"red:bomber:random\""},
      {"red:bomber", 8, {}, "\"red:bomber\""},
      {"red:bomber:hard:extra", 8, {}, "\"red:bomber:hard:extra\""},
      {"red:bomber:hard,", 8, {}, "\"\""},
      {"", 8, {}, "\"\""},
      {" red:bomber:hard", 8, {}, "\" red:bomber:hard\""},
      {"red:bomber:hard,red:bomber:hard,red:bomber:hard", 2, {}, "at most 2 computer players, not 3"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so the text of one refusal cannot satisfy the search in the next.
    std::string error;
    const auto lineup = ParseBotLineup(c.Text, c.Most, error);
    if (c.Entries.empty()) {
      EXPECT_FALSE(lineup) << c.Text;
      EXPECT_NE(error.find(c.Error), std::string::npos) << c.Text << " gave " << error;
      continue;
    }
    ASSERT_TRUE(lineup) << c.Text << ": " << error;
    // Must stop the test on a mismatch, because the loop below indexes both lists by the lineup's
    // size.
    ASSERT_EQ(lineup->size(), c.Entries.size()) << c.Text;
    for (size_t i = 0; i < lineup->size(); ++i) {
      EXPECT_EQ((*lineup)[i].Team, std::get<0>(c.Entries[i])) << c.Text;
      EXPECT_EQ((*lineup)[i].Class, std::get<1>(c.Entries[i])) << c.Text;
      EXPECT_EQ((*lineup)[i].Level, std::get<2>(c.Entries[i])) << c.Text;
    }
  }
  // The words stand alone too, as another lineup ("CLASS:LEVEL") reads them.
  EXPECT_EQ(ParseBotLevel("normal"), BotLevel::Normal);
  EXPECT_EQ(ParseBotLevel(BotLevelName(BotLevel::Hard)), BotLevel::Hard);
  EXPECT_FALSE(ParseBotLevel("harder"));
  EXPECT_EQ(ParseBotClass("engineer"), ClassEngineer);
  EXPECT_FALSE(ParseBotClass(""));
}

TEST(BotLineup, ServerTakesEightAHeadlessClientTwo) {
  std::string error;
  const auto server = ParseServerArguments(
      {"--server", "--map", "m.dtm", "--bots", "red:bomber:hard,red:bomber:hard,red:bomber:hard"}, error);
  ASSERT_TRUE(server) << error;
  EXPECT_EQ(server->Bots.size(), 3u);
  EXPECT_FALSE(ParseServerArguments({"--server", "--map", "m.dtm", "--bots", "red:bomber:ultra"}, error));
  EXPECT_NE(error.find("red:bomber:ultra"), std::string::npos);

  const auto client = ParseHeadlessArguments({"--join", "127.0.0.1", "--headless", "--bots", "blue:engineer:easy"}, error);
  ASSERT_TRUE(client) << error;
  EXPECT_EQ(client->PlayerName, DefaultBotMachineName) << "a machine of computer players needs no name";
  ASSERT_EQ(client->Bots.size(), 1u);
  EXPECT_EQ(client->Bots[0].Team, BlueTeam);
  // The same three entries the server took above are too many here.
  EXPECT_FALSE(ParseHeadlessArguments(
      {"--join", "127.0.0.1", "--headless", "--bots", "red:bomber:hard,red:bomber:hard,red:bomber:hard"}, error));
  EXPECT_FALSE(ParseHeadlessArguments({"--join", "127.0.0.1", "--headless"}, error)) << "no name, no computer players";
}

}  // namespace
}  // namespace detonia
