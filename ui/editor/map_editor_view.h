// The editor's map: the area drawn as the game draws it, with the team bases' flags, the cells
// of the current problems outlined, and the mouse painting into the document.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "ui/editor/map_editor_document.h"
#include "ui/view/qt_draw_target.h"

namespace detonia {

struct GameState;

// What a left click does.
struct EditorTool {
  enum class Kind { Paint, PlaceBase, RemoveBase };
  Kind What = Kind::Paint;
  int Layer = BlockLayer;  // Paint: the layer and the code written
  uint8_t Code = 0;
  int Team = 1;  // PlaceBase: whose base
};

// Left button: paints a cell, a drag paints every cell on its way, a drag with Shift fills the
// rectangle between its ends; with a base tool it places or removes a base. Right button: picks
// the cell's code on the tool's layer (or, with a base tool, the team whose base is there).
class MapEditorView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int CellSize = 40;  // the game's own cell, one pixel a pixel

  MapEditorView(MapDocument& document, QWidget* parent);
  ~MapEditorView() override;

  void SetTool(const EditorTool& tool);
  const EditorTool& Tool() const { return tool_; }
  // Outlined in red; the highlighted ones stand out more.
  void SetProblemCells(std::vector<MapCell> cells);
  void SetHighlightedCells(std::vector<MapCell> cells);
  const std::vector<MapCell>& ProblemCells() const { return problemCells_; }
  void SetGridShown(bool shown);
  // Draws the document again; call after every change made elsewhere (undo, open, new).
  void Redraw();

  // The widget's pixels of a cell of the area.
  QRect CellRect(MapCell cell) const;
  // The picture as shown, overlays and all.
  QImage Picture();

 signals:
  void Edited();
  void CodePicked(int layer, int code);
  void TeamPicked(int team);
  // The cell under the mouse; (0, 0) when it left the area.
  void Hovered(MapCell cell);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class Drag { None, Stroke, Rectangle };
  MapCell CellAt(QPoint point) const;
  bool InArea(MapCell cell) const;
  void PaintLine(MapCell from, MapCell to);
  void PaintOverlays(QPainter& painter);

  MapDocument& document_;
  EditorTool tool_;
  std::unique_ptr<GameState> drawn_;  // the area as the game's drawing needs it
  QtDrawTarget drawing_;
  std::vector<MapCell> problemCells_;
  std::vector<MapCell> highlighted_;
  bool grid_ = true;
  Drag drag_ = Drag::None;
  MapCell anchor_;  // where a drag began
  MapCell last_;    // the cell the drag reached last
  MapCell hover_;
};

}  // namespace detonia
