// detonia-arena --map FILE --rounds N [--seed S] [--type NAME] [--kills-limit K] --red LINEUP
// [--blue LINEUP] [--yellow LINEUP] [--green LINEUP]: headless rounds between computer players.
#include <iostream>
#include <string>

#include "game/server_options.h"
#include "tools/arena/arena.h"
#include "game/program_answers.h"

namespace {

// Turns the command line into an ArenaConfig, runs the rounds and prints one summary. Arguments
// are read as option and value pairs, and the whole set is checked before RunArena starts, so a
// bad option never costs a played round. Progress and errors go to stderr, which leaves stdout
// with the result alone. The exit code is 2 for a bad command line, 1 when RunArena reports an
// error and 0 after a finished run.
const char* const UsageText =
    "usage: detonia-arena --map FILE --rounds N [--seed S] [--type \"Death match once\"|"
    "\"Death match\"|\"Capture The Flag\"] [--kills-limit K] --red LINEUP [--blue LINEUP] "
    "[--yellow LINEUP] [--green LINEUP]\n"
    "       detonia-arena --help | --version\n"
    "LINEUP: comma-separated CLASS:LEVEL, CLASS bomber or engineer, LEVEL random, easy, normal or hard\n";

int Usage(const std::string& why) {
  std::cerr << "detonia-arena: " << why << "\n" << UsageText;
  return 2;
}

// stoll throws when there are no digits or the number overflows, and the catch turns both into
// false. Comparing used with the length rejects trailing text: "12x" parses as 12 but uses 2 of 3
// characters. value may have been written even when the answer is false.
bool ReadNumber(const std::string& text, long long low, long long high, long long& value) {
  try {
    size_t used = 0;
    value = std::stoll(text, &used);
    return used == text.size() && value >= low && value <= high;
  } catch (...) {
    return false;
  }
}

void Progress(const std::string& line) { std::cerr << line << std::endl; }

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the loop, which would report a lone --help as an option with a missing
  // value.
  if (const auto answered = detonia::AnswerHelpOrVersion(argc, argv, "detonia-arena", UsageText)) return *answered;
  detonia::ArenaConfig config;
  bool haveRounds = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage("missing value after " + arg);
    const std::string value = argv[++i];
    long long number = 0;
    if (arg == "--map") {
      config.MapPath = value;
    } else if (arg == "--rounds") {
      if (!ReadNumber(value, 1, 1000000, number)) return Usage("rounds must be 1 to 1000000");
      config.Rounds = int(number);
      haveRounds = true;
    } else if (arg == "--seed") {
      if (!ReadNumber(value, 0, 1LL << 62, number)) return Usage("seed must be a number from 0");
      config.Seed = uint64_t(number);
    } else if (arg == "--type") {
      config.Preset = detonia::PresetIndex(value);
      if (config.Preset < 0) return Usage("unknown game type " + value);
    } else if (arg == "--kills-limit") {
      if (!ReadNumber(value, 1, 1000000, number)) return Usage("kills limit must be 1 to 1000000");
      config.KillsLimit = int32_t(number);
    } else if (arg == "--red" || arg == "--blue" || arg == "--yellow" || arg == "--green") {
      // Teams count from 1, so slot 0 of Lineups stays empty and adds nothing to the totals below.
      // Giving a team twice replaces its earlier lineup.
      const int team = arg == "--red" ? 1 : arg == "--blue" ? 2 : arg == "--yellow" ? 3 : 4;
      const auto lineup = detonia::ParseLineup(value);
      if (!lineup) return Usage("cannot read lineup " + value);
      config.Lineups[team] = *lineup;
    } else {
      return Usage("unknown option " + arg);
    }
  }
  if (config.MapPath.empty() || !haveRounds) return Usage("--map and --rounds are needed");
  int teams = 0;
  size_t players = 0;
  for (const auto& lineup : config.Lineups) {
    teams += !lineup.empty();
    players += lineup.size();
  }
  if (teams == 0) return Usage("at least one team lineup is needed");
  if (players > detonia::PlayerSlotCount) return Usage("at most eight players");
  const detonia::ArenaResult result = detonia::RunArena(config, Progress);
  if (!result.Error.empty()) {
    std::cerr << "detonia-arena: " << result.Error << '\n';
    return 1;
  }
  std::cout << detonia::FormatArenaResult(result);
  return 0;
}
