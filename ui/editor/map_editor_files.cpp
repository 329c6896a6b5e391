/*
 * Reads and writes maps in two formats and proposes file names for new ones. Reading goes by the
 * ending of the file name alone, while writing takes the format from the caller. Both readers
 * fetch a limited head of the file, hand its bytes to a parser and return either the area or a
 * message for people.
 */
#include "ui/editor/map_editor_files.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "game/area_map.h"
#include "game/map_files.h"
#include "game/map_text.h"

namespace detonia {

namespace {

// More would not fit a message box; the first few say what is wrong.
constexpr size_t ShownTextErrors = 8;

EditorMapRead ReadMapFile(const std::string& fileName) {
  EditorMapRead read;
  const FileHead head = ReadFileHead(fileName, AreaMapSize);
  if (!head.Ok) {
    read.Error = head.Error;
    return read;
  }
  const AreaParse parsed = ParseAreaBytes(head.Bytes);
  if (!parsed.Ok) {
    read.Error = fileName + ": " + parsed.Error;
    return read;
  }
  read.Ok = true;
  read.Area = parsed.Area;
  return read;
}

EditorMapRead ReadMapText(const std::string& fileName) {
  EditorMapRead read;
  const FileHead head = ReadFileHead(fileName, MaxMapTextBytes);
  if (!head.Ok) {
    read.Error = head.Error;
    return read;
  }
  // No more than MaxMapTextBytes were asked for, so a longer file is refused here instead of being
  // parsed as a text cut off in the middle.
  if (head.Size > MaxMapTextBytes) {
    read.Error = fileName + ": " + std::to_string(head.Size) + " bytes is too long for a map text";
    return read;
  }
  const MapTextParse parsed =
      ParseMapText(std::string_view(reinterpret_cast<const char*>(head.Bytes.data()), head.Bytes.size()));
  if (!parsed.Ok) {
    // With 11 errors, the first 8 are listed and "and 3 more" follows.
    for (size_t i = 0; i < parsed.Errors.size() && i < ShownTextErrors; ++i) {
      const MapTextError& e = parsed.Errors[i];
      read.Error += fileName + (e.Line > 0 ? ":" + std::to_string(e.Line) : std::string()) + ": " + e.Message + "\n";
    }
    if (parsed.Errors.size() > ShownTextErrors)
      read.Error += "and " + std::to_string(parsed.Errors.size() - ShownTextErrors) + " more\n";
    // Every line added above ends in a newline; the last one is dropped.
    read.Error.pop_back();
    return read;
  }
  read.Ok = true;
  read.Area = parsed.Area;
  return read;
}

}  // namespace

MapFileFormat FormatOfFileName(const std::string& fileName) {
  // A name shorter than four characters leaves this empty and so counts as a map text.
  std::string end = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : std::string();
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
  return end == ".dtm" ? MapFileFormat::MapFile : MapFileFormat::MapText;
}

EditorMapRead ReadEditorMap(const std::string& fileName) {
  return FormatOfFileName(fileName) == MapFileFormat::MapFile ? ReadMapFile(fileName) : ReadMapText(fileName);
}

std::string WriteEditorMap(const std::string& fileName, const AreaMap& area, MapFileFormat format) {
  std::string error;
  if (format == MapFileFormat::MapFile) {
    // The record's bytes in memory are the file's content, so they are written without conversion.
    WriteWholeFile(fileName, &area, AreaMapSize, error);
  } else {
    const std::string text = FormatMapText(area);
    WriteWholeFile(fileName, text.data(), text.size(), error);
  }
  return error;
}

// A run of other characters becomes a single "-", added only when a letter or digit follows: "Fort
// #2!" gives "fort-2", with nothing for the "!" at the end.
std::string SuggestedMapFileName(const std::string& mapName) {
  std::string name;
  bool gap = false;
  for (const char c : mapName) {
    const auto byte = static_cast<unsigned char>(c);
    // isalnum depends on the locale; the second test keeps the name to ASCII.
    if (std::isalnum(byte) && byte < 0x80) {
      if (gap && !name.empty()) name += '-';
      gap = false;
      name += static_cast<char>(std::tolower(byte));
    } else if (c == '-' || c == '_') {
      if (!name.empty()) name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "map" : name;
}

}  // namespace detonia
