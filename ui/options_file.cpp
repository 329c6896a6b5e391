#include "ui/options_file.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace detonia {
namespace {

// Only three short lines matter; the cap keeps a huge or endless file from filling memory.
constexpr std::streamsize ReadCap = 64 * 1024;

std::filesystem::path OptionsPath(const std::string& directory) {
  return std::filesystem::path(directory) / OptionsFileName;
}

// The first three lines; a line ends at CR LF, LF alone or CR alone.
std::array<std::string_view, 3> FirstLines(std::string_view text) {
  std::array<std::string_view, 3> lines{};
  for (auto& line : lines) {
    const size_t end = text.find_first_of("\r\n");
    line = text.substr(0, end);
    if (end == std::string_view::npos) break;
    const size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  return lines;
}

}  // namespace

VisualOptions LoadOptions(const std::string& directory, VisualOptions current) {
  const std::filesystem::path path = OptionsPath(directory);
  std::error_code error;
  // Anything but a plain file (a folder, a pipe, a device) is not ours to read; a pipe would
  // even block the start-up.
  if (!std::filesystem::is_regular_file(path, error)) return current;

  std::ifstream file(path, std::ios::binary);
  if (!file) return current;
  std::string text(static_cast<size_t>(ReadCap), '\0');
  file.read(text.data(), ReadCap);
  if (file.bad()) return current;
  text.resize(static_cast<size_t>(file.gcount()));

  const auto lines = FirstLines(text);
  current.ShowProfessions = lines[0] == "YES";
  current.ShowNames = lines[1] == "YES";
  current.PlaySounds = lines[2] == "YES";
  return current;
}

bool SaveOptions(const std::string& directory, const VisualOptions& options) {
  auto line = [](bool on) { return on ? "YES\r\n" : "NO\r\n"; };
  const std::string text = std::string(line(options.ShowProfessions)) + line(options.ShowNames) +
                           line(options.PlaySounds);
  std::ofstream file(OptionsPath(directory), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  return !file.fail();
}

}  // namespace detonia
