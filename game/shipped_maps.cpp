/*
 * Finds the maps folder from the running program's place on disk and turns a map's name into a
 * file there. The disk queries take an error_code, so one that fails counts as "not there" instead
 * of throwing.
 */
#include "game/shipped_maps.h"

#include <system_error>

namespace detonia {

namespace fs = std::filesystem;

fs::path ShippedMapsFolderFor(const fs::path& program, const fs::path& fallback) {
  // Worked out on the text of the path alone: /usr/bin/detonia gives /usr/share/detonia/maps.
  const fs::path installed = (program.parent_path() / ".." / "share" / "detonia" / "maps").lexically_normal();
  std::error_code ec;
  return fs::is_directory(installed, ec) ? installed : fallback;
}

fs::path ShippedMapsFolder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ShippedMapsFolderFor(ec ? fs::path() : program, DETONIA_SOURCE_MAPS_DIR);
}

std::string ResolveMapArgument(const std::string& given, const fs::path& folder) {
  std::error_code ec;
  if (given.empty() || fs::exists(given, ec)) return given;
  const fs::path name(given);
  // Only a bare file name is looked for among the shipped maps, never a path that climbs out.
  if (name.has_parent_path() || given == "." || given == ".." || folder.empty()) return given;
  // The name as typed is tried first, so "keeps.dtm" is found before "keeps.dtm.dtm" is
  // considered.
  for (const std::string& candidate : {given, given + ".dtm"}) {
    const fs::path file = folder / candidate;
    if (fs::is_regular_file(file, ec)) return file.string();
  }
  return given;
}

}  // namespace detonia
