// `--map NAME` finds a map that comes with the game: beside an installed program, or in the
// source tree for a program run from its build tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/dedicated_server.h"
#include "game/shipped_maps.h"
#include "test_support.h"

namespace detonia {
namespace {

namespace fs = std::filesystem;

TEST(MapArgument, FolderBesideTheInstalledProgramElseTheFallback) {
  test::TempDir prefix;
  fs::create_directories(prefix / "bin");
  const fs::path program = prefix / "bin" / "detonia";
  EXPECT_EQ(ShippedMapsFolderFor(program, "/fallback"), "/fallback");
  fs::create_directories(prefix / "share/detonia/maps");
  EXPECT_EQ(ShippedMapsFolderFor(program, "/fallback"), prefix / "share/detonia/maps");
  EXPECT_EQ(ShippedMapsFolderFor("", "/fallback"), "/fallback");
}

TEST(MapArgument, ResolvesANameOnlyWhenNoSuchPathExists) {
  test::TempDir dir;
  const fs::path shipped = dir / "shipped";
  fs::create_directories(shipped / "sub");
  for (const char* name : {"keeps.dtm", "odd", "sub/inner.dtm"}) test::WriteBytes(shipped / name, "x", 1);
  fs::create_directories(dir / "here");
  test::WriteBytes(dir / "here" / "keeps.dtm", "x", 1);
  const std::string keeps = (shipped / "keeps.dtm").string();
  const std::string here = (dir / "here" / "keeps.dtm").string();
  const struct {
    std::string Given;
    std::string Expected;
  } cases[] = {
      {"keeps", keeps},
      {"keeps.dtm", keeps},
      {"odd", (shipped / "odd").string()},   // a shipped file under its own name
      {here, here},                          // an existing path wins over a shipped name
      {"nowhere", "nowhere"},                // stays as typed, so the error names it
      {"sub/inner.dtm", "sub/inner.dtm"},    // only bare names are looked up
      {"../shipped/keeps.dtm", "../shipped/keeps.dtm"},
      {"sub", "sub"},                        // a folder is no map
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveMapArgument(c.Given, shipped), c.Expected) << c.Given;
  EXPECT_EQ(ResolveMapArgument("keeps", ""), "keeps");
}

// Run from the build tree, the source tree's maps are the shipped ones; a server takes a name.
TEST(MapArgument, ServerTakesTheNameOfAShippedMap) {
  EXPECT_EQ(fs::canonical(ShippedMapsFolder()), fs::canonical(fs::path(DETONIA_SOURCE_DIR) / "maps"));
  std::string error;
  const auto config = ParseServerArguments({"--server", "--map", "keeps"}, error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(fs::canonical(config->MapFile), fs::canonical(fs::path(DETONIA_SOURCE_DIR) / "maps/keeps.dtm"));
}

}  // namespace
}  // namespace detonia
