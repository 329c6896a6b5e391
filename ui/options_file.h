// The visual options and the file that keeps them between runs. Standard library only, so the
// plain tests can read and write it without Qt.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace detonia {

inline constexpr int FullVolume = 100;

struct VisualOptions {
  bool ShowProfessions = false;
  bool ShowNames = false;
  bool PlaySounds = true;
  bool PlayOn = true;          // "Play on in the next round"
  int Volume = FullVolume;     // of the sound cues, 0..100 %
  bool TeamMarks = false;      // each team's shape on its players, floor and flags

  bool operator==(const VisualOptions&) const = default;
};

inline constexpr const char* OptionsFileName = "bomber.cfg";

// The file's lines, in order: show class icons, show names, play sounds, play on, volume,
// team marks. Older files have only the first three.
inline constexpr size_t OptionLines = 6;

// Reads OptionsFileName in the directory (see OptionsFromLines). Without a file, or when it
// cannot be read, returns `current` unchanged.
VisualOptions LoadOptions(const std::string& directory, VisualOptions current);

// The options a file's text gives (the same reading as LoadOptions); nothing when the stream
// fails. Reads no further than the last line's end.
std::optional<VisualOptions> ReadOptions(std::istream& in);

// The options the lines say (a missing line is empty). Lines 1, 2 and 3 are on when exactly
// "YES", off otherwise, as they always were. Lines 4 and 6 are on for "YES", off for "NO",
// their default for anything else; line 5 is a whole number 0..100 written plainly (1 to 3
// digits), anything else full volume.
VisualOptions OptionsFromLines(const std::array<std::string_view, OptionLines>& lines);

// Writes the six lines (each ended by CR LF), replacing any earlier file. Returns false, never
// throws, when the file cannot be written. A volume outside 0..100 is written at its bound.
bool SaveOptions(const std::string& directory, const VisualOptions& options);

}  // namespace detonia
