#include "ui/options_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <system_error>

namespace detonia {
namespace {

// No word of the format is longer than three characters, so a line cut here still reads right
// (a longer line is never a valid word), and memory stays small however long a line is.
constexpr size_t KeptPerLine = 4;

std::filesystem::path OptionsPath(const std::string& directory) {
  return std::filesystem::path(directory) / OptionsFileName;
}

// The first lines, each cut to KeptPerLine characters; a line ends at CR LF, LF alone or CR
// alone. Nothing when the file cannot be read.
std::optional<std::array<std::string, OptionLines>> FirstLines(std::istream& file) {
  std::array<std::string, OptionLines> lines;
  size_t at = 0;
  bool afterCr = false;  // a CR ended the last line: an LF right after it belongs to that end
  std::array<char, 4096> chunk;
  while (at < OptionLines) {
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (file.bad()) return std::nullopt;
    const auto got = static_cast<size_t>(file.gcount());
    if (got == 0) break;
    for (size_t i = 0; i < got && at < OptionLines; ++i) {
      const char c = chunk[i];
      const bool crLf = afterCr && c == '\n';
      afterCr = c == '\r';
      if (crLf) continue;
      if (c == '\r' || c == '\n') {
        ++at;
      } else if (lines[at].size() < KeptPerLine) {
        lines[at] += c;
      }
    }
  }
  return lines;
}

bool Switch(std::string_view line, bool fallback) {
  if (line == "YES") return true;
  if (line == "NO") return false;
  return fallback;
}

int Volume(std::string_view line) {
  if (line.empty() || line.size() > 3) return FullVolume;
  int value = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return FullVolume;
    value = value * 10 + (c - '0');
  }
  return value <= FullVolume ? value : FullVolume;
}

}  // namespace

VisualOptions OptionsFromLines(const std::array<std::string_view, OptionLines>& lines) {
  const VisualOptions defaults;
  VisualOptions options;
  options.ShowProfessions = lines[0] == "YES";
  options.ShowNames = lines[1] == "YES";
  options.PlaySounds = lines[2] == "YES";
  options.PlayOn = Switch(lines[3], defaults.PlayOn);
  options.Volume = Volume(lines[4]);
  options.TeamMarks = Switch(lines[5], defaults.TeamMarks);
  return options;
}

VisualOptions LoadOptions(const std::string& directory, VisualOptions current) {
  const std::filesystem::path path = OptionsPath(directory);
  std::error_code error;
  // Anything but a plain file (a folder, a pipe, a device) is not ours to read; a pipe would
  // even block the start-up.
  if (!std::filesystem::is_regular_file(path, error)) return current;

  std::ifstream file(path, std::ios::binary);
  if (!file) return current;
  return ReadOptions(file).value_or(current);
}

std::optional<VisualOptions> ReadOptions(std::istream& in) {
  const auto lines = FirstLines(in);
  if (!lines) return std::nullopt;
  std::array<std::string_view, OptionLines> views;
  std::copy(lines->begin(), lines->end(), views.begin());
  return OptionsFromLines(views);
}

bool SaveOptions(const std::string& directory, const VisualOptions& options) {
  auto line = [](bool on) { return std::string(on ? "YES\r\n" : "NO\r\n"); };
  const std::string text = line(options.ShowProfessions) + line(options.ShowNames) + line(options.PlaySounds) +
                           line(options.PlayOn) + std::to_string(std::clamp(options.Volume, 0, FullVolume)) +
                           "\r\n" + line(options.TeamMarks);
  std::ofstream file(OptionsPath(directory), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  return !file.fail();
}

}  // namespace detonia
