// Map files. An accepted file is its first 1675 bytes as they stand, and its text form
// compiles back to exactly those bytes; the checks of detonia-map cope with any record.
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "game/area_map.h"
#include "game/map_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  using fuzz::Require;
  const AreaParse parsed = ParseAreaBytes({data, size});
  AreaMap record;
  std::memcpy(&record, data, std::min(size, AreaMapSize));
  CheckMap(record, size);
  if (!parsed.Ok) {
    Require(!parsed.Error.empty(), "a refusal says why");
    return 0;
  }
  Require(size >= AreaMapSize && std::memcmp(&parsed.Area, data, AreaMapSize) == 0, "the record is the file's bytes");
  Require(CheckAreaHeader(parsed.Area).empty(), "an accepted header passes its check");
  const MapTextParse text = ParseMapText(FormatMapText(parsed.Area));
  Require(text.Ok && std::memcmp(&text.Area, &parsed.Area, AreaMapSize) == 0, "the text form compiles back to the same bytes");
  return 0;
}
