// The map being edited, with its undo and redo history. Plain C++: the editor's window and
// view only call these edits and redraw.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/records.h"
#include "game/map_text.h"

namespace detonia {

// A new area: floor tile 1 everywhere, an indestructible border, no team.
AreaMap NewEditorArea(const std::string& latin1Name, int width, int height);

class MapDocument {
 public:
  // At most this many steps are kept; the oldest go first.
  static constexpr size_t HistoryLimit = 500;

  MapDocument();

  const AreaMap& Area() const { return area_; }
  // A new or opened map: the history starts over and the map counts as saved.
  void Reset(const AreaMap& area);

  // Each edit is a step of its own, unless a stroke is open: then the stroke is one step.
  // False when it changed nothing (which adds no step). Cells outside the area are ignored.
  bool Paint(int layer, int column, int row, uint8_t code);
  // Every cell of the rectangle between two corners, in any order.
  bool Fill(int layer, MapCell corner1, MapCell corner2, uint8_t code);
  bool PlaceBase(int team, int column, int row);
  bool RemoveBase(int team);
  bool Rename(const std::string& latin1Name);
  // A new width and height (kept to 1..20). Cells that come into the area get floor tile 1 and
  // nothing else; a base that falls outside is removed, so the game can still load the map.
  bool Resize(int width, int height);

  // A mouse drag: everything painted until EndStroke is undone at once.
  void BeginStroke();
  void EndStroke();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();

  // Differs from what was last opened, created or saved (undoing back to it counts as saved).
  bool Modified() const;
  void MarkSaved() { saved_ = area_; }

  // The checks of `detonia-map check`, as for a file of this record alone.
  std::vector<MapProblem> Problems() const { return CheckMap(area_, AreaMapSize); }
  // The team whose base is on the cell, lowest number first; 0 for none.
  int BaseAt(int column, int row) const;

 private:
  template <typename Change>
  bool Edit(Change change);

  AreaMap area_;
  AreaMap saved_;
  std::deque<AreaMap> undo_;  // the oldest first
  std::vector<AreaMap> redo_;
  bool strokeOpen_ = false;
  bool strokeStepTaken_ = false;
};

}  // namespace detonia
