// Every program answers --help and --version the usual way, and refuses a bad option with its
// usage on standard error.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "process_support.h"

namespace detonia {
namespace {

// Runs the built programs as child processes, one option at a time, and checks the exit status and
// both output streams. RunProgram starts a Program in a temporary folder and returns an Outcome
// read from the files left there. The parameterised test takes its entries from the table near the
// end, and one further test covers the game's --edit.
struct Program {
  const char* Name;
  const char* Path;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would show its
// parameter as raw bytes.
void PrintTo(const Program& program, std::ostream* out) { *out << program.Name; }

struct Outcome {
  int Status;
  std::string Out, Err;
};

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Outcome RunProgram(const Program& program, const std::vector<std::string>& words) {
  test::TempDir dir;
  std::vector<std::string> arguments{program.Path};
  arguments.insert(arguments.end(), words.begin(), words.end());
  // The window must never open, whatever the answer.
  test::ChildProcess child(arguments, &dir, {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"});
  // The child must have ended before its files are read, or the output could still be incomplete.
  const int status = child.Wait();
  return {status, Contents(dir / "console.out"), Contents(dir / "errors.out")};
}

class ProgramOptions : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramOptions, HelpVersionAndBadOption) {
  const Program& program = GetParam();
  const std::string usage = std::string("usage: ") + program.Name;

  const Outcome help = RunProgram(program, {"--help"});
  EXPECT_EQ(help.Status, 0);
  // With position 0, rfind can match only at the very start, so this is a prefix test.
  EXPECT_EQ(help.Out.rfind(usage, 0), 0u) << help.Out;
  EXPECT_NE(help.Out.find("--version"), std::string::npos) << help.Out;
  EXPECT_EQ(help.Err, "");

  const Outcome version = RunProgram(program, {"--version"});
  EXPECT_EQ(version.Status, 0);
  // The literals around DETONIA_VERSION are joined at compile time, so the macro must itself be a
  // string literal.
  EXPECT_EQ(version.Out, std::string(program.Name) + " " DETONIA_VERSION "\n");
  EXPECT_EQ(version.Err, "");

  const Outcome bad = RunProgram(program, {"--no-such-option"});
  EXPECT_EQ(bad.Status, 2);
  EXPECT_EQ(bad.Out, "");
  // Searched for anywhere, since a message about the option may come before the usage.
  EXPECT_NE(bad.Err.find(usage), std::string::npos) << bad.Err;
}

#ifdef DETONIA_GAME
TEST(GameOptions, TheMapEditorTakesOneMapAndNothingElse) {
  const Program game{"detonia", DETONIA_GAME};
  EXPECT_NE(RunProgram(game, {"--help"}).Out.find("detonia --edit [MAP]"), std::string::npos);
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--edit", "a.dtm", "b.dtm"}, {"--edit", "--map", "arena"}, {"--map", "arena", "--edit"}}) {
    const Outcome refused = RunProgram(game, words);
    EXPECT_EQ(refused.Status, 2) << words[1];
    EXPECT_NE(refused.Err.find("--edit takes at most one map and no other option"), std::string::npos) << refused.Err;
  }
}
#endif

const Program Programs[] = {
    {"detonia-map", DETONIA_MAP_TOOL},
    {"detonia-sim", DETONIA_SIM_TOOL},
    {"detonia-relay", DETONIA_RELAY_TOOL},
    {"detonia-arena", DETONIA_ARENA_TOOL},
    {"detonia-state-compare", DETONIA_STATE_COMPARE_TOOL},
#ifdef DETONIA_GAME
    {"detonia", DETONIA_GAME},
    {"detonia-art", DETONIA_ART_TOOL},
#endif
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptions, ::testing::ValuesIn(Programs),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           // GoogleTest takes no hyphens in a parameter's name:
                           // detonia-state-compare becomes detoniastatecompare. The names must
                           // still differ afterwards.
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace detonia
