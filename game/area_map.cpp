/*
 * Checks map bytes, loads them into the game state and changes single cells during play. Loading
 * runs from LoadAreaFile through ReadAreaFile and ParseAreaBytes to CheckAreaHeader, and an error
 * text travels back up the same way, with empty meaning usable. Cell changes meet in SetCell,
 * which writes, sends on the host and marks the repaint; a client enters through ApplySetCell,
 * which must compare the old value before SetCell overwrites it.
 */
#include "game/area_map.h"

#include <cstring>

#include "game/cues.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/map_file.h"
#include "game/scores.h"
#include "game/send.h"

namespace detonia {

std::string CheckAreaHeader(const AreaMap& area) {
  if (area.Width < 1 || area.Width > MaxAreaSize)
    return "the area's width is " + std::to_string(area.Width) + ", not 1 to 20";
  if (area.Height < 1 || area.Height > MaxAreaSize)
    return "the area's height is " + std::to_string(area.Height) + ", not 1 to 20";
  for (int team = 1; team <= TeamCount; ++team) {
    if (!TeamInArea(area, team)) continue;
    const int x = area.BaseX[team - 1];
    const int y = area.BaseY[team - 1];
    if (!IsInsideArea(area, x, y))
      return "the base of team " + std::to_string(team) + " at column " + std::to_string(x) +
             ", row " + std::to_string(y) + " lies outside the " + std::to_string(area.Width) +
             " by " + std::to_string(area.Height) + " area";
  }
  return {};
}

AreaParse ParseAreaBytes(std::span<const uint8_t> bytes) {
  AreaParse result;
  // Must precede the copy, which reads AreaMapSize bytes whatever the span holds. A longer file
  // passes and its tail is ignored.
  if (bytes.size() < AreaMapSize) {
    result.Error = "read beyond end of file: a map holds " + std::to_string(AreaMapSize) +
                   " bytes, this one " + std::to_string(bytes.size());
    return result;
  }
  // A byte-for-byte copy, so the memory layout of AreaMap has to stay the file layout. Area is
  // filled even when the header check then fails; callers go by Ok.
  std::memcpy(&result.Area, bytes.data(), AreaMapSize);
  result.Error = CheckAreaHeader(result.Area);
  result.Ok = result.Error.empty();
  return result;
}

AreaParse ReadAreaFile(const std::string& fileName) {
  const MapFileRead file = ReadMapFile(fileName);
  if (!file.Error.empty()) {
    AreaParse result;
    result.Error = file.Error;
    return result;
  }
  AreaParse result = ParseAreaBytes(file.Bytes);
  if (!result.Ok) result.Error = fileName + ": " + result.Error;
  return result;
}

std::string LoadAreaFile(GameState& state, const std::string& fileName) {
  AreaParse parsed = ReadAreaFile(fileName);
  if (!parsed.Ok) return parsed.Error;
  state.Area = parsed.Area;
  state.MapFileLoaded = true;
  return {};
}

void MarkGroundCell(GameState& state, int column, int row) {
  if (column < 1 || column > MaxAreaSize || row < 1 || row > MaxAreaSize) return;
  // Row by row, unlike Cells, which is indexed column first: column 3, row 2 gives 1 * 20 + 3 - 1
  // = bit 22.
  state.GroundDirtyCells.set(static_cast<size_t>((row - 1) * MaxAreaSize + column - 1));
}

void SetCell(GameState& state, GameHooks& hooks, int layer, int column, int row, uint8_t value) {
  if (!IsStoredCell(layer, column, row)) return;
  CellRef(state.Area, layer, column, row) = value;
  // Only the host sends, so a client applying a received cell does not echo it.
  if (state.HostRole)
    SendToAll(state, hooks,
              MsgSetCell{static_cast<uint8_t>(layer), static_cast<uint8_t>(column),
                         static_cast<uint8_t>(row), value});
  MarkGroundCell(state, column, row);
  if (layer == GroundLayer) UpdateScores(state, hooks);
}

std::string AreaStatusText(const AreaMap& area) { return "Bomber area: " + area.Name.Text(); }

uint8_t ApplySetCell(GameState& state, GameHooks& hooks, const MsgSetCell& message) {
  const uint8_t before = CellValue(state.Area, message.Layer, message.Column, message.Row);
  // Clearing a cell that was already empty is not a bonus taken.
  const bool bonusTaken = message.Layer == BonusLayer && message.Value == 0 && before != 0;
  if (bonusTaken) {
    PlayCue(state, hooks, Cue::Take);
    hooks.Display().BonusTaken(message.Column, message.Row, before);
  }
  if (message.Layer == GroundLayer && message.Value >= TerritoryOf(1) && message.Value <= TerritoryOf(TeamCount))
    PlayCue(state, hooks, Cue::Place);
  if (message.Layer == BlockLayer && message.Value == BlockBuildingStage1) PlayCue(state, hooks, Cue::Build);
  SetCell(state, hooks, message.Layer, message.Column, message.Row, message.Value);
  return bonusTaken ? before : 0;
}

}  // namespace detonia
