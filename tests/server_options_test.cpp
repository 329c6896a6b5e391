/*
 * Checks how the text of the kills limit box becomes a number and how presets fill the server
 * options. Parsing gives either a whole number or nothing; a second function turns nothing into
 * the current limit and raises the result to at least 1. A preset sets five switches, the text and
 * the limit together, so the limit has to agree with what the text parses to.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/server_options.h"

namespace detonia {
namespace {

// Leading spaces and tabs are skipped, then come an optional sign, an optional hex prefix and
// digits up to the very end. A trailing space, a leading line break or a sign after the prefix
// refuses the text.
TEST(ParseKillsLimitText, AcceptsOnlyAWholeNumber) {
  struct Case {
    const char* Text;
    std::optional<int32_t> Value;
  };
  // The range check has to count the sign, as -2147483648 fits and 2147483648 does not. Hex
  // doesn't wrap to negative either, so $80000000 is refused. The longest hex text exceeds 64
  // bits: a total left to wrap would come out as 15.
  const Case cases[] = {
      {"12", 12},
      {" 12", 12},
      {"\t 12", 12},
      {"+7", 7},
      {"-5", -5},
      {"0", 0},
      {"007", 7},
      {"$FF", 255},
      {"$ff", 255},
      {"0x1f", 31},
      {"0X1F", 31},
      {"X10", 16},
      {"x10", 16},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"x", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"abc", std::nullopt},
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"+ 5", std::nullopt},
      {"\n12", std::nullopt},
      {"1a", std::nullopt},
      {"12.0", std::nullopt},
      {"$G", std::nullopt},
      {"0y5", std::nullopt},
      {"--5", std::nullopt},
      {"$-5", std::nullopt},
      {"99999999999", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$80000000", std::nullopt},
      {"$FFFFFFFF", std::nullopt},
      {"$10000000000000000F", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKillsLimitText(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(ParseKillsLimitText, StopsAtTheEndOfTheView) {
  // The box hands over a view into a longer buffer; what lies beyond it is not part of the text.
  const std::string buffer = "12abc";
  // Reading past the view would meet the letter a and refuse the text.
  EXPECT_EQ(ParseKillsLimitText(std::string_view(buffer).substr(0, 2)), 12);
  EXPECT_EQ(ParseKillsLimitText(std::string_view(buffer).substr(0, 0)), std::nullopt);
}

// The floor of 1 applies after the fallback too: abc with a current limit of 0 gives 1, not 0.
TEST(KillsLimitFromText, FallsBackToCurrentAndNeverGoesBelowOne) {
  struct Case {
    const char* Text;
    int32_t Current;
    int32_t Limit;
  };
  const Case cases[] = {
      {"0", 10, 1},    {"-5", 10, 1},  {"abc", 10, 10}, {"", 10, 10},   {"$FF", 10, 255},
      {"12", 10, 12},  {"1", 10, 1},   {"abc", 0, 1},   {"12 ", 37, 37}, {"999", 10, 999},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KillsLimitFromText(c.Text, c.Current), c.Limit) << '"' << c.Text << "\" " << c.Current;
}

TEST(ApplyServerPreset, FillsTheSwitchesAndTheKillsText) {
  struct Case {
    int Index;
    bool Flags, Score, Random, Reset, Mines;
    const char* Kills;
  };
  const Case cases[] = {
      {0, false, false, false, false, false, "10"},
      {1, false, false, true, true, false, "100"},
      {2, true, true, false, true, true, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    // Start from the opposite of every switch, so each one is seen to be set.
    ServerOptions options{!c.Flags, !c.Score, !c.Random, !c.Reset, !c.Mines, 555};
    std::string kills = "555";
    ASSERT_TRUE(ApplyServerPreset(c.Index, options, kills));
    EXPECT_EQ(options.FlagsEnabled, c.Flags);
    EXPECT_EQ(options.ScoreEnabled, c.Score);
    EXPECT_EQ(options.RandomBonuses, c.Random);
    EXPECT_EQ(options.ResetBonusesOnDeath, c.Reset);
    EXPECT_EQ(options.MinesEnabled, c.Mines);
    EXPECT_EQ(kills, c.Kills);
    EXPECT_EQ(options.KillsLimit, KillsLimitFromText(c.Kills, 555));
  }
}

// The indexes lie just below, just above and far above the valid 0 to 2. The alternating switches
// match none of the presets, so applying one by mistake would show.
TEST(ApplyServerPreset, OtherIndexesChangeNothing) {
  for (int index : {-1, 3, 100}) {
    ServerOptions options{true, false, true, false, true, 42};
    std::string kills = "42";
    EXPECT_FALSE(ApplyServerPreset(index, options, kills)) << index;
    EXPECT_TRUE(options.FlagsEnabled && !options.ScoreEnabled && options.RandomBonuses &&
                !options.ResetBonusesOnDeath && options.MinesEnabled)
        << index;
    EXPECT_EQ(options.KillsLimit, 42) << index;
    EXPECT_EQ(kills, "42") << index;
  }
}

}  // namespace
}  // namespace detonia
