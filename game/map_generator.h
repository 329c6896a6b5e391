// Random maps: a recipe (seed, size, teams, style) always gives the same map, on every machine,
// and the checks that every generated map passes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/records.h"

namespace detonia {

enum class MapStyle : uint8_t { Open, Classic, Corridors, Maze, Islands, Spiral };

inline constexpr int MinGeneratedSize = 9;
inline constexpr int MaxGeneratedSize = MaxAreaSize;

struct MapRecipe {
  uint64_t Seed = 0;
  int Width = 15;
  int Height = 13;
  int Teams = 4;
  MapStyle Style = MapStyle::Classic;
};

// The style's word on the command line ("open", "classic", ...), and back.
std::string_view MapStyleName(MapStyle style);
std::optional<MapStyle> MapStyleFromName(std::string_view name);
// Every style, in the order of the enum.
std::vector<MapStyle> AllMapStyles();

struct GeneratedMap {
  bool Ok = false;
  AreaMap Area;
  std::string Error;  // why the recipe cannot be made, when not Ok
};

GeneratedMap GenerateMap(const MapRecipe& recipe);

// Steps from a cell to every cell of the area for a player who may bomb crates out of the way:
// through free floor, mines and destructible blocks, never through walls. Indexed
// (row - 1) * Width + (column - 1); -1 where the walk never gets.
std::vector<int> BombingSteps(const AreaMap& area, int column, int row);

// Whether every base reaches every other base that way.
bool BasesReachEachOther(const AreaMap& area);

// What keeps a generated map from being fair or playable beyond CheckMap: a base cut off from
// another; bases whose distances to the centre, or to the other bases, differ by more than one
// step; a base without free neighbours and a free cell two steps off to escape its first bomb.
std::vector<std::string> GeneratedMapProblems(const AreaMap& area);

}  // namespace detonia
