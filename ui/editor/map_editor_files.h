// The editor's map files: a map file (.dtm, the game's 1675 bytes) or a map text (the format
// of detonia-map), read and written through the same code as detonia-map.
#pragma once

#include <string>

#include "game/records.h"

namespace detonia {

enum class MapFileFormat { MapFile, MapText };

// A name ending in ".dtm" (any case) is a map file, any other a map text.
MapFileFormat FormatOfFileName(const std::string& fileName);

struct EditorMapRead {
  bool Ok = false;
  AreaMap Area;
  std::string Error;  // for people: the file and every reason it cannot be opened, one per line
};
EditorMapRead ReadEditorMap(const std::string& fileName);

// The file name "Save" proposes for a map that has none yet: its name in lower case, words
// joined by "-", only letters, digits, "-" and "_" kept ("Four Keeps" gives "four-keeps");
// "map" when nothing is left.
std::string SuggestedMapFileName(const std::string& mapName);

// Empty on success, else why it could not be written; a failed write leaves no half file.
std::string WriteEditorMap(const std::string& fileName, const AreaMap& area, MapFileFormat format);

}  // namespace detonia
