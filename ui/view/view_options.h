// The view's zoom and the map last played, as kept between runs: the options "zoom" ("1",
// "2", "3" or "fit") and "last-map" (a map file's full path) of "keys.cfg" beside
// "bomber.cfg", read and written through the keys file, which keeps everything else in it.
#pragma once

#include <filesystem>
#include <string>

namespace detonia {

enum class ZoomChoice { One, Two, Three, Fit };

// The whole factor of a fixed choice; Fit has none of its own (0).
int ZoomFactor(ZoomChoice choice);

// No file, no zoom option or one that says anything else: One.
ZoomChoice LoadZoom(const std::string& directory);

// Sets the zoom option, leaving the keys and every other option as they are. False, never an
// exception, when the file cannot be written.
bool SaveZoom(const std::string& directory, ZoomChoice choice);

// The word of `--map last` (the desktop entry's): the map last loaded when its file is still
// there, else the shipped Arena.
inline constexpr char LastMapWord[] = "last";
std::string ResolveLastMap(const std::string& directory, const std::filesystem::path& shippedFolder);
// Remembers a map that was loaded, as its full path. False when it cannot be kept.
bool SaveLastMap(const std::string& directory, const std::string& mapFile);

}  // namespace detonia
