// The plain-text map format (docs/map-format.md) and the checks of a map file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/records.h"

namespace detonia {

struct MapTextError {
  int Line = 0;  // 1-based; 0 when the error concerns the text as a whole
  std::string Message;
};

struct MapTextParse {
  bool Ok = false;
  AreaMap Area;  // complete only when Ok
  std::vector<MapTextError> Errors;
};

// Reads a map text. Collects the errors of the whole text (up to a limit) instead of
// stopping at the first, except when the size is unknown and no grid can be read.
MapTextParse ParseMapText(std::string_view text);

// The text of a record whose header passes CheckAreaHeader; ParseMapText turns it back into
// the same 1675 bytes. Any other record gives text that ParseMapText refuses.
std::string FormatMapText(const AreaMap& area);

struct MapCell {
  int Column = 0;
  int Row = 0;
  bool operator==(const MapCell&) const = default;
};

struct MapProblem {
  std::string Text;
  std::vector<MapCell> Cells;  // the cells of the area it concerns; none for the file or header
};

// What keeps a map file of fileSize bytes, whose first 1675 bytes are area, from being a good
// map: one entry per problem, empty when there is none. A file shorter than a record gives
// only that problem, an unusable header only the header problems.
std::vector<MapProblem> CheckMap(const AreaMap& area, size_t fileSize);

}  // namespace detonia
