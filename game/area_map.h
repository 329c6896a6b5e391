// The area map: cell access, header checks, map files and SetCell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "game/records.h"

namespace detonia {

struct GameState;
class GameHooks;
struct MsgSetCell;

// Why an area header cannot be used (Width or Height outside 1..20, a present team's base
// outside the area), or empty when it is usable.
std::string CheckAreaHeader(const AreaMap& area);

// Raw access to any stored cell; layer 1..4, column and row 1..20, checked by the caller.
inline uint8_t& CellRef(AreaMap& area, int layer, int column, int row) {
  return area.Cells[layer - 1][column - 1][row - 1];
}
inline uint8_t CellValue(const AreaMap& area, int layer, int column, int row) {
  return area.Cells[layer - 1][column - 1][row - 1];
}
inline bool IsStoredCell(int layer, int column, int row) {
  return layer >= 1 && layer <= LayerCount && column >= 1 && column <= MaxAreaSize && row >= 1 &&
         row <= MaxAreaSize;
}
inline bool IsInsideArea(const AreaMap& area, int column, int row) {
  return column >= 1 && column <= area.Width && row >= 1 && row <= area.Height;
}
// A cell outside the area (whatever its numbers) reads as 0.
inline uint8_t CellInArea(const AreaMap& area, int layer, int column, int row) {
  return IsInsideArea(area, column, row) ? CellValue(area, layer, column, row) : 0;
}

// The area's size clamped to the stored layers, for walks that must stay inside the record.
inline int AreaColumns(const AreaMap& area) { return std::min<int>(area.Width, MaxAreaSize); }
inline int AreaRows(const AreaMap& area) { return std::min<int>(area.Height, MaxAreaSize); }

// Visits the cells of the area row by row, rows outer, columns inner.
template <typename Visit>
void ForEachAreaCell(const AreaMap& area, Visit visit) {
  for (int row = 1; row <= AreaRows(area); ++row)
    for (int column = 1; column <= AreaColumns(area); ++column) visit(column, row);
}

inline bool IsTeamNumber(int team) { return team >= 1 && team <= TeamCount; }
inline bool TeamInArea(const AreaMap& area, int team) {
  return IsTeamNumber(team) && area.BaseX[team - 1] != AbsentTeam;
}

// The record from the first 1675 bytes, or an error text; the bytes are not changed.
struct AreaParse {
  bool Ok = false;
  AreaMap Area;
  std::string Error;
};
AreaParse ParseAreaBytes(std::span<const uint8_t> bytes);
AreaParse ReadAreaFile(const std::string& fileName);

// Reads a map file into the state's AreaMap. On failure the AreaMap and MapFileLoaded keep
// their values and the error text is returned; empty on success.
std::string LoadAreaFile(GameState& state, const std::string& fileName);

// Marks one cell's ground picture for repainting; a cell outside the 20 by 20 layers is ignored.
void MarkGroundCell(GameState& state, int column, int row);

// Writes one cell and propagates it (MsgSetCell on the host, its ground repaint, scores for the
// ground layer). A cell outside the stored 20 by 20 layers is ignored.
void SetCell(GameState& state, GameHooks& hooks, int layer, int column, int row, uint8_t value);
// On a client: the host's cell, with what it means heard (a bonus taken, ground claimed, a
// building begun). Returns the bonus taken from the cell, 0 when none was.
uint8_t ApplySetCell(GameState& state, GameHooks& hooks, const MsgSetCell& message);

// "Bomber area: " and at most 64 characters of the name.
std::string AreaStatusText(const AreaMap& area);

}  // namespace detonia
