/*
 * Shows the document's area and turns mouse events into edits of it. Redraw renders the map and
 * the flags into a kept image, and paintEvent copies that image and puts the grid, outlines and
 * other overlays on top, so a change of overlay needs only update. A left press, the moves after
 * it and the release form one drag, tracked by drag_, anchor_ and last_. After an edit that
 * changed something the view redraws itself and emits Edited, so that its owner can update the
 * rest.
 */
#include "ui/editor/map_editor_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "game/area_map.h"
#include "game/game_state.h"
#include "ui/view/frame_drawing.h"

namespace detonia {

namespace {

constexpr int FlagRow = 10;
constexpr int FlagColumnsPerTeam = 3;
constexpr int BadgeSize = 16;
const QColor BadgeColour(255, 210, 40);

}  // namespace

MapEditorView::MapEditorView(MapDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), drawn_(std::make_unique<GameState>()) {
  setObjectName("MapView");
  // Moves must arrive without a pressed button too, or Hovered would be sent only during drags.
  setMouseTracking(true);
  // paintEvent covers the whole widget with the image, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mine cells are part of the map whatever the game type will be.
  drawn_->Settings.MinesEnabled = true;
  QImage blank(CellSize, CellSize, QImage::Format_RGB32);
  blank.fill(Qt::black);
  drawing_.Initialize(LoadAtlas(), blank);
  Redraw();
}

// Defined here, where GameState is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
MapEditorView::~MapEditorView() = default;

void MapEditorView::SetTool(const EditorTool& tool) {
  tool_ = tool;
  update();  // the spare codes show only while that layer is the tool's
}

void MapEditorView::SetProblemCells(std::vector<MapCell> cells) {
  problemCells_ = std::move(cells);
  update();
}

void MapEditorView::SetHighlightedCells(std::vector<MapCell> cells) {
  highlighted_ = std::move(cells);
  update();
}

void MapEditorView::SetGridShown(bool shown) {
  grid_ = shown;
  update();
}

// The flags go onto the view after the ground has been copied there, since copying later would
// wipe them out.
void MapEditorView::Redraw() {
  const AreaMap& area = document_.Area();
  drawn_->Area = area;
  drawing_.Fit(AreaColumns(area) * CellSize, AreaRows(area) * CellSize);
  DrawGround(*drawn_, drawing_);
  drawing_.CopyGroundToView();
  // Bases count from 1, pixels from 0: a base at column 3, row 2 puts its flag at (80, 40). Teams
  // without a base are skipped.
  for (int team = 1; team <= TeamCount; ++team)
    if (TeamInArea(area, team))
      drawing_.PutPicture((area.BaseX[team - 1] - 1) * CellSize, (area.BaseY[team - 1] - 1) * CellSize, FlagRow,
                          (team - 1) * FlagColumnsPerTeam);
  // The widget is exactly as large as the image, so a resized map also changes what the scroll
  // area shows.
  setFixedSize(drawing_.ViewSize());
  update();
}

QRect MapEditorView::CellRect(MapCell cell) const {
  return QRect((cell.Column - 1) * CellSize, (cell.Row - 1) * CellSize, CellSize, CellSize);
}

// The point (47, 85) is in column 2, row 3. Points right of or below the area give cells beyond
// it, which InArea sorts out.
MapCell MapEditorView::CellAt(QPoint point) const {
  // Division rounds toward zero, so without this test -5 would count as column 1.
  if (point.x() < 0 || point.y() < 0) return {};
  return {point.x() / CellSize + 1, point.y() / CellSize + 1};
}

bool MapEditorView::InArea(MapCell cell) const { return IsInsideArea(document_.Area(), cell.Column, cell.Row); }

QImage MapEditorView::Picture() {
  QImage picture(size(), QImage::Format_RGB32);
  render(&picture);
  return picture;
}

void MapEditorView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, drawing_.View());
  PaintOverlays(painter);
}

// Later overlays cover earlier ones: codes or badges first, then the grid, the problems, the
// highlighted cells and last the mouse's own outline.
void MapEditorView::PaintOverlays(QPainter& painter) {
  const AreaMap& area = document_.Area();
  if (tool_.What == EditorTool::Kind::Paint && tool_.Layer == SpareLayer) {
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    ForEachAreaCell(area, [&](int x, int y) {
      const int code = CellValue(area, SpareLayer, x, y);
      if (code == 0) return;
      const QRect rect = CellRect({x, y});
      painter.fillRect(rect.adjusted(8, 10, -8, -10), QColor(0, 0, 0, 160));
      painter.drawText(rect, Qt::AlignCenter, QString::number(code));
    });
  }
  if (tool_.What == EditorTool::Kind::Paint && tool_.Layer == BonusLayer) {
    // The game shows a bonus only on open floor; one under a block gets a badge here.
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    ForEachAreaCell(area, [&](int x, int y) {
      const int bonus = CellValue(area, BonusLayer, x, y);
      const int block = CellValue(area, BlockLayer, x, y);
      if (bonus == 0 || block == BlockFree || block == BlockMine) return;
      // topRight is the last pixel inside the cell, so in cell (1, 1) the badge starts at (22, 2)
      // and stays within the cell's right edge.
      const QRect badge(CellRect({x, y}).topRight() + QPoint(-BadgeSize - 1, 2), QSize(BadgeSize, BadgeSize));
      painter.setPen(Qt::black);
      painter.setBrush(BadgeColour);
      painter.drawEllipse(badge);
      painter.drawText(badge, Qt::AlignCenter, QString::number(bonus));
    });
    painter.setBrush(Qt::NoBrush);
  }
  if (grid_) {
    painter.setPen(QColor(255, 255, 255, 60));
    for (int x = 0; x <= AreaColumns(area); ++x) painter.drawLine(x * CellSize, 0, x * CellSize, height());
    for (int y = 0; y <= AreaRows(area); ++y) painter.drawLine(0, y * CellSize, width(), y * CellSize);
  }
  // Without a brush the outlines below leave the cells visible.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(230, 30, 30), 2));
  for (const MapCell& cell : problemCells_) painter.drawRect(CellRect(cell).adjusted(2, 2, -2, -2));
  painter.setPen(QPen(QColor(255, 220, 0), 3));
  for (const MapCell& cell : highlighted_) painter.drawRect(CellRect(cell).adjusted(3, 3, -3, -3));
  if (drag_ == Drag::Rectangle) {
    // Uniting the two cells gives the same box whichever corner the drag began at.
    const QRect box = CellRect(anchor_).united(CellRect(last_)) & rect();
    painter.setPen(QPen(QColor(80, 220, 255), 2, Qt::DashLine));
    painter.drawRect(box.adjusted(1, 1, -1, -1));
  } else if (InArea(hover_)) {
    painter.setPen(QPen(Qt::white, 1));
    // drawRect draws one pixel more than the given width and height, so the outline is shrunk to
    // stay in its cell.
    painter.drawRect(CellRect(hover_).adjusted(0, 0, -1, -1));
  }
}

void MapEditorView::mousePressEvent(QMouseEvent* event) {
  const MapCell cell = CellAt(event->position().toPoint());
  // A second button pressed during a drag is ignored, so it cannot start another drag or pick a
  // code halfway.
  if (!InArea(cell) || drag_ != Drag::None) return;
  if (event->button() == Qt::RightButton) {
    // The view does not change its own tool here; it only reports the pick, and the new tool comes
    // back through SetTool.
    if (tool_.What == EditorTool::Kind::Paint)
      emit CodePicked(tool_.Layer, CellValue(document_.Area(), tool_.Layer, cell.Column, cell.Row));
    else if (const int team = document_.BaseAt(cell.Column, cell.Row); team != 0)
      emit TeamPicked(team);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  bool changed = false;
  switch (tool_.What) {
    case EditorTool::Kind::PlaceBase:
      changed = document_.PlaceBase(tool_.Team, cell.Column, cell.Row);
      break;
    case EditorTool::Kind::RemoveBase:
      changed = document_.RemoveBase(document_.BaseAt(cell.Column, cell.Row));
      break;
    case EditorTool::Kind::Paint:
      anchor_ = last_ = cell;
      if (event->modifiers() & Qt::ShiftModifier) {
        // Only the outline is shown for now; the cells are written when the button is released.
        drag_ = Drag::Rectangle;
        update();
        return;
      }
      drag_ = Drag::Stroke;
      // Opened before the first cell is painted, so that this cell belongs to the same undo step
      // as the rest. It stays open until the release, even if this cell already had the code.
      document_.BeginStroke();
      changed = document_.Paint(tool_.Layer, cell.Column, cell.Row, tool_.Code);
      break;
  }
  if (!changed) return;
  Redraw();
  emit Edited();
}

void MapEditorView::mouseMoveEvent(QMouseEvent* event) {
  const AreaMap& area = document_.Area();
  const MapCell at = CellAt(event->position().toPoint());
  // A drag that leaves the area keeps to its edge.
  const MapCell cell{std::clamp(at.Column, 1, AreaColumns(area)), std::clamp(at.Row, 1, AreaRows(area))};
  // The hover uses the real position, not the one kept to the edge, so it ends as soon as the
  // mouse is outside.
  const MapCell hover = InArea(at) ? at : MapCell{};
  if (!(hover == hover_)) {
    hover_ = hover;
    emit Hovered(hover_);
    update();
  }
  // Several moves within one cell do the work only once.
  if (drag_ == Drag::None || cell == last_) return;
  if (drag_ == Drag::Rectangle) {
    last_ = cell;
    update();
    return;
  }
  PaintLine(last_, cell);
  last_ = cell;
}

// Every cell on the way, so a quick drag leaves no gaps.
void MapEditorView::PaintLine(MapCell from, MapCell to) {
  // One step for each cell along the longer direction. From (2, 3) to (6, 5) that makes 4 steps:
  // (3, 3), (4, 4), (5, 4) and (6, 5). The start was painted before, so i begins at 1, and equal
  // ends never reach the division.
  const int steps = std::max(std::abs(to.Column - from.Column), std::abs(to.Row - from.Row));
  bool changed = false;
  for (int i = 1; i <= steps; ++i) {
    const int x = from.Column + (to.Column - from.Column) * i / steps;
    const int y = from.Row + (to.Row - from.Row) * i / steps;
    // With |= every cell is painted; a short-circuiting || would stop painting after the first
    // change.
    changed |= document_.Paint(tool_.Layer, x, y, tool_.Code);
  }
  if (!changed) return;
  Redraw();
  emit Edited();
}

void MapEditorView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || drag_ == Drag::None) return;
  const Drag drag = drag_;
  // Reset before anything is redrawn or emitted, so the dashed outline disappears and listeners
  // find the drag finished.
  drag_ = Drag::None;
  if (drag == Drag::Stroke) {
    // The cells were painted and reported while the mouse moved; what remains is to close the undo
    // step.
    document_.EndStroke();
    return;
  }
  // Removes the outline even if the fill below changes nothing.
  update();
  if (!document_.Fill(tool_.Layer, anchor_, last_, tool_.Code)) return;
  Redraw();
  emit Edited();
}

void MapEditorView::leaveEvent(QEvent*) {
  if (hover_ == MapCell{}) return;
  hover_ = {};
  emit Hovered(hover_);
  update();
}

}  // namespace detonia
