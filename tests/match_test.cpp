/*
 * Feeds match and recording texts to ParseMatch, and runs some of the parsed matches through
 * RunMatch. The parsing tests check the resulting Match or the first error, and one test sends
 * events through FormatMatchEvent and back to show that writer and reader agree. The running tests
 * embed a map as hex, so they need no map file, and then look at the problems, the message trace
 * and the state report. ParseMatch takes a base directory as its second argument, against which
 * map paths in the text are resolved.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "test_support.h"
#include "trace_support.h"
#include "record/match.h"

namespace detonia {
namespace {

TEST(ParseMatch, ReadsEveryLineKind) {
  // The events are written out of tick order on purpose, with tick 90 ahead of tick 1, so the
  // checks below fail if the parser keeps plain file order. The text also holds a comment after a
  // value and escaped quotes inside a name.
  const auto parse = ParseMatch(R"(# a comment
detonia-match 1
seed 42
settings flags=1 score=0 random=1 reset=1 mines=0 kills=7
map maps/arena.dtm   # relative to the match file
ticks 500
at 90 destroy two
at 1 create one "Alice \"A\"" 1 1
at 1 create two "Bob" 2 2
at 40 keys one 0x0008
at 300 loadmap other.dtm
at 300 settings kills=3
at 500 bot "Robo" 2 2 hard
)", "/base");
  // Stops the test here on failure, because the next line dereferences the optional. The message
  // is evaluated only when the assertion fails, which is when an error should exist to print.
  ASSERT_TRUE(parse.Parsed) << parse.Errors.front();
  const Match& m = *parse.Parsed;
  EXPECT_EQ(m.Seed, 42u);
  EXPECT_TRUE(m.Settings.FlagsEnabled && m.Settings.RandomBonuses && m.Settings.ResetBonusesOnDeath);
  EXPECT_FALSE(m.Settings.ScoreEnabled || m.Settings.MinesEnabled);
  EXPECT_EQ(m.Settings.KillsLimit, 7);
  EXPECT_EQ(m.MapPath, "/base/maps/arena.dtm");
  EXPECT_EQ(m.Ticks, 500);
  // Guards the indexing that follows. Sorted, the ticks are 1, 1, 40, 90, 300, 300 and 500, so the
  // destroy written first ends up at index 3.
  ASSERT_EQ(m.Events.size(), 7u);
  // By tick, and in file order within a tick.
  EXPECT_EQ(m.Events[0].Name, "Alice \"A\"");
  EXPECT_EQ(m.Events[1].Name, "Bob");
  EXPECT_EQ(m.Events[1].Class, 2);
  EXPECT_EQ(m.Events[2].Keys, InputRight);
  EXPECT_EQ(m.Events[3].What, MatchEvent::Kind::Destroy);
  EXPECT_EQ(m.Events[3].Player, 2);
  EXPECT_EQ(m.Events[4].MapPath, "/base/other.dtm");
  // The settings event carries its own options: its limit is 3, while the match's starting
  // settings still say 7.
  EXPECT_EQ(m.Events[5].Options.KillsLimit, 3);
  EXPECT_EQ(m.Events[6].What, MatchEvent::Kind::Bot);
  EXPECT_EQ(m.Events[6].Name, "Robo");
  // The two numbers after a bot's name are team and then class, so "2 2" has to give both BlueTeam
  // and ClassEngineer.
  EXPECT_EQ(m.Events[6].Team, BlueTeam);
  EXPECT_EQ(m.Events[6].Class, ClassEngineer);
  EXPECT_EQ(m.Events[6].Level, BotLevel::Hard);
}

TEST(ParseMatch, RefusesWithTheLineThatIsWrong) {
  // Pairs a text with a part of its first error. A number before the colon is the line counted
  // from 1: in the tick 6 case the event stands on the third line, hence "3:". A fault of the
  // whole text, such as a lacking ticks line, is expected without a number, and where the expected
  // part leaves the number out it is not checked.
  const std::pair<const char*, const char*> cases[] = {
      {"ticks 5\n", "1: a match file begins with"},
      {"detonia-match 2\nticks 5\n", "1: a match file begins with"},
      {"detonia-match 1\n", "the match needs a ticks line"},
      {"detonia-match 1\nticks -1\n", "2: write: ticks N"},
      {"detonia-match 1\nticks 5\nat 6 keys one 8\n", "3: tick 6 comes after the last tick 5"},
      {"detonia-match 1\nticks 5\nat 0 keys one 8\n", "3: an event is written"},
      {"detonia-match 1\nticks 5\nat 1 keys three 8\n", "keys names player one or two"},
      {"detonia-match 1\nticks 5\nat 1 keys one 0x0100\n", "the keys are an input word"},
      {"detonia-match 1\nticks 5\nat 1 create one \"A\" 5 1\n", "the team is 1 to 4"},
      {"detonia-match 1\nticks 5\nat 1 create one \"A\" 1 3\n", "the class is 1"},
      {"detonia-match 1\nticks 5\nat 1 create one \"\" 1 1\n", "a player needs a name"},
      {"detonia-match 1\nticks 5\nat 1 create one \"A 1 1\n", "a quoted text is not closed"},
      {"detonia-match 1\nticks 5\nat 1 jump one\n", "unknown event jump"},
      {"detonia-match 1\nticks 5\nsettings kills=0\n", "kills takes 1"},
      {"detonia-match 1\nticks 5\nsettings flags=2\n", "flags takes 0 or 1"},
      {"detonia-match 1\nticks 5\nsettings speed=2\n", "unknown setting speed"},
      {"detonia-match 1\nticks 5\nmap-hex 00ff\n", "the 1675 bytes"},
      {"detonia-match 1\nticks 5\nwhatever\n", "unknown line whatever"},
      {"detonia-match 1\nticks 5\nat 1 bot \"R\" 1 1 awful\n", "the level is easy, normal or hard"},
      {"detonia-match 1\nticks 5\nat 1 bot \"R\" 0 1 easy\n", "the team is 1 to 4"},
      {"detonia-match 1\nticks 5\nat 1 bot \"R\" 1 1\n", "write: at TICK bot"},
      {"detonia-match 1\nticks 5\nafter -1 remove-bots\n", "with TICK 0 or more"},
      {"detonia-match 1\nticks 5\nafter 1 input 0 1 2\n", "a machine's id is 1 to 2147483647"},
      {"detonia-match 1\nticks 5\nafter 1 input 2 1 0x10000\n", "an input word is 0 to 0xffff"},
      {"detonia-match 1\nticks 5\nafter 1 request 2 three \"A\" 1 1\n", "request names player one or two"},
      {"detonia-match 1\nticks 5\nafter 1 loadmap-hex 0g\n", "at most 1675 in hex"},
      {"detonia-match 1\nticks 5\nafter 1 loadmap a.dtm 00ff\n", "SHA-256 in 64 hex digits"},
      {"detonia-match 1\nticks 5\nround-state 2 01\n", "the round state is cut short"},
      {"detonia-match 1\nticks 5\nround-state 0 02\n", "the round state is of an unknown kind"},
      {"detonia-replay 1\nticks 5\n", "the replay is cut short"},
  };
  for (const auto& [text, expected] : cases) {
    const auto parse = ParseMatch(text, ".");
    EXPECT_FALSE(parse.Parsed) << text;
    // Must come before front() is called below, since front() on an empty vector is undefined
    // behaviour.
    ASSERT_FALSE(parse.Errors.empty()) << text;
    EXPECT_NE(parse.Errors.front().find(expected), std::string::npos) << text << " gave " << parse.Errors.front();
  }
}

// A recording is read line by line: its end line counts only as its last line (line ends may
// follow), and no line, however long, nor any number of wrong ones makes the reading hold more
// than a bounded part of it.
TEST(ParseMatch, ARecordingsEndLineIsItsLastAndLinesAreBounded) {
  const std::string body = "detonia-replay 1\nseed 3\nticks 5\nafter 1 remove-bots\n";
  const std::string sealed = test::Sealed(body);
  // A thousand unknown lines, far more than the number of errors the parser is expected to keep.
  std::string manyWrong = "detonia-match 1\nticks 5\n";
  for (int line = 0; line < 1000; ++line) manyWrong += "jump\n";
  // The overlong case puts "# " in front of MaxMatchLineBytes characters, two bytes over the
  // limit, which shows that the limit holds for comment lines too.
  const struct {
    const char* What;
    std::string Text;
    const char* Error;  // empty: it is read
  } cases[] = {
      {"sealed", sealed, ""},
      {"line ends after the end line", sealed + "\r\n\n\r\r\n", ""},
      {"no line end after the end line", sealed.substr(0, sealed.size() - 1), ""},
      {"CR LF lines", test::Sealed("detonia-replay 1\r\nticks 5\r\n"), ""},
      {"a line after the end line", sealed + "ticks 5\n", "6: the replay is cut short"},
      {"an end line inside", test::Sealed(sealed), "5: unknown line end"},
      {"a line longer than any the game writes", "detonia-match 1\n# " + std::string(MaxMatchLineBytes, 'x'),
       "2: a line is longer than a match's lines may be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const MatchParse parse = ParseMatch(c.Text, ".");
    if (*c.Error == 0) {
      // The message falls back to an empty text, so a refusal that gave no error still fails
      // cleanly without calling front() on an empty vector.
      EXPECT_TRUE(parse.Parsed) << (parse.Errors.empty() ? "" : parse.Errors.front());
      continue;
    }
    ASSERT_FALSE(parse.Errors.empty());
    EXPECT_NE(parse.Errors.front().find(c.Error), std::string::npos) << parse.Errors.front();
  }
  const MatchParse wrong = ParseMatch(manyWrong, ".");
  EXPECT_FALSE(wrong.Parsed);
  EXPECT_EQ(wrong.Errors.size(), 100u) << "a hundred are enough to show";
}

// Every statement a recording writes reads back as the same event, in run order: those after a
// tick before those at the next one.
TEST(ParseMatch, RecordedStatementsReadBackAsWritten) {
  // The length 9 counts the characters after the escapes are resolved. The space after \xe9 ends
  // that escape, which would otherwise swallow any following hex digit.
  const std::string odd = std::string("Q\"\\#\x01\n\xe9 x", 9);  // quote, backslash, #, controls, Latin-1
  // Fills in just the fields that matter to an event's kind and leaves the rest at their defaults.
  // A new kind of event needs an entry here, and the vector's size has to grow with it.
  std::vector<MatchEvent> events(12);
  events[0].What = MatchEvent::Kind::Create, events[0].Player = 2, events[0].Name = odd, events[0].Team = 3,
  events[0].Class = 2;
  events[1].What = MatchEvent::Kind::Keys, events[1].Player = 1, events[1].Keys = InputLeft | InputActionTwo;
  events[2].What = MatchEvent::Kind::LoadMap, events[2].MapBytes = {1, 2, 0xff};
  events[3].What = MatchEvent::Kind::MapFile;  // a file that could not be read
  events[4].What = MatchEvent::Kind::Settings, events[4].Options.MinesEnabled = true, events[4].Options.KillsLimit = 3;
  events[5].What = MatchEvent::Kind::Bot, events[5].Name = odd, events[5].Team = 4, events[5].Class = 1,
  events[5].Level = BotLevel::Easy;
  events[6].What = MatchEvent::Kind::RemoveBots;
  events[7].What = MatchEvent::Kind::Machine, events[7].Machine = MachineEventOf(MachineEvent::Kind::Joins, 7);
  events[7].Machine.Name = odd;
  events[8].What = MatchEvent::Kind::Machine, events[8].Machine = MachineEventOf(MachineEvent::Kind::Requests, 7);
  events[8].Machine.Request.PlayerNumber = 2, events[8].Machine.Request.Name.Assign(odd),
  events[8].Machine.Request.Team = 1, events[8].Machine.Request.Class = 2;
  events[9].What = MatchEvent::Kind::Machine, events[9].Machine = MachineEventOf(MachineEvent::Kind::Input, 7);
  // The first word has all 16 bits set, the largest value an input line accepts; 0x10000 is among
  // the refused cases above.
  events[9].Machine.Input = {0xffff, InputLeave};
  events[10].What = MatchEvent::Kind::Machine, events[10].Machine = MachineEventOf(MachineEvent::Kind::Leaves, 7);
  events[11].What = MatchEvent::Kind::Machine,
  events[11].Machine = MachineEventOf(MachineEvent::Kind::SessionCloses);
  std::string text = "detonia-match 1\nticks 9\n";
  for (size_t i = 0; i < events.size(); ++i) {
    // Alternately just before a tick and right after it: they run in the order written.
    events[i].Tick = static_cast<int64_t>(i / 2 + 1);
    // Index 0 runs at tick 1, index 1 after tick 1, index 2 at tick 2, up to index 11 after tick
    // 6, which stays within the 9 ticks. The written order is therefore already the run order, and
    // the parsed events can be compared index by index.
    events[i].After = i % 2 == 1;
    text += FormatMatchEvent(events[i]) + "\n";
  }
  const auto parse = ParseMatch(text, ".");
  ASSERT_TRUE(parse.Parsed) << parse.Errors.front() << "\n" << text;
  ASSERT_EQ(parse.Parsed->Events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    const MatchEvent& read = parse.Parsed->Events[i];
    // Comparing the formatted lines covers the fields that are written, but would miss anything
    // the formatter itself loses. The names and map bytes are therefore compared directly as well.
    EXPECT_EQ(FormatMatchEvent(read), FormatMatchEvent(events[i])) << i;
    EXPECT_EQ(read.Name, events[i].Name) << i;
    EXPECT_EQ(read.MapBytes, events[i].MapBytes) << i;
    EXPECT_EQ(read.Machine.Name, events[i].Machine.Name) << i;
    EXPECT_EQ(read.Machine.Request.Name.Text(), events[i].Machine.Request.Name.Text()) << i;
  }
  // Written backwards: "after 2" has to run before "at 3", and "at 3" before "after 3", so the
  // machine ids come out as 1, 2, 3.
  const auto reversed = ParseMatch("detonia-match 1\nticks 9\nafter 3 leave 3\nat 3 leave 2\nafter 2 leave 1\n", ".");
  ASSERT_TRUE(reversed.Parsed);
  std::vector<int32_t> order;
  for (const MatchEvent& event : reversed.Parsed->Events) order.push_back(event.Machine.Machine);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3}));
}

// Dumps the map's memory as two hex digits a byte, high half first. Splitting the byte gives two
// values below 16, so no zero padding is needed, and the shifts and masks yield int, which the
// stream prints as a number and not as a character.
std::string HexOf(const AreaMap& area) {
  std::ostringstream hex;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&area);
  for (size_t i = 0; i < sizeof area; ++i) hex << std::hex << (bytes[i] >> 4) << (bytes[i] & 15);
  return hex.str();
}

TEST(RunMatch, MapHexPlaysAndReportsRefusedEvents) {
  const std::string text = "detonia-match 1\nseed 1\nmap-hex " + HexOf(test::OpenField()) +
                           "\nticks 3\n"
                           "at 1 create one \"Ann\" 3 1\n"  // Yellow is not in this area
                           "at 2 create one \"Ann\" 1 1\n"
                           "at 3 create one \"Ann\" 1 1\n";  // the item is disabled by now
  const auto parse = ParseMatch(text, ".");
  ASSERT_TRUE(parse.Parsed);
  std::ostringstream trace;
  const MatchOutcome outcome = RunMatch(*parse.Parsed, &trace);
  ASSERT_EQ(outcome.Problems.size(), 2u);
  EXPECT_EQ(outcome.Problems[0], "tick 1: create one: team 3 is not in the area");
  EXPECT_EQ(outcome.Problems[1], "tick 3: create one: the Create item is disabled");
  EXPECT_NE(trace.str().find("0 all MsgArea 01 09 54 65 73 74"), std::string::npos);  // 9, "Test"
  // Type 5, slot 1, name length 3, then the name's letters. The create refused at tick 1 took no
  // slot, so the one at tick 2 gets the first.
  EXPECT_NE(trace.str().find("2 all MsgPlayerCreated 05 01 03 41 6e 6e"), std::string::npos);

  const std::string report = FormatStateReport(outcome);
  EXPECT_NE(report.find("player 1 name=\"Ann\" team=1 class=1 x=40 y=40 frame=14 bombs=1 range=1 speed=5\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("team 1 kills=0 score=0 place=0\n"), std::string::npos);
  EXPECT_NE(report.find("flag 4 carrier=0\n"), std::string::npos);
  // Unlike the checks above, this one wants the text to be absent: the report must list no cell.
  EXPECT_EQ(report.find("cell "), std::string::npos);
}

TEST(RunMatch, AComputerPlayerThatCannotJoinIsReported) {
  const std::string text = "detonia-match 1\nseed 1\nmap-hex " + HexOf(test::OpenField()) +
                           "\nticks 2\nat 1 bot \"Gus\" 4 1 easy\nat 2 bot \"Rob\" 1 1 easy\n";
  const auto parse = ParseMatch(text, ".");
  ASSERT_TRUE(parse.Parsed);
  std::ostringstream trace;
  const MatchOutcome outcome = RunMatch(*parse.Parsed, &trace);
  // Compares the whole list, so a problem raised by the second bot would fail too. That bot joins
  // at tick 2 and gets slot 1, which the refused one left free.
  ASSERT_EQ(outcome.Problems, std::vector<std::string>{"tick 1: bot \"Gus\": That team is not in the area"});
  EXPECT_NE(trace.str().find("2 all MsgPlayerCreated 05 01 03 52 6f 62"), std::string::npos) << trace.str();
}

}  // namespace
}  // namespace detonia
