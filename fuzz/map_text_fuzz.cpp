// Map texts as detonia-map compiles them. A text that compiles gives a map the game loads,
// and writing that map as text compiles to the same bytes again.
#include <cstring>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/area_map.h"
#include "game/map_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  using fuzz::Require;
  const MapTextParse parsed = ParseMapText({reinterpret_cast<const char*>(data), size});
  if (!parsed.Ok) {
    Require(!parsed.Errors.empty(), "a refusal says why");
    return 0;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(&parsed.Area);
  Require(ParseAreaBytes({bytes, AreaMapSize}).Ok, "a compiled map loads");
  const MapTextParse again = ParseMapText(FormatMapText(parsed.Area));
  Require(again.Ok && std::memcmp(&again.Area, &parsed.Area, AreaMapSize) == 0, "its text compiles to the same bytes");
  return 0;
}
