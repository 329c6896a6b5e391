// Where the maps that come with the game are, and `--map NAME` for one of them.
#pragma once

#include <filesystem>
#include <string>

namespace detonia {

// <prefix>/share/detonia/maps beside an installed `program` (<prefix>/bin/...); `fallback`
// when there is no such folder, as for a program run from its build tree.
std::filesystem::path ShippedMapsFolderFor(const std::filesystem::path& program,
                                           const std::filesystem::path& fallback);
// The same for the running program (/proc/self/exe), with the source tree's maps/ as fallback.
std::filesystem::path ShippedMapsFolder();

// A --map argument: a path that exists is used as it is; otherwise the plain name of a map in
// `folder`, with or without ".dtm" ("keeps", "keeps.dtm"), becomes that file. Anything else
// stays as given, so the error about it names what was typed.
std::string ResolveMapArgument(const std::string& given, const std::filesystem::path& folder);

}  // namespace detonia
