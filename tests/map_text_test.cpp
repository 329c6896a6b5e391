/*
 * Tests how a 1675-byte map record and its text form turn into each other, how map problems are
 * reported, and the command line tool that offers both. Many cases start from GoodLines, a small
 * valid text: the parser tests change one line of it, the record tests change fields of the
 * AreaMap that GoodArea parses from it. Random records and damaged shipped texts go through
 * ExpectRoundTrip, which compares whole records byte for byte. The shipped maps are checked
 * against their committed binaries, and for playability by a separate search. The MapTool fixture
 * runs the real program in a directory of its own.
 */
#include "game/map_text.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/area_map.h"

namespace detonia {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const AreaMap& area) {
  Bytes bytes(AreaMapSize);
  std::memcpy(bytes.data(), &area, AreaMapSize);
  return bytes;
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string ErrorList(const MapTextParse& parsed) {
  std::string list;
  for (const MapTextError& e : parsed.Errors)
    list += "  line " + std::to_string(e.Line) + ": " + e.Message + "\n";
  return list;
}

// Every byte random except what CheckAreaHeader demands: a size of 1..20 and present bases
// inside the area. Absent teams keep a random stored row.
AreaMap RandomArea(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(AreaMapSize);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(rng));
  AreaMap area;
  std::memcpy(&area, bytes.data(), AreaMapSize);
  // The remainder maps a byte to 1..20: 255 % 20 is 15, so 255 gives 16. The sizes have to be set
  // before the bases, whose range is taken from them.
  area.Width = static_cast<uint8_t>(1 + byte(rng) % MaxAreaSize);
  area.Height = static_cast<uint8_t>(1 + byte(rng) % MaxAreaSize);
  for (int t = 0; t < TeamCount; ++t) {
    // Roughly half the teams come out absent, and a record may have no team at all. An absent team
    // has just its BaseX overwritten; BaseY keeps its random byte, which the text has to carry
    // too.
    if (byte(rng) % 2 == 0) {
      area.BaseX[t] = AbsentTeam;
    } else {
      area.BaseX[t] = static_cast<uint8_t>(1 + byte(rng) % area.Width);
      area.BaseY[t] = static_cast<uint8_t>(1 + byte(rng) % area.Height);
    }
  }
  return area;
}

// A failed ASSERT leaves just this helper, so a caller's loop goes on to its next record. The text
// is printed with a failure, because a random record cannot be looked up anywhere else.
void ExpectRoundTrip(const AreaMap& area, const std::string& what) {
  const std::string text = FormatMapText(area);
  const MapTextParse parsed = ParseMapText(text);
  ASSERT_TRUE(parsed.Ok) << what << "\n" << ErrorList(parsed) << text;
  EXPECT_EQ(BytesOf(parsed.Area), BytesOf(area)) << what << "\n" << text;
}

const fs::path SourceDir = DETONIA_SOURCE_DIR;

std::vector<fs::path> ShippedMapTexts() {
  std::vector<fs::path> texts;
  for (const auto& entry : fs::directory_iterator(SourceDir / "maps"))
    if (entry.path().extension() == ".txt") texts.push_back(entry.path());
  // Directory order is unspecified. Sorting fixes it, so that the seeded choice of texts in
  // MangledTextsNeverCrash does not depend on the file system.
  std::sort(texts.begin(), texts.end());
  return texts;
}

// A small good map: Red and Blue in a framed 7 by 4 room.
const std::vector<std::string> GoodLines = {
    "name \"Room\"",  // line 1
    "size 7 4",      "base red 2 2", "base blue 6 3",
    "ground",  // line 5
    "1111111",       "1222221",      "1222221",       "1111111",
    "blocks",  // line 10
    "legend x 4",    "#######",      "#..x..#",       "#..o..#",
    "#######",  // line 15
};

// An entry may itself contain a line break and then fills two lines, which is how some cases below
// add a line without touching the rest.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Uses EXPECT because ASSERT works only in functions that return void. Callers get a fresh copy
// that they may change.
AreaMap GoodArea() {
  const MapTextParse parsed = ParseMapText(Join(GoodLines));
  EXPECT_TRUE(parsed.Ok) << ErrorList(parsed);
  return parsed.Area;
}

TEST(MapTextRoundTrip, RandomRecordsComeBackByteForByte) {
  // The fixed seed brings back the same records, so the index in the failure message is enough to
  // find a bad one again.
  std::mt19937 rng(1675);
  for (int i = 0; i < 300; ++i)
    ExpectRoundTrip(RandomArea(rng), "random record " + std::to_string(i));
}

TEST(MapTextRoundTrip, RecordsAtTheEdgesComeBackByteForByte) {
  const struct {
    const char* Name;
    std::function<void(AreaMap&)> Change;
  } cases[] = {
      {"all 256 codes in every layer, more than there are characters",
       [](AreaMap& a) {
         a.Width = a.Height = MaxAreaSize;
         // Within a layer x * 20 + y runs from 21 to 420 without a gap. Those 400 values taken
         // modulo 256 hit each code at least once; adding l shifts the pattern from layer to
         // layer.
         for (int l = 1; l <= LayerCount; ++l)
           for (int x = 1; x <= MaxAreaSize; ++x)
             for (int y = 1; y <= MaxAreaSize; ++y)
               CellRef(a, l, x, y) = static_cast<uint8_t>((x * 20 + y + l) % 256);
       }},
      {"name with quote, backslash, semicolon, control and high bytes",
       [](AreaMap& a) { a.Name.Assign(std::string("a\"b\\c;d\x01\x7f\xff e\0", 12)); }},
      {"64-character name with a length byte of 255",
       [](AreaMap& a) {
         a.Name.Assign(std::string(64, 'n'));
         // Set after Assign so that the length byte disagrees with the 64 characters present; it
         // must come back as 255, not as 64.
         a.Name.Length = 255;
       }},
      {"empty name with padding bytes",
       [](AreaMap& a) {
         a.Name.Assign("");
         a.Name.Chars[0] = 'x';
         a.Name.Chars[63] = 7;
       }},
      {"1 by 1 area, absent teams with stored rows, cells outside",
       [](AreaMap& a) {
         // Shrinking leaves the cells of the 7 by 4 room in the record, now outside the area. Red
         // moves to column 1, row 1 because a present base must lie inside, while the rows 0 and
         // 17 are allowed for the absent teams.
         a.Width = a.Height = 1;
         a.BaseX[0] = 1;
         a.BaseY[0] = 1;
         a.BaseX[1] = AbsentTeam;
         a.BaseY[1] = 0;
         a.BaseX[2] = AbsentTeam;
         a.BaseY[2] = 17;
         CellRef(a, SpareLayer, 20, 20) = 9;
         CellRef(a, BonusLayer, 2, 1) = 255;
       }},
  };
  for (const auto& c : cases) {
    AreaMap area = GoodArea();
    c.Change(area);
    // The round trip is asked only of records with a valid header, so a case that breaks the
    // header stops here instead of looking like a fault in the text.
    ASSERT_EQ(CheckAreaHeader(area), "") << c.Name;
    ExpectRoundTrip(area, c.Name);
  }
}

TEST(MapTextParse, ReportsErrorsWithLineNumbers) {
  // Each case changes one line of GoodLines (line numbers from 1); an empty text drops it.
  const struct {
    const char* Name;
    int Line;
    std::string Text;
    int ErrorLine;
    std::string Fragment;
  } cases[] = {
      {"wrong grid width", 7, "122221", 7, "6 characters; the area is 7 wide"},
      {"unknown character", 13, "#..?..#", 13, "unknown character '?'"},
      {"non-ASCII character", 13, "#..\xc3\xa9..", 13, "column 4: byte 0xc3 cannot stand"},
      {"missing size", 2, "", 4, "no size line"},
      {"missing name", 1, "", 4, "no name line"},
      {"size 21", 2, "size 21 4", 2, "width is 21"},
      {"base outside", 4, "base blue 8 3", 4, "outside the 7 by 4 area"},
      {"unknown team", 4, "base purple 6 3", 4, "red, blue, yellow, green"},
      {"grid one row short at the end", 14, "", 10, "has only 3 rows"},
      {"grid cut short by the next layer", 14, "bonus", 14, "ends after 2 rows"},
      {"legend below the rows", 13, "legend z 5", 13, "above the first row"},
      {"second legend for a character", 11, "legend x 4\nlegend x 5", 12, "second legend"},
      {"legend character ';'", 11, "legend ; 5", 11, "legend is one character"},
      {"name not quoted", 1, "name Room", 1, "double quotes"},
      {"bad escape in the name", 1, "name \"R\\qoom\"", 1, "\\x"},
      {"name too long", 1, "name \"" + std::string(65, 'n') + "\"", 1, "at most 64"},
      {"cell outside the stored layers", 15, "#######\ncell blocks 21 1 5", 16, "cell is a layer"},
      {"header line after the grids", 15, "#######\nsize 7 4", 16, "belongs in the header"},
      {"one row too many", 15, "#######\n#######", 16, "one too many"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = GoodLines;
    if (c.Text.empty())
      lines.erase(lines.begin() + c.Line - 1);
    else
      lines[c.Line - 1] = c.Text;
    const MapTextParse parsed = ParseMapText(Join(lines));
    EXPECT_FALSE(parsed.Ok) << c.Name;
    // One wrong line can lead to further errors, so the expected one may stand anywhere in the
    // list.
    const bool found = std::any_of(parsed.Errors.begin(), parsed.Errors.end(), [&](const auto& e) {
      return e.Line == c.ErrorLine && e.Message.find(c.Fragment) != std::string::npos;
    });
    EXPECT_TRUE(found) << c.Name << ": expected line " << c.ErrorLine << " with '" << c.Fragment
                       << "', got\n"
                       << ErrorList(parsed);
  }
}

TEST(MapTextParse, DocumentedExampleGivesTheDocumentedCodes) {
  const std::string doc = ReadText(SourceDir / "docs/map-format.md");
  const size_t start = doc.find("```text\n");
  ASSERT_NE(start, std::string::npos);
  // The opening fence is 8 characters long, line break included, so start + 8 is the first
  // character of the example and the search cannot find the same fence again.
  const size_t end = doc.find("```", start + 8);
  const MapTextParse parsed = ParseMapText(doc.substr(start + 8, end - start - 8));
  ASSERT_TRUE(parsed.Ok) << ErrorList(parsed);
  const AreaMap& a = parsed.Area;
  EXPECT_EQ(a.Name.Text(), "Corner Duel");
  EXPECT_EQ(a.BaseX[RedTeam - 1], 2);
  EXPECT_EQ(a.BaseX[2], AbsentTeam);
  EXPECT_EQ(CellValue(a, GroundLayer, 2, 2), 4);
  EXPECT_EQ(CellValue(a, BlockLayer, 1, 1), 101);  // '#'
  EXPECT_EQ(CellValue(a, BlockLayer, 4, 2), 2);    // '+'
  EXPECT_EQ(CellValue(a, BlockLayer, 4, 3), 4);    // '%' from the legend
  EXPECT_EQ(CellValue(a, BonusLayer, 4, 3), BonusRange);
  EXPECT_EQ(CellValue(a, SpareLayer, 4, 3), 0);  // left out
  EXPECT_TRUE(CheckMap(a, AreaMapSize).empty());
}

// Broken texts (shipped maps with random bytes changed, dropped or added) must give errors
// or a map, never a crash; a map they give must survive the round trip.
TEST(MapTextParse, MangledTextsNeverCrash) {
  std::vector<std::string> texts;
  for (const fs::path& path : ShippedMapTexts()) texts.push_back(ReadText(path));
  ASSERT_FALSE(texts.empty());
  constexpr std::string_view Inserts = "\n;# +.\"\\x0123abMlegendcell";
  std::mt19937 rng(99);
  for (int i = 0; i < 1500; ++i) {
    std::string text = texts[rng() % texts.size()];
    // One to four edits. The loop ends early when an edit has emptied the text, as a remainder by
    // a size of 0 is undefined.
    for (int edits = 1 + static_cast<int>(rng() % 4); edits > 0 && !text.empty(); --edits) {
      const size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          text[at] = static_cast<char>(rng() % 256);
          break;
        case 1:
          text.erase(at, 1 + rng() % 30);
          break;
        default:
          text.insert(at, 1, Inserts[rng() % Inserts.size()]);
          break;
      }
    }
    const MapTextParse parsed = ParseMapText(text);
    if (parsed.Ok)
      ExpectRoundTrip(parsed.Area, "mangled text " + std::to_string(i));
    else
      EXPECT_FALSE(parsed.Errors.empty());
  }
}

}  // namespace

// GoogleTest finds this through the namespace of MapCell, so it sits in detonia itself; the
// unnamed namespace is closed before it and opened again after it.
void PrintTo(const MapCell& cell, std::ostream* out) { *out << "(" << cell.Column << ", " << cell.Row << ")"; }

namespace {

TEST(CheckMap, ReportsEachProblemOnce) {
  const struct {
    const char* Name;
    std::function<void(AreaMap&)> Change;
    size_t FileSize;
    std::string Fragment;
    std::vector<MapCell> Cells = {};  // the cells it concerns
  } cases[] = {
      {"short file", [](AreaMap&) {}, AreaMapSize - 1, "1674 bytes, a map needs 1675"},
      {"long file", [](AreaMap&) {}, AreaMapSize + 10, "10 too many, the game does not load it"},
      {"width 21", [](AreaMap& a) { a.Width = 21; }, AreaMapSize, "width is 21"},
      {"base outside", [](AreaMap& a) { a.BaseY[1] = 5; }, AreaMapSize, "outside"},
      {"name length above 64", [](AreaMap& a) { a.Name.Length = 65; }, AreaMapSize,
       "name length byte is 65"},
      {"base on a wall", [](AreaMap& a) { CellRef(a, BlockLayer, 2, 2) = 101; }, AreaMapSize,
       "Red at column 2, row 2 stands on block code 101", {{2, 2}}},
      {"base boxed in",
       [](AreaMap& a) { CellRef(a, BlockLayer, 3, 2) = CellRef(a, BlockLayer, 2, 3) = 2; },
       AreaMapSize, "Red at column 2, row 2 has no walkable neighbour", {{2, 2}}},
      {"base on a mine, boxed in by buildings",
       [](AreaMap& a) {
         // One problem is expected here, and it is the missing way out, not the mine: the two
         // inner neighbours are buildings and the other two belong to the frame.
         CellRef(a, BlockLayer, 2, 2) = BlockMine;
         CellRef(a, BlockLayer, 3, 2) = BlockFinishedBuilding;
         CellRef(a, BlockLayer, 2, 3) = BlockDamagedBuilding;
       },
       AreaMapSize, "no way out", {{2, 2}}},
      {"shared base",
       [](AreaMap& a) {
         a.BaseX[1] = 2;
         a.BaseY[1] = 2;
       },
       AreaMapSize, "Red and Blue share the base at column 2, row 2", {{2, 2}}},
      {"one team", [](AreaMap& a) { a.BaseX[1] = AbsentTeam; }, AreaMapSize, "only Red"},
      {"walkable border", [](AreaMap& a) { CellRef(a, BlockLayer, 4, 4) = 204; }, AreaMapSize,
       "open (not a block, code 2 to 199) at 1 cell: column 4, row 4", {{4, 4}}},
      {"eight open border cells, the text names six, the cells are all there",
       [](AreaMap& a) {
         // Seven cells of the top row and one below it at the left make eight. The text names the
         // first six, while Cells must hold the eight in the order listed, since vectors compare
         // element by element.
         for (int x = 1; x <= 7; ++x) CellRef(a, BlockLayer, x, 1) = 0;
         CellRef(a, BlockLayer, 1, 2) = 0;
       },
       AreaMapSize, "at 8 cells: column 1, row 1; column 2, row 1",
       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {1, 2}}},
      {"bomb on a mine stored", [](AreaMap& a) { CellRef(a, BlockLayer, 3, 3) = BlockBombOnMine; },
       AreaMapSize, "bomb", {{3, 3}}},
  };
  for (const auto& c : cases) {
    AreaMap area = GoodArea();
    c.Change(area);
    const std::vector<MapProblem> problems = CheckMap(area, c.FileSize);
    // Stops here unless there is exactly one problem: the next lines read element 0, and a second
    // report for the same change would be a failure too.
    ASSERT_EQ(problems.size(), 1u) << c.Name;
    EXPECT_NE(problems[0].Text.find(c.Fragment), std::string::npos) << c.Name << ": " << problems[0].Text;
    EXPECT_EQ(problems[0].Cells, c.Cells) << c.Name;
  }
  EXPECT_TRUE(CheckMap(GoodArea(), AreaMapSize).empty());
}

TEST(ShippedMaps, CommittedMapFilesEqualTheirCompiledTextsAndPassCheck) {
  const std::vector<fs::path> texts = ShippedMapTexts();
  ASSERT_GE(texts.size(), 6u);
  std::set<int> teamCounts;
  for (const fs::path& text : texts) {
    SCOPED_TRACE(text.filename().string());
    const MapTextParse parsed = ParseMapText(ReadText(text));
    ASSERT_TRUE(parsed.Ok) << ErrorList(parsed);
    fs::path mapFile = text;
    mapFile.replace_extension(".dtm");
    const Bytes committed = ReadBytes(mapFile);
    EXPECT_EQ(committed, BytesOf(parsed.Area)) << "rebuild with the update-maps target";
    for (const MapProblem& problem : CheckMap(parsed.Area, committed.size()))
      ADD_FAILURE() << problem.Text;
    ExpectRoundTrip(parsed.Area, text.string());
    int teams = 0;
    for (int team = 1; team <= TeamCount; ++team) teams += TeamInArea(parsed.Area, team);
    teamCounts.insert(teams);
  }
  EXPECT_TRUE(fs::exists(SourceDir / "maps/arena.dtm"));
  // Equality of the sets asks for at least one map each for two, three and four teams, and for no
  // map with another number.
  EXPECT_EQ(teamCounts, (std::set<int>{2, 3, 4}));
}

// Steps from start to every cell a player reaches through the cells `open` lets in.
std::map<std::pair<int, int>, int> Steps(const AreaMap& a, int x, int y,
                                         const std::function<bool(uint8_t)>& open) {
  // Breadth-first search: cells leave the queue in order of distance, so the first count stored
  // for a cell is its shortest. The start is entered at 0 without being put to open.
  std::map<std::pair<int, int>, int> steps{{{x, y}, 0}};
  std::deque<std::pair<int, int>> queue{{x, y}};
  while (!queue.empty()) {
    // A copy, not a reference, as pop_front destroys the element.
    const auto [cx, cy] = queue.front();
    queue.pop_front();
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const std::pair next{cx + dx, cy + dy};
      // The order matters: the bounds test comes before the cell is read, and emplace comes last,
      // so it records only cells that may be entered and refuses those already counted.
      if (IsInsideArea(a, next.first, next.second) &&
          open(CellValue(a, BlockLayer, next.first, next.second)) &&
          steps.emplace(next, steps[{cx, cy}] + 1).second)
        queue.push_back(next);
    }
  }
  return steps;
}

// A first bomb laid on the base blasts one cell each way: a player must reach a cell two
// steps off over free floor. And no base may be cut off from the others for good.
TEST(ShippedMaps, EveryBaseLetsItsPlayerEscapeItsFirstBombAndReachTheOthers) {
  for (const fs::path& text : ShippedMapTexts()) {
    SCOPED_TRACE(text.filename().string());
    const MapTextParse parsed = ParseMapText(ReadText(text));
    ASSERT_TRUE(parsed.Ok);
    const AreaMap& a = parsed.Area;
    for (int team = 1; team <= TeamCount; ++team) {
      if (!TeamInArea(a, team)) continue;
      SCOPED_TRACE("team " + std::to_string(team));
      const int x = a.BaseX[team - 1];
      const int y = a.BaseY[team - 1];
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const bool border = x + dx == 1 || y + dy == 1 || x + dx == a.Width || y + dy == a.Height;
        if (!border) {
          EXPECT_EQ(CellValue(a, BlockLayer, x + dx, y + dy), BlockFree);
        }
      }
      // Walks over the map as it is at the start, before a block is cleared. The player can escape
      // if the search meets a cell at distance 2.
      const auto walk = Steps(a, x, y, IsPassableBlock);
      EXPECT_TRUE(
          std::any_of(walk.begin(), walk.end(), [](const auto& s) { return s.second == 2; }));
      // Codes up to 100 are let in as well, since bombs can clear them, so a base counts as cut
      // off only when lasting blocks stand in the way.
      const auto bombing = Steps(a, x, y, [](uint8_t c) { return IsPassableBlock(c) || c <= 100; });
      for (int other = 1; other <= TeamCount; ++other) {
        if (TeamInArea(a, other)) {
          EXPECT_TRUE(bombing.count({a.BaseX[other - 1], a.BaseY[other - 1]})) << "team " << other;
        }
      }
    }
  }
}

// The tool as a user runs it, on files in a fresh directory.
class MapTool : public ::testing::Test {
 protected:
  struct Run {
    int Exit = -1;
    std::string Out;
    std::string Err;
  };

  void SetUp() override {
    // Test name and process id keep runs side by side apart. The removal below clears what an
    // earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() /
           ("detonia-map-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path File(const std::string& name) const { return dir_ / name; }

  // Inside single quotes the shell treats nothing as special but the quote itself, which is
  // written by closing, escaping and reopening: it's becomes 'it'\''s'.
  static std::string Quote(const std::string& s) {
    std::string quoted = "'";
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  Run Tool(const std::vector<std::string>& args) const {
    std::string command = Quote(DETONIA_MAP_TOOL);
    for (const std::string& arg : args) command += " " + Quote(arg);
    // The redirection signs stay outside the quoting so that the shell acts on them. They empty
    // both files first, so output of an earlier run does not linger.
    command += " >" + Quote(File("stdout").string()) + " 2>" + Quote(File("stderr").string());
    const int status = std::system(command.c_str());
    Run run;
    // Anything but a normal exit of the shell becomes -1, a value no test expects, so it cannot
    // pass for a result of the tool.
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadText(File("stdout"));
    run.Err = ReadText(File("stderr"));
    return run;
  }

  fs::path dir_;
};

TEST_F(MapTool, CheckRefusesBrokenFilesWithAClearMessage) {
  const Bytes good = ReadBytes(SourceDir / "maps/arena.dtm");
  ASSERT_EQ(good.size(), AreaMapSize);
  Bytes wide = good;
  // Offset 65 is the width: the name before it takes a length byte and 64 characters, offsets 0 to
  // 64.
  wide[65] = 21;
  const struct {
    const char* Name;
    Bytes Content;
    int Exit;
    std::string Fragment;
  } cases[] = {
      {"good.dtm", good, 0, "ok"},
      {"short.dtm", Bytes(good.begin(), good.end() - 1), 1, "1674 bytes, a map needs 1675"},
      {"wide.dtm", wide, 1, "width is 21, not 1 to 20"},
  };
  for (const auto& c : cases) {
    WriteBytes(File(c.Name), c.Content);
    const Run run = Tool({"check", File(c.Name).string()});
    EXPECT_EQ(run.Exit, c.Exit) << c.Name << run.Out << run.Err;
    EXPECT_NE(run.Out.find(File(c.Name).string() + ": "), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find(c.Fragment), std::string::npos) << c.Name << ": " << run.Out;
  }
  const Run dump = Tool({"dump", File("wide.dtm").string()});
  EXPECT_EQ(dump.Exit, 1);
  EXPECT_NE(dump.Err.find("width is 21"), std::string::npos) << dump.Err;
}

TEST_F(MapTool, DumpThenCompileGivesTheSameBytes) {
  std::mt19937 rng(7);
  // The random record also has bytes in places a text could easily lose, such as cells outside the
  // area.
  const std::vector<Bytes> maps = {ReadBytes(SourceDir / "maps/keeps.dtm"),
                                   BytesOf(RandomArea(rng))};
  for (const Bytes& map : maps) {
    WriteBytes(File("in.dtm"), map);
    const Run dump = Tool({"dump", File("in.dtm").string()});
    ASSERT_EQ(dump.Exit, 0) << dump.Err;
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // compile reads it.
    std::ofstream(File("in.txt"), std::ios::binary) << dump.Out;
    const Run compile = Tool({"compile", File("in.txt").string(), File("out.dtm").string()});
    ASSERT_EQ(compile.Exit, 0) << compile.Err;
    EXPECT_EQ(ReadBytes(File("out.dtm")), map);
  }
}

TEST_F(MapTool, CompileRefusesBadTextAndWritesNothing) {
  std::vector<std::string> lines = GoodLines;
  lines[12] = "#..x.#";
  std::ofstream(File("bad.txt")) << Join(lines);
  const Run run = Tool({"compile", File("bad.txt").string(), File("bad.dtm").string()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_NE(run.Err.find(File("bad.txt").string() + ":13: "), std::string::npos) << run.Err;
  EXPECT_FALSE(fs::exists(File("bad.dtm")));
  // Neither the map nor a partial file under the .part name may stay behind.
  EXPECT_FALSE(fs::exists(File("bad.dtm.part")));
}

TEST_F(MapTool, WrongArgumentsPrintUsageAndExitTwo) {
  // No command, a missing output name, a missing input, one file too many and an unknown command.
  // Exit code 2 keeps such mistakes apart from 1, which the tests above expect for bad files.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"compile", "in.txt"}, {"dump"}, {"check", "a.dtm", "b.dtm"}, {"convert", "a.dtm"}};
  for (const auto& args : cases) {
    const Run run = Tool(args);
    EXPECT_EQ(run.Exit, 2) << args.size();
    EXPECT_NE(run.Err.find("usage: detonia-map"), std::string::npos);
  }
}

}  // namespace
}  // namespace detonia
