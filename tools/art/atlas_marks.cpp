// Row 4: the team marks, so teams can be told apart without their colours. Small cells 0..3 of
// small row 8 hold the mark laid over players and flags; cells 4..7 the claimed floor with it.
#include <QPainterPath>
#include <QPolygonF>

#include "tools/art/art.h"

namespace detonia::art {

namespace {

constexpr int MarkRow = 4;
const QColor MarkFill(250, 250, 244);

void DrawMarks(Atlas& atlas) {
  for (int team = 1; team <= 4; ++team) {
    QImage mark = BlankSprite(CellPixels / 2);
    QPainter p;
    Begin(p, mark);
    p.setPen(QPen(OutlineColour, 1.4));
    p.setBrush(MarkFill);
    PaintTeamMark(p, team, QPointF(10, 10), 6.5);
    p.end();
    Outline(mark);
    atlas.Small((team - 1) * CellPixels / 2, MarkRow * CellPixels, mark);
  }
}

void DrawMarkedFloors(Atlas& atlas) {
  for (int team = 1; team <= 4; ++team) {
    QImage tile = TerritoryTile(team);
    QPainter p;
    Begin(p, tile);
    // Light enough to show on the checkers, quiet enough to be floor under the players.
    p.setPen(QPen(Shade(OutlineColour, 0.1), 2.0));
    p.setBrush(QColor(250, 250, 244, 170));
    PaintTeamMark(p, team, QPointF(20, 20), 10);
    p.end();
    atlas.Tile(3 + team, MarkRow, tile);
  }
}

}  // namespace

void PaintTeamMark(QPainter& p, int team, QPointF c, double r) {
  switch (team) {
    case 1:
      p.drawEllipse(c, r, r);
      break;
    case 2:
      p.drawRect(QRectF(c.x() - r * 0.88, c.y() - r * 0.88, r * 1.76, r * 1.76));
      break;
    case 3:
      p.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - r * 1.05), QPointF(c.x() + r * 1.05, c.y() + r * 0.8),
                               QPointF(c.x() - r * 1.05, c.y() + r * 0.8)}));
      break;
    default:
      p.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - r * 1.15), QPointF(c.x() + r * 1.15, c.y()),
                               QPointF(c.x(), c.y() + r * 1.15), QPointF(c.x() - r * 1.15, c.y())}));
      break;
  }
}

void DrawTeamMarks(Atlas& atlas) {
  DrawMarks(atlas);
  DrawMarkedFloors(atlas);
}

}  // namespace detonia::art
