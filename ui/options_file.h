// The visual options and the file that keeps them between runs. Standard library only, so the
// plain tests can read and write it without Qt.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace detonia {

struct VisualOptions {
  bool ShowProfessions = false;
  bool ShowNames = false;
  bool PlaySounds = true;

  bool operator==(const VisualOptions&) const = default;
};

inline constexpr const char* OptionsFileName = "bomber.cfg";

// Reads OptionsFileName in the directory: line 1, 2 and 3 switch ShowProfessions, ShowNames and
// PlaySounds on when they are exactly "YES", off otherwise. Without a file, or when it cannot
// be read, returns `current` unchanged.
VisualOptions LoadOptions(const std::string& directory, VisualOptions current);

// The options a file's text gives (the same reading as LoadOptions); nothing when the stream
// fails. Reads no further than the third line's end.
std::optional<VisualOptions> ReadOptions(std::istream& in);

// Writes the three lines ("YES"/"NO", each ended by CR LF), replacing any earlier file. Returns
// false, never throws, when the file cannot be written.
bool SaveOptions(const std::string& directory, const VisualOptions& options);

}  // namespace detonia
