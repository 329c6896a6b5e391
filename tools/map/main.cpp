// detonia-map: turns map texts into map files and back, checks map files and makes random maps.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/area_map.h"
#include "game/map_files.h"
#include "game/map_generator.h"
#include "game/map_text.h"
#include "game/program_answers.h"

namespace {

using detonia::AreaMapSize;
using detonia::FileHead;
using detonia::MaxMapTextBytes;

// Status 1 means the command was understood but a file, a map or the output failed; 2 means the
// command line itself made no sense, and goes with the usage on standard error.
constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "usage: detonia-map compile IN.txt OUT.dtm   turn a map text into a map file\n"
    "       detonia-map dump IN.dtm              write a map file as text to standard output\n"
    "       detonia-map check IN.dtm             list what is wrong with a map file\n"
    "       detonia-map generate --seed S [--size WxH] [--teams 2|3|4] [--style STYLE] [--out FILE]\n"
    "                                            make a random map: size 9x9 to 20x20 (15x13),\n"
    "                                            teams (4), STYLE open, classic (the default),\n"
    "                                            corridors, maze, islands or spiral; the map file\n"
    "                                            to FILE, else its text to standard output\n"
    "       detonia-map --help | --version\n";

// Nothing is written until the whole text has parsed, so a text with errors leaves an existing
// output file as it was.
int Compile(const std::string& in, const std::string& out) {
  const FileHead text = detonia::ReadFileHead(in, MaxMapTextBytes);
  if (!text.Ok) {
    std::cerr << text.Error << "\n";
    return ExitProblem;
  }
  // ReadFileHead keeps no more than the limit but counts the whole file, so a larger Size means
  // the kept bytes are only a beginning. Parsing them would judge a text that was cut off.
  if (text.Size > MaxMapTextBytes) {
    std::cerr << in << ": " << text.Size << " bytes is too long for a map text\n";
    return ExitProblem;
  }
  const detonia::MapTextParse parsed = detonia::ParseMapText(
      std::string_view(reinterpret_cast<const char*>(text.Bytes.data()), text.Bytes.size()));
  if (!parsed.Ok) {
    // Errors without a line of their own carry no positive number and print as "IN: message"; the
    // others print as "IN:7: message".
    for (const detonia::MapTextError& e : parsed.Errors)
      std::cerr << in << (e.Line > 0 ? ":" + std::to_string(e.Line) : std::string()) << ": "
                << e.Message << "\n";
    return ExitProblem;
  }
  std::string error;
  // The first AreaMapSize bytes of the object go out as they lie in memory, so the layout of
  // AreaMap is the file's layout. Check relies on the same when it copies the bytes back.
  if (!detonia::WriteWholeFile(out, &parsed.Area, AreaMapSize, error)) {
    std::cerr << error << "\n";
    return ExitProblem;
  }
  return 0;
}

int Dump(const std::string& in) {
  const FileHead head = detonia::ReadFileHead(in, AreaMapSize);
  if (!head.Ok) {
    std::cerr << head.Error << "\n";
    return ExitProblem;
  }
  const detonia::AreaParse parsed = detonia::ParseAreaBytes(head.Bytes);
  if (!parsed.Ok) {
    std::cerr << in << ": " << parsed.Error << "\n";
    return ExitProblem;
  }
  // A longer file is still dumped, with the surplus told on standard error so that standard output
  // holds nothing but map text.
  if (head.Size > AreaMapSize)
    std::cerr << in << ": the " << head.Size - AreaMapSize << " bytes past the " << AreaMapSize
              << " of a map are left out\n";
  std::cout << detonia::FormatMapText(parsed.Area);
  std::cout.flush();
  // The flush comes before this test because a failed write may show only once the buffered text
  // really goes out.
  return std::cout ? 0 : ExitProblem;
}

int Check(const std::string& in) {
  const FileHead head = detonia::ReadFileHead(in, AreaMapSize);
  if (!head.Ok) {
    std::cerr << head.Error << "\n";
    return ExitProblem;
  }
  detonia::AreaMap area;
  // The head never holds more than AreaMapSize bytes, so this equality covers files that are too
  // long as well. CheckMap gets the full file size beside the map, since the copied bytes alone
  // can't tell it the length.
  if (head.Bytes.size() == AreaMapSize) std::memcpy(&area, head.Bytes.data(), AreaMapSize);
  const std::vector<detonia::MapProblem> problems = detonia::CheckMap(area, head.Size);
  for (const detonia::MapProblem& problem : problems) std::cout << in << ": " << problem.Text << "\n";
  if (!problems.empty()) return ExitProblem;
  int teams = 0;
  for (int team = 1; team <= detonia::TeamCount; ++team) teams += detonia::TeamInArea(area, team);
  // The conversion to int makes the sizes print as numbers even when their type is a character
  // type.
  std::cout << in << ": ok, " << int{area.Width} << " by " << int{area.Height} << ", " << teams
            << " teams\n";
  return 0;
}

// A whole decimal number that fits the type, with nothing around it.
template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  // from_chars takes no leading space or plus sign and reports a number too large for the type.
  // For "12x" it stops at the x, so the last test refuses it, yet value already holds 12: callers
  // must not use value after a false.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

int GenerateUsage(const std::string& complaint) {
  std::cerr << "detonia-map generate: " << complaint << "\n" << Usage;
  return ExitUsage;
}

// Options come in pairs of name and value, hence the step of two. What isn't given keeps the
// default in MapRecipe, and a repeated option overrides the earlier one.
int Generate(const std::vector<std::string>& options) {
  if (const auto answered = detonia::AnswerHelpOrVersion(options, "detonia-map", Usage)) return *answered;
  detonia::MapRecipe recipe;
  bool seeded = false;
  std::string out;
  for (size_t i = 0; i < options.size(); i += 2) {
    const std::string& option = options[i];
    // The name is checked before its value is looked for, so a lone unknown option is reported as
    // unknown. It also lets the last branch below take --out without naming it.
    if (option != "--seed" && option != "--size" && option != "--teams" && option != "--style" &&
        option != "--out")
      return GenerateUsage("unknown option " + option);
    if (i + 1 == options.size()) return GenerateUsage(option + " needs a value");
    const std::string& value = options[i + 1];
    if (option == "--seed") {
      if (!ReadNumber(value, recipe.Seed))
        return GenerateUsage("the seed is a whole number 0 to 18446744073709551615, not " + value);
      seeded = true;
    } else if (option == "--size") {
      const size_t by = value.find('x');
      const auto inRange = [](int size) {
        return size >= detonia::MinGeneratedSize && size <= detonia::MaxGeneratedSize;
      };
      // "15x13" splits into 15 and 13, while "15x13x2" leaves "13x2", which ReadNumber refuses.
      // The npos test is needed: without an x both pieces would be the whole text, and "15" would
      // pass as 15 by 15.
      if (by == std::string::npos || !ReadNumber(std::string_view(value).substr(0, by), recipe.Width) ||
          !ReadNumber(std::string_view(value).substr(by + 1), recipe.Height) || !inRange(recipe.Width) ||
          !inRange(recipe.Height))
        return GenerateUsage("the size is WIDTHxHEIGHT, each 9 to 20, not " + value);
    } else if (option == "--teams") {
      if (!ReadNumber(value, recipe.Teams) || recipe.Teams < 2 || recipe.Teams > detonia::TeamCount)
        return GenerateUsage("teams are 2, 3 or 4, not " + value);
    } else if (option == "--style") {
      const std::optional<detonia::MapStyle> style = detonia::MapStyleFromName(value);
      if (!style) return GenerateUsage("no style is called " + value);
      recipe.Style = *style;
    } else {
      out = value;
    }
  }
  // A flag of its own is needed because every value of the seed is valid, 0 included.
  if (!seeded) return GenerateUsage("--seed is required");
  const detonia::GeneratedMap made = detonia::GenerateMap(recipe);
  if (!made.Ok) {
    std::cerr << made.Error << "\n";
    return ExitProblem;
  }
  // With no file named, the map appears as text; with one, it is written in the binary form that
  // Compile writes.
  if (out.empty()) {
    std::cout << detonia::FormatMapText(made.Area);
    std::cout.flush();
    return std::cout ? 0 : ExitProblem;
  }
  std::string error;
  if (!detonia::WriteWholeFile(out, &made.Area, AreaMapSize, error)) {
    std::cerr << error << "\n";
    return ExitProblem;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = detonia::AnswerHelpOrVersion(argc, argv, "detonia-map", Usage)) return *answered;
  // The program name is skipped only if there is one, as argc may be 0.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "help")) {
    std::cout << Usage;
    return 0;
  }
  // Each command but generate needs its exact number of arguments; anything else falls through to
  // the usage.
  if (args.size() == 3 && args[0] == "compile") return Compile(args[1], args[2]);
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  if (!args.empty() && args[0] == "generate") return Generate({args.begin() + 1, args.end()});
  std::cerr << Usage;
  return ExitUsage;
}
