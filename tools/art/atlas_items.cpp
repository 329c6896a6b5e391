// Row 0: cell outlines, class icons, the ticking bomb, the blast, "Start" and the bonuses.
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "tools/art/art.h"

namespace detonia::art {

namespace {

// Paints the pictures of row 0, with DrawItems as the entry that gives each one its column. The
// helpers share one path: make a blank image, paint on it through a QPainter, end the painter,
// then hand the image to the atlas, in several cases after Grain or Outline has reworked the
// pixels. PaintBomb is the common piece, used for a class icon, the ticking frames and a bonus.
// Full-size shapes use fixed coordinates around a cell centre of (20, 20), so they don't follow a
// change of CellPixels.
constexpr double Pi = std::numbers::pi;

// A star of `rays` points between radii inner and outer.
QPolygonF Star(QPointF c, int rays, double inner, double outer, double turn) {
  QPolygonF poly;
  // Corners alternate between the two radii, beginning with an outer one at angle turn. With 5
  // rays there are 10 corners, 36 degrees apart.
  for (int i = 0; i < rays * 2; ++i) {
    const double a = turn + i * Pi / rays;
    const double r = (i % 2) ? inner : outer;
    poly << c + QPointF(std::cos(a) * r, std::sin(a) * r);
  }
  return poly;
}

// A closed blob whose radius follows radius(angle).
QPolygonF Blob(QPointF c, const std::function<double(double)>& radius) {
  QPolygonF poly;
  // A corner falls every 3.75 degrees and the last joins back to the first, so radius must repeat
  // after a full turn or the blob gets a step on its right side.
  for (int i = 0; i < 96; ++i) {
    const double a = i * 2 * Pi / 96;
    poly << c + QPointF(std::cos(a), std::sin(a)) * radius(a);
  }
  return poly;
}

void CellOutline(Atlas& atlas, int col, const QColor& colour) {
  QImage s = BlankSprite();
  QPainter p;
  Begin(p, s);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(colour, 1));
  // An outlined rectangle covers one pixel more than the size it is given, so CellPixels - 1 keeps
  // the right and bottom lines inside the cell.
  p.drawRect(0, 0, CellPixels - 1, CellPixels - 1);
  p.end();
  atlas.Sprite(col, 0, s);
}

// Leaves the axes moved and turned and the pen changed, so the caller has to end the painter or
// restore it before drawing anything else.
void PaintHammer(QPainter& p) {
  // Handle from the bottom left up to the head.
  p.setPen(QPen(QColor(90, 55, 25), 4.6, Qt::SolidLine, Qt::RoundCap));
  // Drawn twice: the 4.6 wide dark stroke stays visible for 0.9 on each side of the 2.8 wide
  // lighter one and forms the handle's edge.
  p.drawLine(QPointF(4, 17), QPointF(12, 8));
  p.setPen(QPen(QColor(170, 115, 55), 2.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 17), QPointF(12, 8));
  // The head lies across the handle's end: a striking face and a tapered back.
  p.translate(12.5, 7.5);
  // The handle rises by 9 over 8 across; a line square to it slopes down at about 42 degrees, so
  // the head sits at a right angle.
  p.rotate(42);
  QPolygonF head;
  head << QPointF(-7, -2.6) << QPointF(3.5, -2.6) << QPointF(7, -1.6) << QPointF(7, 1.6)
       << QPointF(3.5, 2.6) << QPointF(-7, 2.6);
  QLinearGradient g(0, -2.6, 0, 2.6);
  g.setColorAt(0, QColor(215, 215, 225));
  g.setColorAt(1, QColor(95, 95, 110));
  p.setPen(QPen(QColor(40, 40, 50), 0.9));
  p.setBrush(g);
  p.drawPolygon(head);
}

void ClassIcons(Atlas& atlas) {
  QImage bomber = BlankSprite(20);
  QPainter p;
  Begin(p, bomber);
  PaintBomb(p, QPointF(9, 11.5), 6.5, 1);
  // Ending the painter releases the image before Outline works on it, and lets p begin again on
  // the second icon.
  p.end();
  Outline(bomber);
  atlas.Small(2 * CellPixels, 0, bomber);

  QImage engineer = BlankSprite(20);
  Begin(p, engineer);
  PaintHammer(p);
  p.end();
  Outline(engineer);
  atlas.Small(2 * CellPixels + 20, 0, engineer);
}

// Nested flame shapes, hottest inside. The outer one reaches the cell's sides at their
// middles so a row of these reads as one blast.
void Fireball(Atlas& atlas, int col, const QColor& hot, const QColor& core, const QColor& mid,
              const QColor& rim, int licks, std::uint32_t seed) {
  QImage s = BlankSprite();
  QPainter p;
  Begin(p, s);
  const QPointF c(20, 20);
  // The cosine term peaks at the middles of the four sides (18.8 before licks and wobble) and dips
  // at the diagonals (16.0). It ignores turn, so turning a layer moves only its licks. The
  // absolute sine gives exactly `licks` tongues per turn and closes without a step for any whole
  // number; the cube narrows them.
  auto radius = [&](double a, double turn) {
    const double lick = std::pow(std::abs(std::sin(licks * 0.5 * (a + turn))), 3.0);
    return 17.4 + 1.4 * std::cos(4 * a) + 2.2 * lick + 0.5 * std::sin(11 * a + seed);
  };
  // Order matters: each layer is smaller than the one before and is painted over its middle,
  // leaving a ring of the outer colour.
  const struct {
    double scale, turn;
    QColor colour;
  } layers[] = {{1.0, 0.0, rim}, {0.8, 0.35, mid}, {0.56, 0.8, core}, {0.3, 1.3, hot}};
  for (const auto& layer : layers) {
    QRadialGradient g(c - QPointF(2, 2), 20 * layer.scale);
    g.setColorAt(0, Shade(layer.colour, 0.15));
    g.setColorAt(1, Shade(layer.colour, -0.1));
    p.setBrush(g);
    p.drawPolygon(
        Blob(c, [&](double a) { return layer.scale * radius(a, layer.turn + seed * 0.1); }));
  }
  p.end();
  // Grain comes before Outline, so the dark edge is added on top of the grained flames.
  Grain(s, 5, seed);
  Outline(s, Shade(rim, -0.5));
  atlas.Sprite(col, 0, s);
}

void Smoke(Atlas& atlas, int col) {
  QImage s = BlankSprite();
  QPainter p;
  Begin(p, s);
  struct Puff {
    double X, Y, R;
  };
  // The puffs together span x from 0 to 40 and y from 1 to 39, so the cloud fills the cell. Later
  // entries cover earlier ones, which puts the big middle puff at the back.
  const Puff puffs[] = {{20, 20, 12}, {10, 15, 8},  {29, 13, 8.5}, {11, 27, 8.5},
                        {28, 28, 9},  {20, 9, 8},   {20, 31, 8},   {6, 21, 6},
                        {34, 21, 6},  {33, 6, 4.5}, {6, 7, 4.5},   {7, 34, 4.5}};
  const QColor grey(140, 140, 145);
  // Back puffs first, darker, so the rims between them show.
  for (const Puff& f : puffs) {
    p.setBrush(Shade(grey, -0.22));
    p.drawEllipse(QPointF(f.X, f.Y), f.R, f.R);
  }
  // Soft puffs: smoke has no shine, only lighter tops.
  for (const Puff& f : puffs) {
    QRadialGradient g(QPointF(f.X, f.Y), f.R, QPointF(f.X - f.R * 0.3, f.Y - f.R * 0.4));
    g.setColorAt(0, Shade(grey, 0.25));
    g.setColorAt(1, Shade(grey, -0.12));
    p.setBrush(g);
    // One pixel smaller and moved 0.3 up and left, so the dark puff below shows 0.7 wide on the
    // left and 1.3 on the right.
    p.drawEllipse(QPointF(f.X - 0.3, f.Y - 0.3), f.R - 1.0, f.R - 1.0);
  }
  p.end();
  Grain(s, 5, 909);
  Outline(s, QColor(60, 60, 66));
  atlas.Sprite(col, 0, s);
}

void StartWord(Atlas& atlas, int col, const QColor& colour) {
  QImage s = BlankSprite();
  QPainter p;
  Begin(p, s);
  // PaintWord is given the outline colour and width itself, which is why no Outline pass follows
  // here.
  PaintWord(p, "Start", QRectF(0, 0, 40, 40), 15.5, colour, OutlineColour, 1.4);
  p.end();
  atlas.Sprite(col, 0, s);
}

// A grey disc; `icon` draws on top, in cell coordinates.
void Bonus(Atlas& atlas, int col, const std::function<void(QPainter&)>& icon) {
  QImage s = BlankSprite();
  QPainter p;
  Begin(p, s);
  const QPointF c(20, 20);
  const QColor grey(150, 152, 160);
  p.setBrush(Ball(c, 17, grey));
  p.drawEllipse(c, 17.0, 17.0);
  // A sunk face inside the rim.
  QRadialGradient face(c, 14, c + QPointF(3, 3));
  // The bright focus lies right of and below the centre, opposite to the bomb's highlight, and
  // that makes the face look hollow.
  face.setColorAt(0, Shade(grey, 0.15));
  face.setColorAt(1, Shade(grey, -0.2));
  p.setBrush(face);
  p.drawEllipse(c, 14.0, 14.0);
  icon(p);
  p.end();
  Outline(s);
  atlas.Sprite(col, 0, s);
}

QPen IconPen() {
  QPen pen(OutlineColour, 1.2);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

}  // namespace

// The cap and fuse reach beyond r to the upper right, so c must leave room there. A negative spark
// leaves the fuse unlit. The painter's state is restored at the end.
void PaintBomb(QPainter& p, QPointF c, double r, int spark) {
  // Line widths and small parts were sized for a radius of 13. A class icon with r = 6.5 gets k =
  // 0.5, so its fuse is 1.2 wide instead of 2.4.
  const double k = r / 13.0;
  p.save();
  // Fuse cap at the upper right.
  p.save();
  // The cap is painted before the body, which then hides its lower edge. The inner save and
  // restore keep the turned axes away from the body and fuse.
  p.translate(c + QPointF(0.62 * r, -0.72 * r));
  p.rotate(40);
  p.setPen(QPen(QColor(40, 40, 48), 0.9 * k));
  QLinearGradient cap(-3 * k, 0, 3 * k, 0);
  cap.setColorAt(0, QColor(190, 190, 200));
  cap.setColorAt(1, QColor(90, 90, 100));
  p.setBrush(cap);
  p.drawRect(QRectF(-3.2 * k, -2.6 * k, 6.4 * k, 4.2 * k));
  p.restore();
  // Body.
  QRadialGradient g(c, r * 1.2, c - QPointF(r * 0.45, r * 0.5));
  g.setColorAt(0.0, QColor(120, 120, 138));
  g.setColorAt(0.35, QColor(52, 52, 62));
  g.setColorAt(1.0, QColor(12, 12, 16));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawEllipse(c, r, r);
  p.setBrush(QColor(236, 236, 244));
  p.drawEllipse(c + QPointF(-0.42 * r, -0.45 * r), 0.17 * r, 0.12 * r);
  // Fuse curling up from the cap.
  const QPointF from = c + QPointF(0.7 * r, -0.86 * r);
  const QPointF to = c + QPointF(1.02 * r, -1.22 * r);
  QPainterPath fuse(from);
  fuse.cubicTo(from + QPointF(0.5 * k, -2.5 * k), to + QPointF(-2.5 * k, 1 * k), to);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(90, 60, 30), 2.4 * k, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(fuse);
  p.setPen(QPen(QColor(205, 165, 105), 1.3 * k, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(fuse);
  if (spark >= 0) {
    // Four phases: the star grows, turns and flickers between yellow and orange.
    static const double size[] = {4.2, 5.6, 4.8, 6.2};
    static const double turn[] = {0.0, 0.35, 0.7, 0.2};
    const QPointF s = to + QPointF(0.4 * k, -0.4 * k);
    // The remainder lets any spark from 0 up pick a valid entry. All three parts below scale with
    // o, so the flicker keeps its proportions.
    const double o = size[spark % 4] * k;
    p.setPen(Qt::NoPen);
    p.setBrush(spark % 2 ? QColor(255, 150, 30) : QColor(250, 110, 20));
    p.drawPolygon(Star(s, spark % 2 ? 7 : 6, o * 0.42, o, turn[spark % 4]));
    p.setBrush(QColor(255, 230, 70));
    p.drawPolygon(Star(s, 5, o * 0.3, o * 0.68, turn[spark % 4] + 0.5));
    p.setBrush(QColor(255, 252, 225));
    p.drawEllipse(s, o * 0.24, o * 0.24);
  }
  p.restore();
}

void DrawItems(Atlas& atlas) {
  CellOutline(atlas, 0, QColor(0, 0, 0));
  CellOutline(atlas, 1, QColor(230, 20, 20));
  ClassIcons(atlas);

  // The radius runs 12.6, 13.0, 13.4, 13.0 and back to 12.6, so the loop has no jump. In the last
  // phase the spark reaches about x = 38.4 and y = 1.0, just inside the cell.
  static const double pulse[] = {0.0, 0.4, 0.8, 0.4};
  for (int phase = 0; phase < 4; ++phase) {
    QImage s = BlankSprite();
    QPainter p;
    Begin(p, s);
    PaintBomb(p, QPointF(18.5, 23.5), 12.6 + pulse[phase], phase);
    p.end();
    Outline(s);
    atlas.Sprite(3 + phase, 0, s);
  }

  Fireball(atlas, 7, QColor(255, 250, 215), QColor(255, 225, 70), QColor(252, 145, 30),
           QColor(230, 75, 20), 12, 7);
  Fireball(atlas, 8, QColor(240, 140, 70), QColor(210, 75, 40), QColor(170, 35, 25),
           QColor(110, 18, 18), 16, 8);
  Smoke(atlas, 9);

  // Teams count from 1, so the words land in columns 10 to 13.
  for (int team = 1; team <= 4; ++team) StartWord(atlas, 9 + team, TeamColour(team));

  // Moved slightly left and down to balance the fuse at the upper right.
  Bonus(atlas, 14, [](QPainter& p) { PaintBomb(p, QPointF(19.2, 21.2), 8.2, -1); });
  Bonus(atlas, 15, [](QPainter& p) {
    QPainterPath plus;
    plus.addRoundedRect(QRectF(17, 9, 6, 22), 1.5, 1.5);
    plus.addRoundedRect(QRectF(9, 17, 22, 6), 1.5, 1.5);
    // Merges the bars into one outline. Otherwise the pen would cross the middle, and the path's
    // odd-even fill would leave the overlap empty.
    plus = plus.simplified();
    QLinearGradient g(9, 9, 31, 31);
    g.setColorAt(0, QColor(255, 238, 110));
    g.setColorAt(1, QColor(225, 170, 20));
    p.setPen(IconPen());
    p.setBrush(g);
    p.drawPath(plus);
  });
  Bonus(atlas, 16, [](QPainter& p) {
    QPolygonF arrow;
    arrow << QPointF(20, 7.5) << QPointF(30.5, 18.5) << QPointF(24, 18.5) << QPointF(24, 31.5)
          << QPointF(16, 31.5) << QPointF(16, 18.5) << QPointF(9.5, 18.5);
    QLinearGradient g(10, 8, 30, 32);
    g.setColorAt(0, QColor(110, 170, 255));
    g.setColorAt(1, QColor(30, 70, 200));
    p.setPen(IconPen());
    p.setBrush(g);
    p.drawPolygon(arrow);
  });
  Bonus(atlas, 17, [](QPainter& p) {
    QPainterPath ring;
    ring.addEllipse(QPointF(20, 20), 10.5, 10.5);
    // Here the odd-even fill is wanted: the inner circle becomes a hole through which the disc
    // shows.
    ring.addEllipse(QPointF(20, 20), 5.5, 5.5);
    QLinearGradient g(10, 10, 30, 30);
    g.setColorAt(0, QColor(255, 240, 120));
    g.setColorAt(1, QColor(220, 160, 20));
    p.setPen(IconPen());
    p.setBrush(g);
    p.drawPath(ring);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 252, 215));
    p.drawEllipse(QPointF(15, 14.5), 2.0, 1.4);
  });
}

}  // namespace detonia::art
