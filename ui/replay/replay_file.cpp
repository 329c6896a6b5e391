/*
 * Checks run from cheap to detailed and end in either a match or a message, never both. The file
 * is parsed first, then its starting map is checked, then the maps its LoadMap events name.
 */
#include "ui/replay/replay_file.h"

#include "game/area_map.h"

namespace detonia {

namespace {

constexpr size_t ErrorsShown = 5;

std::string MapProblem(const std::string& path) {
  // With an error code, exists does not throw; a path that cannot be examined is reported as
  // missing.
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return "its map " + path + " is missing";
  const AreaParse area = ReadAreaFile(path);
  return area.Ok ? std::string() : "its map is refused: " + area.Error;
}

}  // namespace

ReplayFile OpenReplayFile(const std::filesystem::path& file) {
  ReplayFile result;
  const std::string name = file.filename().string();
  MatchParse parse = ReadMatchFile(file);
  if (!parse.Parsed) {
    // Someone who picked the wrong file learns that first; the details follow.
    result.Error = parse.Recognised ? name + " is a recorded match that cannot be watched:"
                                    : "This is not a Detonia replay.\n" + name + " is not a recorded match:";
    for (size_t i = 0; i < parse.Errors.size() && i < ErrorsShown; ++i) result.Error += "\n" + parse.Errors[i];
    // Seven errors give five lines and then "...".
    if (parse.Errors.size() > ErrorsShown) result.Error += "\n...";
    return result;
  }
  Match& match = *parse.Parsed;
  std::string problem;
  // Map bytes carried in the match take precedence over a path, so the path is then not looked at.
  if (!match.MapBytes.empty()) {
    if (const AreaParse area = ParseAreaBytes(match.MapBytes); !area.Ok) problem = "its map is refused: " + area.Error;
  } else if (match.MapPath.empty()) {
    problem = "it loads no map";
  } else {
    problem = MapProblem(match.MapPath);
  }
  for (const MatchEvent& event : match.Events)
    if (problem.empty() && event.What == MatchEvent::Kind::LoadMap) problem = MapProblem(event.MapPath);
  if (!problem.empty()) {
    result.Error = name + " cannot be watched: " + problem;
    return result;
  }
  result.Loaded = std::move(match);
  return result;
}

}  // namespace detonia
