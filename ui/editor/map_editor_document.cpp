/*
 * Holds the map being edited, the copy that Modified compares it with, and an undo and redo
 * history of whole maps. Changes to cells, bases, name and size go through Edit, which applies
 * them to a copy, drops the copy if nothing differs and otherwise records the map as it was.
 * Between BeginStroke and EndStroke the changes share one undo step. Columns, rows, layers and
 * teams count from 1.
 */
#include "ui/editor/map_editor_document.h"

#include <algorithm>
#include <cstring>

#include "game/area_map.h"

namespace detonia {

namespace {

constexpr uint8_t NewFloor = 1;
constexpr uint8_t NewWall = 101;

// Compares all bytes, including cells outside the current size and bytes after the name, so maps
// that look the same can still differ.
bool SameArea(const AreaMap& a, const AreaMap& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

AreaMap NewEditorArea(const std::string& latin1Name, int width, int height) {
  AreaMap area;
  area.Name.Assign(latin1Name);
  // Clamped before the cast: 300 cast straight to uint8_t would become 44. The size has to be set
  // before ForEachAreaCell walks the area.
  area.Width = static_cast<uint8_t>(std::clamp(width, 1, MaxAreaSize));
  area.Height = static_cast<uint8_t>(std::clamp(height, 1, MaxAreaSize));
  std::fill(std::begin(area.BaseX), std::end(area.BaseX), AbsentTeam);
  std::fill(std::begin(area.BaseY), std::end(area.BaseY), AbsentTeam);
  ForEachAreaCell(area, [&](int x, int y) {
    CellRef(area, GroundLayer, x, y) = NewFloor;
    const bool border = x == 1 || y == 1 || x == area.Width || y == area.Height;
    CellRef(area, BlockLayer, x, y) = border ? NewWall : BlockFree;
  });
  return area;
}

MapDocument::MapDocument() { Reset(NewEditorArea("New map", 15, 11)); }

void MapDocument::Reset(const AreaMap& area) {
  area_ = area;
  saved_ = area;
  undo_.clear();
  redo_.clear();
  strokeOpen_ = strokeStepTaken_ = false;
}

template <typename Change>
bool MapDocument::Edit(Change change) {
  AreaMap changed = area_;
  change(changed);
  if (SameArea(changed, area_)) return false;
  // Outside a stroke each change is a step. In a stroke only the first one is: after five changing
  // paints undo_ has grown by one map, and a single Undo goes back to before the stroke.
  if (!strokeOpen_ || !strokeStepTaken_) {
    if (undo_.size() == HistoryLimit) undo_.pop_front();
    undo_.push_back(area_);
    // The undone maps followed from a state that this change has just replaced.
    redo_.clear();
    strokeStepTaken_ = strokeOpen_;
  }
  area_ = changed;
  return true;
}

bool MapDocument::Paint(int layer, int column, int row, uint8_t code) {
  if (layer < 1 || layer > LayerCount || !IsInsideArea(area_, column, row)) return false;
  return Edit([&](AreaMap& area) { CellRef(area, layer, column, row) = code; });
}

bool MapDocument::Fill(int layer, MapCell corner1, MapCell corner2, uint8_t code) {
  if (layer < 1 || layer > LayerCount) return false;
  // The corners may come in any order and lie outside the map. Columns 12 and -3 give 1 to 12;
  // columns 20 and 25 on a map 15 wide give left 20 and right 15, so the loop does nothing and
  // Edit reports no change.
  const int left = std::max(1, std::min(corner1.Column, corner2.Column));
  const int right = std::min(AreaColumns(area_), std::max(corner1.Column, corner2.Column));
  const int top = std::max(1, std::min(corner1.Row, corner2.Row));
  const int bottom = std::min(AreaRows(area_), std::max(corner1.Row, corner2.Row));
  return Edit([&](AreaMap& area) {
    for (int x = left; x <= right; ++x)
      for (int y = top; y <= bottom; ++y) CellRef(area, layer, x, y) = code;
  });
}

bool MapDocument::PlaceBase(int team, int column, int row) {
  if (!IsTeamNumber(team) || !IsInsideArea(area_, column, row)) return false;
  return Edit([&](AreaMap& area) {
    area.BaseX[team - 1] = static_cast<uint8_t>(column);
    area.BaseY[team - 1] = static_cast<uint8_t>(row);
  });
}

bool MapDocument::RemoveBase(int team) {
  if (!IsTeamNumber(team)) return false;
  return Edit([&](AreaMap& area) {
    area.BaseX[team - 1] = AbsentTeam;
    area.BaseY[team - 1] = AbsentTeam;
  });
}

bool MapDocument::Rename(const std::string& latin1Name) {
  return Edit([&](AreaMap& area) {
    // Bytes past a name of the same text stay as they were, so a rename to the same name is no step.
    if (area.Name.View() != std::string_view(latin1Name).substr(0, AreaNameCapacity)) area.Name.Assign(latin1Name);
  });
}

bool MapDocument::Resize(int width, int height) {
  return Edit([&](AreaMap& area) {
    // Read before the new size is written, to tell old cells from added ones. Growing from 15 to
    // 20 columns resets columns 16 to 20 only.
    const int oldWidth = AreaColumns(area);
    const int oldHeight = AreaRows(area);
    area.Width = static_cast<uint8_t>(std::clamp(width, 1, MaxAreaSize));
    area.Height = static_cast<uint8_t>(std::clamp(height, 1, MaxAreaSize));
    ForEachAreaCell(area, [&](int x, int y) {
      if (x <= oldWidth && y <= oldHeight) return;
      // Shrinking leaves the cut-off cells in memory, so without this a later growth would bring
      // their old contents back.
      for (int layer = 1; layer <= LayerCount; ++layer) CellRef(area, layer, x, y) = 0;
      CellRef(area, GroundLayer, x, y) = NewFloor;
    });
    for (int team = 1; team <= TeamCount; ++team)
      if (TeamInArea(area, team) && !IsInsideArea(area, area.BaseX[team - 1], area.BaseY[team - 1]))
        area.BaseX[team - 1] = area.BaseY[team - 1] = AbsentTeam;
  });
}

void MapDocument::BeginStroke() {
  strokeOpen_ = true;
  strokeStepTaken_ = false;
}

void MapDocument::EndStroke() { strokeOpen_ = strokeStepTaken_ = false; }

bool MapDocument::Undo() {
  if (undo_.empty()) return false;
  // If the stroke stayed open with its step taken, the next paint would change the map without
  // recording a step or clearing redo_.
  EndStroke();
  redo_.push_back(area_);
  area_ = undo_.back();
  undo_.pop_back();
  return true;
}

bool MapDocument::Redo() {
  if (redo_.empty()) return false;
  EndStroke();
  // Needs no HistoryLimit check: Undo and Redo only move steps from one stack to the other, so
  // their total does not grow.
  undo_.push_back(area_);
  area_ = redo_.back();
  redo_.pop_back();
  return true;
}

// Compares contents, so undoing back to the saved map counts as unmodified again.
bool MapDocument::Modified() const { return !SameArea(area_, saved_); }

// PlaceBase lets teams share a cell; the lowest team number is then returned. 0 means no base.
int MapDocument::BaseAt(int column, int row) const {
  for (int team = 1; team <= TeamCount; ++team)
    if (TeamInArea(area_, team) && area_.BaseX[team - 1] == column && area_.BaseY[team - 1] == row) return team;
  return 0;
}

}  // namespace detonia
