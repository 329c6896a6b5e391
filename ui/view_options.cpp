#include "ui/view_options.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace detonia {
namespace {

constexpr const char* FileName = "keys.cfg";
// A few short lines are expected; a file beyond this is not ours to rewrite.
constexpr std::streamsize ReadCap = 64 * 1024;

std::filesystem::path FilePath(const std::string& directory) { return std::filesystem::path(directory) / FileName; }

// The file's text; empty when there is none; nothing when it is there but cannot be read whole.
std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return std::string();
  // A folder, a pipe or a device: a pipe would even block the start-up.
  if (error || status.type() != std::filesystem::file_type::regular) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text(static_cast<size_t>(ReadCap) + 1, '\0');
  file.read(text.data(), ReadCap + 1);
  if (file.bad() || file.gcount() > ReadCap) return std::nullopt;
  text.resize(static_cast<size_t>(file.gcount()));
  return text;
}

// Lines with their own endings, so that they can be written back byte for byte.
std::vector<std::string_view> SplitKeepingEnds(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  constexpr std::string_view Blanks = " \t\r\n";
  for (size_t start = line.find_first_not_of(Blanks); start != std::string_view::npos;
       start = line.find_first_not_of(Blanks, start)) {
    const size_t end = std::min(line.find_first_of(Blanks, start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

bool IsZoomLine(std::string_view line) {
  const auto words = Words(line);
  return !words.empty() && words[0] == "zoom";
}

std::optional<ZoomChoice> ParseZoomLine(std::string_view line) {
  const auto words = Words(line);
  if (words.size() != 2 || words[0] != "zoom") return std::nullopt;
  if (words[1] == "1") return ZoomChoice::One;
  if (words[1] == "2") return ZoomChoice::Two;
  if (words[1] == "3") return ZoomChoice::Three;
  if (words[1] == "fit") return ZoomChoice::Fit;
  return std::nullopt;
}

const char* ZoomWord(ZoomChoice choice) {
  switch (choice) {
    case ZoomChoice::Two: return "2";
    case ZoomChoice::Three: return "3";
    case ZoomChoice::Fit: return "fit";
    case ZoomChoice::One: break;
  }
  return "1";
}

}  // namespace

int ZoomFactor(ZoomChoice choice) {
  switch (choice) {
    case ZoomChoice::One: return 1;
    case ZoomChoice::Two: return 2;
    case ZoomChoice::Three: return 3;
    case ZoomChoice::Fit: break;
  }
  return 0;
}

ZoomChoice LoadZoom(const std::string& directory) {
  const std::optional<std::string> text = ReadWhole(FilePath(directory));
  if (!text) return ZoomChoice::One;
  for (std::string_view line : SplitKeepingEnds(*text))
    if (IsZoomLine(line)) return ParseZoomLine(line).value_or(ZoomChoice::One);
  return ZoomChoice::One;
}

bool SaveZoom(const std::string& directory, ZoomChoice choice) {
  const std::filesystem::path path = FilePath(directory);
  const std::optional<std::string> text = ReadWhole(path);
  if (!text) return false;
  const std::vector<std::string_view> lines = SplitKeepingEnds(*text);
  // New text follows the file's own line ends.
  const std::string_view end = !lines.empty() && lines[0].ends_with("\r\n") ? "\r\n" : "\n";
  const std::string zoomLine = std::string("zoom ") + ZoomWord(choice) + std::string(end);

  std::string written;
  bool placed = false;
  for (std::string_view line : lines) {
    if (IsZoomLine(line)) {
      if (!placed) written += zoomLine;  // a second zoom line would only contradict the first
      placed = true;
      continue;
    }
    written += line;
    if (!line.ends_with('\n')) written += end;
  }
  if (!placed) written += zoomLine;

  // Written beside and then put in place, so a failed write leaves the old file whole.
  std::filesystem::path temporary = path;
  temporary += ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(written.data(), static_cast<std::streamsize>(written.size()));
    file.close();
    if (file.fail()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace detonia
