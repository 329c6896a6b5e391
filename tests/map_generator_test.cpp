// Random maps: every recipe gives a good, fair map, always the same one; and detonia-map's
// generate command as a user runs it.
#include "game/map_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/area_map.h"
#include "game/map_text.h"
#include "process_support.h"

namespace detonia {
namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = DETONIA_SOURCE_DIR;
const fs::path Golden = SourceDir / "tests/maps/generated-classic-7.txt";

// Reads in binary so that comparisons see the exact bytes. A file that cannot be opened gives an
// empty string, so a missing golden file shows up as a text mismatch.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the whole record, cells outside the map's width and height included, so comparing two
// results also covers bytes that lie outside the playable area.
std::string BytesOf(const AreaMap& area) {
  return std::string(reinterpret_cast<const char*>(&area), AreaMapSize);
}

struct Size {
  int Width;
  int Height;
};
// 9 and 20 are the smallest and largest sides a recipe may have. Odd sides have one middle cell,
// even ones two, and ExpectFair has to cope with both.
constexpr Size Sizes[] = {{9, 9}, {15, 13}, {20, 20}, {19, 11}};

std::string Describe(const MapRecipe& recipe) {
  return std::string(MapStyleName(recipe.Style)) + " " + std::to_string(recipe.Width) + "x" +
         std::to_string(recipe.Height) + ", " + std::to_string(recipe.Teams) + " teams, seed " +
         std::to_string(recipe.Seed);
}

struct BaseCell {
  int X;
  int Y;
};

std::vector<BaseCell> Bases(const AreaMap& area) {
  std::vector<BaseCell> bases;
  for (int team = 1; team <= TeamCount; ++team)
    if (TeamInArea(area, team)) bases.push_back({area.BaseX[team - 1], area.BaseY[team - 1]});
  return bases;
}

// Cells are numbered from 1 and stored row by row: in a map 15 wide, column 3 of row 2 is index 1
// * 15 + 2 = 17.
int StepsAt(const std::vector<int>& steps, const AreaMap& area, int x, int y) {
  return steps[static_cast<size_t>((y - 1) * area.Width + (x - 1))];
}

// The distance rule in the words of a player: from every base the middle of the map (the
// nearest of its middle cells) is as far, within a step, and so are the foes, nearest first.
void ExpectFair(const AreaMap& area) {
  std::vector<int> toCentre;
  std::vector<std::vector<int>> toFoes;
  // The two formulas meet on an odd side and split on an even one: width 15 gives column 8 twice,
  // width 20 gives columns 10 and 11.
  const int middleX[] = {(area.Width + 1) / 2, area.Width / 2 + 1};
  const int middleY[] = {(area.Height + 1) / 2, area.Height / 2 + 1};
  for (const BaseCell& base : Bases(area)) {
    const std::vector<int> steps = BombingSteps(area, base.X, base.Y);
    // Larger than a shortest path in a 20 by 20 map can be, as that has 400 cells. The value stays
    // when no middle cell is reachable, since negative step counts are passed over below.
    int centre = 1000;
    for (int x : middleX)
      for (int y : middleY) {
        const int s = StepsAt(steps, area, x, y);
        if (s >= 0) centre = std::min(centre, s);
      }
    toCentre.push_back(centre);
    std::vector<int> foes;
    for (const BaseCell& other : Bases(area))
      if (other.X != base.X || other.Y != base.Y) foes.push_back(StepsAt(steps, area, other.X, other.Y));
    // Sorting lines up nearest with nearest, whichever team it is: distances 12, 5 and 6, 11
    // become 5, 12 and 6, 11, which differ by one step at both places.
    std::sort(foes.begin(), foes.end());
    toFoes.push_back(foes);
  }
  EXPECT_LE(*std::max_element(toCentre.begin(), toCentre.end()) -
                *std::min_element(toCentre.begin(), toCentre.end()),
            1);
  // One base is enough here: the spread checked above is at most 1, so if the first base reaches
  // the middle, the others do too.
  EXPECT_LT(toCentre[0], 1000);
  for (const std::vector<int>& foes : toFoes)
    for (size_t k = 0; k < foes.size(); ++k) {
      // Two steps rules out bases side by side, and a negative count, the mark of an unreachable
      // cell, fails here as well.
      EXPECT_GE(foes[k], 2);
      EXPECT_LE(std::abs(foes[k] - toFoes[0][k]), 1) << "foe " << k;
    }
}

// As in our own maps: the base's neighbours inside the frame are free, and some free cell two
// steps off lets a player step out of a first bomb's blast.
void ExpectRoomToEscape(const AreaMap& area) {
  for (const BaseCell& base : Bases(area)) {
    // The first pair is spelled out because a list of bare braces gives the compiler no element
    // type to deduce.
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int x = base.X + dx;
      const int y = base.Y + dy;
      if (x > 1 && y > 1 && x < area.Width && y < area.Height) {
        EXPECT_EQ(CellValue(area, BlockLayer, x, y), BlockFree);
      }
    }
    // Walks from the base to a free neighbour and on to a free cell beyond, with the base itself
    // ruled out as the end because stepping back is no escape. From column 2 the second step can
    // land on column 0, off the map, so that read goes through CellInArea rather than CellValue.
    const bool besideFree = [&] {
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        for (const auto& [ex, ey] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int x = base.X + dx + ex;
          const int y = base.Y + dy + ey;
          if ((x != base.X || y != base.Y) &&
              CellValue(area, BlockLayer, base.X + dx, base.Y + dy) == BlockFree &&
              CellInArea(area, BlockLayer, x, y) == BlockFree)
            return true;
        }
      return false;
    }();
    EXPECT_TRUE(besideFree) << "base at " << base.X << "," << base.Y;
  }
}

TEST(MapGenerator, EveryStyleSizeAndTeamCountGivesAGoodFairMap) {
  for (MapStyle style : AllMapStyles())
    for (const Size& size : Sizes)
      for (int teams = 2; teams <= TeamCount; ++teams)
        for (uint64_t seed : {1u, 2026u}) {
          const MapRecipe recipe{seed, size.Width, size.Height, teams, style};
          SCOPED_TRACE(Describe(recipe));
          const GeneratedMap made = GenerateMap(recipe);
          // ASSERT leaves the whole test at the first refused recipe, as the checks below need a
          // finished map.
          ASSERT_TRUE(made.Ok) << made.Error;
          const AreaMap& area = made.Area;
          EXPECT_EQ(area.Width, size.Width);
          EXPECT_EQ(area.Height, size.Height);
          EXPECT_EQ(static_cast<int>(Bases(area).size()), teams);
          for (const MapProblem& problem : CheckMap(area, AreaMapSize)) ADD_FAILURE() << problem.Text;
          EXPECT_TRUE(BasesReachEachOther(area));
          ExpectFair(area);
          ExpectRoomToEscape(area);
          // Something to bomb (a crate in every ten cells a player may cross at least), and the
          // bonuses only under what a bomb clears.
          int crates = 0;
          int crossable = 0;
          int bonuses = 0;
          ForEachAreaCell(area, [&](int x, int y) {
            const uint8_t block = CellValue(area, BlockLayer, x, y);
            // A comparison adds 0 or 1. Codes 2 to 100 are what a bomb clears; crossable also
            // takes in the codes below 2, so it counts cells a player can enter either at once or
            // after bombing.
            crates += block >= 2 && block <= 100;
            crossable += block <= 100;
            if (CellValue(area, BonusLayer, x, y) != 0) {
              ++bonuses;
              EXPECT_TRUE(block >= 2 && block <= 100) << x << "," << y;
            }
          });
          // Multiplying avoids the rounding of an integer division: 12 crates pass for 120
          // crossable cells but not for 121.
          EXPECT_GE(crates * 10, crossable);
          EXPECT_GT(bonuses, 0);
          EXPECT_EQ(area.Name.Text(),
                    "Random " + std::string(MapStyleName(style)) + " " + std::to_string(seed));
          // Everything the map text leaves out is zero: the text is the whole map.
          const MapTextParse again = ParseMapText(FormatMapText(area));
          ASSERT_TRUE(again.Ok);
          EXPECT_EQ(BytesOf(again.Area), BytesOf(area));
        }
}

TEST(MapGenerator, TheSameRecipeGivesTheSameMapAndAnotherSeedAnother) {
  for (MapStyle style : AllMapStyles()) {
    SCOPED_TRACE(std::string(MapStyleName(style)));
    const MapRecipe recipe{42, 17, 15, 4, style};
    MapRecipe other = recipe;
    other.Seed = 43;
    const std::string first = BytesOf(GenerateMap(recipe).Area);
    EXPECT_EQ(BytesOf(GenerateMap(recipe).Area), first);
    EXPECT_NE(BytesOf(GenerateMap(other).Area), first);
  }
}

// Kept as text: a change to the generator that moves a single crate shows here, and the same
// bytes on another machine are what the fixed generator promises.
TEST(MapGenerator, SeedSevenClassicIsTheKeptMap) {
  const GeneratedMap made = GenerateMap({7, 15, 13, 4, MapStyle::Classic});
  ASSERT_TRUE(made.Ok);
  EXPECT_EQ(FormatMapText(made.Area), Contents(Golden));
}

TEST(MapGenerator, ImpossibleRecipesAreRefusedWithAReason) {
  const struct {
    MapRecipe Recipe;
    const char* Fragment;
  } cases[] = {
      {{1, 8, 13, 2, MapStyle::Open}, "9 to 20"},
      {{1, 15, 21, 2, MapStyle::Open}, "9 to 20"},
      {{1, 15, 13, 1, MapStyle::Maze}, "2, 3 or 4 teams"},
      {{1, 15, 13, 5, MapStyle::Maze}, "2, 3 or 4 teams"},
  };
  for (const auto& c : cases) {
    const GeneratedMap made = GenerateMap(c.Recipe);
    EXPECT_FALSE(made.Ok);
    EXPECT_NE(made.Error.find(c.Fragment), std::string::npos) << made.Error;
  }
}

struct Outcome {
  int Status;
  std::string Out, Err;
};

// Waits for the tool to end before reading, or the two files could still be incomplete. Their
// contents are copied into the result, because a later run in the same directory uses the same
// names.
Outcome RunMapTool(const test::TempDir& dir, const std::vector<std::string>& words) {
  std::vector<std::string> arguments{DETONIA_MAP_TOOL};
  arguments.insert(arguments.end(), words.begin(), words.end());
  test::ChildProcess child(arguments, &dir);
  const int status = child.Wait();
  return {status, Contents(dir / "console.out"), Contents(dir / "errors.out")};
}

TEST(MapToolGenerate, WritesTheMapFileOrPrintsItsText) {
  test::TempDir dir;
  // With nothing but a seed the tool has to fall back on 15x13, four teams and classic, the values
  // the next run spells out, so both must lead to the golden map.
  const Outcome text = RunMapTool(dir, {"generate", "--seed", "7"});
  EXPECT_EQ(text.Status, 0) << text.Err;
  EXPECT_EQ(text.Out, Contents(Golden));

  const Outcome file = RunMapTool(dir, {"generate", "--seed", "7", "--size", "15x13", "--teams", "4",
                                        "--style", "classic", "--out", (dir / "seven.dtm").string()});
  EXPECT_EQ(file.Status, 0) << file.Err;
  EXPECT_EQ(file.Out, "");
  const MapTextParse golden = ParseMapText(Contents(Golden));
  ASSERT_TRUE(golden.Ok);
  EXPECT_EQ(Contents(dir / "seven.dtm"), BytesOf(golden.Area));

  // The largest seed that fits 64 bits, with the greatest width and the smallest height a recipe
  // allows. The check command then reads the file back, so the two commands are tested against
  // each other.
  const Outcome islands =
      RunMapTool(dir, {"generate", "--seed", "18446744073709551615", "--size", "20x9", "--teams", "3",
                       "--style", "islands", "--out", (dir / "i.dtm").string()});
  EXPECT_EQ(islands.Status, 0) << islands.Err;
  const Outcome check = RunMapTool(dir, {"check", (dir / "i.dtm").string()});
  EXPECT_EQ(check.Status, 0) << check.Out;
  EXPECT_NE(check.Out.find("ok, 20 by 9, 3 teams"), std::string::npos) << check.Out;
}

TEST(MapToolGenerate, BadValuesAreUsageErrors) {
  const struct {
    std::vector<std::string> Words;
    const char* Fragment;
  } cases[] = {
      {{}, "--seed is required"},
      {{"--size", "15x13"}, "--seed is required"},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "seven"}, "the seed is a whole number"},
      {{"--seed", "-1"}, "the seed is a whole number"},
      {{"--seed", "18446744073709551616"}, "the seed is a whole number"},
      {{"--seed", "7", "--size", "8x13"}, "each 9 to 20"},
      {{"--seed", "7", "--size", "15x21"}, "each 9 to 20"},
      {{"--seed", "7", "--size", "15"}, "each 9 to 20"},
      {{"--seed", "7", "--teams", "5"}, "teams are 2, 3 or 4"},
      {{"--seed", "7", "--teams", "1"}, "teams are 2, 3 or 4"},
      {{"--seed", "7", "--style", "swirl"}, "no style is called swirl"},
      {{"--seed", "7", "--colour", "red"}, "unknown option --colour"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    // Putting --out first leaves the words of the case at the end, which the bare --seed case
    // needs: a word after it could be taken as its value.
    std::vector<std::string> words{"generate", "--out", (dir / "map.dtm").string()};
    words.insert(words.end(), c.Words.begin(), c.Words.end());
    const Outcome run = RunMapTool(dir, words);
    SCOPED_TRACE(c.Fragment);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Fragment), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("usage: detonia-map"), std::string::npos) << run.Err;
    // The directory is new for each case, so a file found here could only come from this run.
    EXPECT_FALSE(fs::exists(dir / "map.dtm"));
  }
}

}  // namespace
}  // namespace detonia
