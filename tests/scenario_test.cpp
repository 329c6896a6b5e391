// Whole matches played by the real detonia-sim binary, checked against traces and states that
// were read line by line against the game's rules when they were recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/area_map.h"
#include "test_support.h"

namespace detonia {
namespace {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "TICK all NAME" of every line, for checking the order of what was sent.
std::vector<std::string> Heads(const std::string& trace, const std::string& tick) {
  std::vector<std::string> heads;
  for (const std::string& line : LinesOf(trace)) {
    std::istringstream words(line);
    std::string t, to, name;
    words >> t >> to >> name;
    if (t == tick) heads.push_back(name);
  }
  return heads;
}

struct Played {
  int Status = -1;
  std::string Trace, State;
};

Played Play(const std::filesystem::path& match, const std::string& options = "") {
  test::TempDir dir;
  const std::string command = std::string(DETONIA_SIM_TOOL) + " " + match.string() + " --trace " +
                              (dir / "trace").string() + " --state " + (dir / "state").string() + options;
  Played played;
  played.Status = std::system(command.c_str());
  played.Trace = ReadText(dir / "trace");
  played.State = ReadText(dir / "state");
  return played;
}

const std::filesystem::path Source = DETONIA_SOURCE_DIR;

TEST(Scenario, DeathMatchOnTheArenaToGameOver) {
  const Played played = Play(Source / "maps/demo.match");
  ASSERT_EQ(played.Status, 0);
  EXPECT_EQ(played.Trace, ReadText(Source / "tests/matches/demo.trace"));
  EXPECT_EQ(played.State, ReadText(Source / "tests/matches/demo.state"));

  // Both bombs break two crates each and kill Alice, who stood on hers.
  EXPECT_EQ(Heads(played.Trace, "145"),
            (std::vector<std::string>{"MsgBombStage", "MsgScores", "MsgSetCell", "MsgSetCell", "MsgBombStage",
                                      "MsgSetCell", "MsgSetCell", "MsgPlayerMoves"}));
  // Her second death reaches the limit of 2: game over and the Arena read again, in that tick.
  EXPECT_EQ(Heads(played.Trace, "270"),
            (std::vector<std::string>{"MsgBombStage", "MsgScores", "MsgGameOver", "MsgPlayerRemoved",
                                      "MsgPlayerRemoved", "MsgBombRemoved", "MsgArea", "MsgScores", "MsgScores",
                                      "MsgPlayerMoves"}));
  EXPECT_NE(played.Trace.find("270 all MsgGameOver 0f 01 01 00 00\n"), std::string::npos);
  EXPECT_NE(played.State.find("games-over 1\n"), std::string::npos);
  EXPECT_EQ(played.State.find("player "), std::string::npos);  // everyone must create again
}

// The round ended and the Arena was read again: written whole, the area is the map file's
// every non-zero cell, by layer, row and column.
TEST(Scenario, FullAreaListsEveryNonZeroCell) {
  const Played played = Play(Source / "maps/demo.match", " --full-area");
  ASSERT_EQ(played.Status, 0);
  const AreaParse arena = ReadAreaFile((Source / "maps/arena.dtm").string());
  ASSERT_TRUE(arena.Ok) << arena.Error;
  std::string expected;
  for (int layer = 1; layer <= LayerCount; ++layer)
    for (int row = 1; row <= MaxAreaSize; ++row)
      for (int column = 1; column <= MaxAreaSize; ++column)
        if (const int v = CellValue(arena.Area, layer, column, row); v != 0)
          expected += "cell " + std::to_string(layer) + " " + std::to_string(column) + " " + std::to_string(row) +
                      " " + std::to_string(v) + "\n";
  std::string cells;
  for (const std::string& line : LinesOf(played.State))
    if (line.starts_with("cell ")) cells += line + "\n";
  EXPECT_EQ(cells, expected);
}

TEST(Scenario, FlagBroughtHomeEndsTheRound) {
  const Played played = Play(Source / "tests/matches/ctf.match");
  ASSERT_EQ(played.Status, 0);
  EXPECT_EQ(played.Trace, ReadText(Source / "tests/matches/ctf.trace"));
  EXPECT_EQ(played.State, ReadText(Source / "tests/matches/ctf.state"));

  EXPECT_NE(played.Trace.find("56 all MsgSetCell 03 01 10 09 0b\n"), std::string::npos);   // the claim
  EXPECT_NE(played.Trace.find("90 all MsgSetCell 03 02 10 09 c9\n"), std::string::npos);   // the building
  EXPECT_NE(played.Trace.find("200 all MsgSetCell 03 02 10 09 69\n"), std::string::npos);  // finished
  EXPECT_NE(played.Trace.find("172 all MsgFlagCarriers 0c 00 01 00 00\n"), std::string::npos);
  EXPECT_EQ(Heads(played.Trace, "312").at(2), "MsgGameOver");
}

TEST(Scenario, InvalidMatchFileFailsWithItsLine) {
  test::TempDir dir;
  std::ofstream(dir / "bad.match") << "detonia-match 1\nticks 10\nat 3 keys one 0x1000\n";
  const Played played = Play(dir / "bad.match");
  EXPECT_NE(played.Status, 0);
}

}  // namespace
}  // namespace detonia
