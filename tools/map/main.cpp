// detonia-map: turns map texts into map files and back, and checks map files.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/area_map.h"
#include "game/map_files.h"
#include "game/map_text.h"
#include "game/program_answers.h"

namespace {

using detonia::AreaMapSize;
using detonia::FileHead;
using detonia::MaxMapTextBytes;

constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "usage: detonia-map compile IN.txt OUT.dtm   turn a map text into a map file\n"
    "       detonia-map dump IN.dtm              write a map file as text to standard output\n"
    "       detonia-map check IN.dtm             list what is wrong with a map file\n"
    "       detonia-map --help | --version\n";

int Compile(const std::string& in, const std::string& out) {
  const FileHead text = detonia::ReadFileHead(in, MaxMapTextBytes);
  if (!text.Ok) {
    std::cerr << text.Error << "\n";
    return ExitProblem;
  }
  if (text.Size > MaxMapTextBytes) {
    std::cerr << in << ": " << text.Size << " bytes is too long for a map text\n";
    return ExitProblem;
  }
  const detonia::MapTextParse parsed = detonia::ParseMapText(
      std::string_view(reinterpret_cast<const char*>(text.Bytes.data()), text.Bytes.size()));
  if (!parsed.Ok) {
    for (const detonia::MapTextError& e : parsed.Errors)
      std::cerr << in << (e.Line > 0 ? ":" + std::to_string(e.Line) : std::string()) << ": "
                << e.Message << "\n";
    return ExitProblem;
  }
  std::string error;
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
  if (head.Size > AreaMapSize)
    std::cerr << in << ": the " << head.Size - AreaMapSize << " bytes past the " << AreaMapSize
              << " of a map are left out\n";
  std::cout << detonia::FormatMapText(parsed.Area);
  std::cout.flush();
  return std::cout ? 0 : ExitProblem;
}

int Check(const std::string& in) {
  const FileHead head = detonia::ReadFileHead(in, AreaMapSize);
  if (!head.Ok) {
    std::cerr << head.Error << "\n";
    return ExitProblem;
  }
  detonia::AreaMap area;
  if (head.Bytes.size() == AreaMapSize) std::memcpy(&area, head.Bytes.data(), AreaMapSize);
  const std::vector<detonia::MapProblem> problems = detonia::CheckMap(area, head.Size);
  for (const detonia::MapProblem& problem : problems) std::cout << in << ": " << problem.Text << "\n";
  if (!problems.empty()) return ExitProblem;
  int teams = 0;
  for (int team = 1; team <= detonia::TeamCount; ++team) teams += detonia::TeamInArea(area, team);
  std::cout << in << ": ok, " << int{area.Width} << " by " << int{area.Height} << ", " << teams
            << " teams\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = detonia::AnswerHelpOrVersion(argc, argv, "detonia-map", Usage)) return *answered;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "help")) {
    std::cout << Usage;
    return 0;
  }
  if (args.size() == 3 && args[0] == "compile") return Compile(args[1], args[2]);
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  std::cerr << Usage;
  return ExitUsage;
}
