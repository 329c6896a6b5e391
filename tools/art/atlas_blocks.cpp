// Rows 2, 3 and 11: destructible blocks, indestructible blocks and building stages.
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "tools/art/art.h"

namespace detonia::art {

namespace {

// Paints the blocks and building stages of the atlas in code, with no source images. Each painter
// works in the coordinates of one 40 by 40 cell and layers its shapes from back to front, so the
// order of calls decides what covers what. DrawBlocks hands the painters to DrawSprite, which
// supplies the canvas, grain and rim, and stores each result in its atlas cell. Painters share one
// QPainter state: fills expect no pen, so a painter that strokes lines must clear the pen before
// it fills again. Variation comes from Hash and Noise with fixed seeds, so repeated runs draw the
// same picture.
constexpr double Pi = std::numbers::pi;
const QColor WoodBrown(190, 134, 72);
const QColor SteelGrey(150, 152, 160);
const QColor RockGrey(138, 136, 132);
const QColor LeafGreen(60, 140, 50);

// Round caps reach half the pen width past the end points, and round joins keep the sharp bends of
// cracks from showing notches.
QPen Line(const QColor& c, double w = 1.0) {
  QPen pen(c, w);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// A horizontal gradient that makes a shape look round: lit on the left.
QLinearGradient Cylinder(double left, double right, const QColor& base) {
  // Both ends have the same y, so the colour depends on x alone and the shape may have any height.
  // The brightest stop is a quarter of the way across: for 5 to 35 that is x 12.5. Beyond the ends
  // the end colours continue, so a shape slightly wider than the range still fills.
  QLinearGradient g(left, 0, right, 0);
  g.setColorAt(0.0, Shade(base, -0.1));
  g.setColorAt(0.25, Shade(base, 0.35));
  g.setColorAt(0.6, base);
  g.setColorAt(1.0, Shade(base, -0.45));
  return g;
}

// A light copy shifted down and right goes first and the dark line over it, so the far lip of the
// groove seems to catch light from the top left. The dark pen and an empty brush stay set on
// return, so a caller that fills shapes next has to deal with both.
void CrackLine(QPainter& p, const QPolygonF& pts, const QColor& base) {
  p.setBrush(Qt::NoBrush);
  p.setPen(Line(Shade(base, 0.3), 0.9));
  p.drawPolyline(pts.translated(0.8, 0.8));
  p.setPen(Line(Shade(base, -0.6), 1.1));
  p.drawPolyline(pts);
}

// A dark disc half a pixel down and right serves as the shadow under the lit ball. Leaves the
// painter without a pen.
void Rivet(QPainter& p, QPointF c, double r = 1.6) {
  p.setPen(Qt::NoPen);
  p.setBrush(Shade(SteelGrey, -0.55));
  p.drawEllipse(c + QPointF(0.5, 0.5), r, r);
  p.setBrush(Ball(c, r, Shade(SteelGrey, 0.1)));
  p.drawEllipse(c, r, r);
}

// A grey frame around an inner crate; the look of the frame tells the building's state.
enum class Frame { Riveted, Cracked, Bevelled };

// Builds the block from outside in. The frame covers 1 to 39 and is 6 wide, so the crate gets 7 to
// 33. The dark recess is one pixel larger on each side, 6 to 34, and shows as a shadow line around
// the crate. Cracks and rivets come last because they lie on top of these layers.
void FramedCrate(QPainter& p, Frame frame, std::uint32_t seed, bool crackedCrate) {
  const QRectF outer(1, 1, 38, 38);
  const double rim = 6;
  const QColor grey = frame == Frame::Bevelled ? Shade(SteelGrey, 0.08) : SteelGrey;
  Bevel(p, outer, grey, frame == Frame::Bevelled ? 3 : 1.5);
  p.setBrush(Shade(grey, -0.6));
  p.drawRect(outer.adjusted(rim - 1, rim - 1, 1 - rim, 1 - rim));
  PaintCrate(p, outer.adjusted(rim, rim, -rim, -rim), seed);
  // A three by three grid without its centre gives eight rivets; the ninth would sit on the crate
  // instead of the frame.
  if (frame == Frame::Riveted)
    for (double x : {4.0, 20.0, 36.0})
      for (double y : {4.0, 20.0, 36.0})
        if (x != 20.0 || y != 20.0) Rivet(p, QPointF(x, y), 1.4);
  if (frame == Frame::Cracked) {
    // The three frame cracks stay within the band outside the crate, so this state can be combined
    // with a whole or a cracked crate.
    CrackLine(p, QPolygonF({QPointF(1, 11), QPointF(4, 13), QPointF(3, 17), QPointF(6, 19)}), grey);
    CrackLine(p, QPolygonF({QPointF(26, 1), QPointF(27, 4), QPointF(31, 5), QPointF(32, 7)}), grey);
    CrackLine(p, QPolygonF({QPointF(39, 30), QPointF(35, 31), QPointF(34, 35), QPointF(30, 39)}),
              grey);
    // A chipped corner.
    p.setBrush(Shade(grey, -0.4));
    // The dark pen of the last CrackLine is still active here and gives the chip a dark edge.
    p.drawPolygon(QPolygonF({QPointF(1, 39), QPointF(1, 33), QPointF(4, 35), QPointF(7, 39)}));
  }
  // PaintCrate puts the painter's state back but has already covered this area, so the crate's own
  // cracks can only be added after it.
  if (crackedCrate) {
    const QColor wood = Shade(WoodBrown, -0.1);
    CrackLine(p, QPolygonF({QPointF(12, 9), QPointF(16, 15), QPointF(15, 19), QPointF(20, 24)}),
              wood);
    CrackLine(p, QPolygonF({QPointF(29, 17), QPointF(25, 21), QPointF(26, 26), QPointF(22, 31)}),
              wood);
  }
}

// Fills 1 to 39, which leaves one free pixel on each side of the cell for the dark rim that
// DrawSprite adds.
void StoneBlock(QPainter& p, const QColor& base) { Bevel(p, QRectF(1, 1, 38, 38), base, 2.5); }

// --- Row 2: destructible blocks ---

void NoEntry(QPainter& p) {
  // Without antialiasing a one-pixel pen fills whole pixels. Smoothed diagonals would have partly
  // transparent pixels, which flattening turns either fully opaque or clear. The 39 wide rectangle
  // plus its pen covers pixels 0 to 39, the full cell.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor(40, 80, 230), 1));
  p.drawRect(0, 0, 39, 39);
  p.drawLine(0, 0, 39, 39);
  p.drawLine(39, 0, 0, 39);
}

void GrassFoot(QPainter& p, double y) {
  p.setBrush(Shade(LeafGreen, -0.2));
  p.drawEllipse(QPointF(20, y), 18.0, 5.0);
  for (double x : {4.0, 9.0, 31.0, 36.0, 14.0, 26.0}) {
    for (double l : {-1.0, 0.0, 1.0}) {
      p.setPen(Line(l == 0 ? Shade(LeafGreen, 0.25) : LeafGreen, 1.2));
      p.drawLine(QPointF(x, y + 3), QPointF(x + l * 2.2, y - 4 + std::abs(l)));
    }
  }
  p.setPen(Qt::NoPen);
}

void Boulder(QPainter& p) {
  GrassFoot(p, 33);
  QPolygonF shape;
  for (int i = 0; i < 64; ++i) {
    const double a = i * 2 * Pi / 64;
    // Two sine waves roughen the circle. Their factors 3 and 7 are whole numbers, so the outline
    // meets itself after a full turn; a fraction would leave a step at the start. The radius stays
    // between 12.9 and 17.1, and the y factor of 0.92 flattens the stone a little.
    const double r = 15.0 + 1.3 * std::sin(3 * a + 1) + 0.8 * std::sin(7 * a);
    shape << QPointF(20 + std::cos(a) * r, 19 + std::sin(a) * r * 0.92);
  }
  p.setBrush(Ball(QPointF(20, 19), 15, RockGrey));
  p.drawPolygon(shape);
  CrackLine(p, QPolygonF({QPointF(24, 8), QPointF(22, 13), QPointF(25, 17)}), RockGrey);
  CrackLine(p, QPolygonF({QPointF(10, 24), QPointF(15, 26), QPointF(16, 30)}), RockGrey);
  // Strokes only from here on, and the grass of GrassFoot lies behind the boulder, so these blades
  // need their own pass.
  p.setPen(Qt::NoPen);
  // Blades in front of the foot.
  for (double x : {7.0, 12.0, 29.0, 33.0}) {
    p.setPen(Line(Shade(LeafGreen, 0.2), 1.2));
    p.drawLine(QPointF(x, 37), QPointF(x - 1.5, 31));
    p.drawLine(QPointF(x + 1, 37), QPointF(x + 2.5, 32));
  }
}

void CrackedStone(QPainter& p) {
  StoneBlock(p, RockGrey);
  CrackLine(p,
            QPolygonF({QPointF(8, 4), QPointF(12, 11), QPointF(10, 16), QPointF(17, 22),
                       QPointF(16, 28)}),
            RockGrey);
  CrackLine(p, QPolygonF({QPointF(36, 20), QPointF(30, 23), QPointF(28, 30), QPointF(24, 36)}),
            RockGrey);
  // Starts at (17, 22), a corner of the first crack, so it reads as a branch. Moving that corner
  // means moving this point too.
  CrackLine(p, QPolygonF({QPointF(17, 22), QPointF(23, 21)}), RockGrey);
}

void MachinePanel(QPainter& p) {
  StoneBlock(p, SteelGrey);
  // Vent slots.
  for (int i = 0; i < 4; ++i) {
    // The slots sit 4.5 apart, at y 8, 12.5, 17 and 21.5. The light strip directly under each dark
    // slot is its lower edge catching light, which makes the slot look cut in.
    p.setBrush(Shade(SteelGrey, -0.6));
    p.drawRoundedRect(QRectF(8, 8 + i * 4.5, 15, 2.2), 1, 1);
    p.setBrush(Shade(SteelGrey, 0.3));
    p.drawRect(QRectF(9, 10.2 + i * 4.5, 14, 0.8));
  }
  // A gauge and two lamps.
  p.setBrush(Shade(SteelGrey, -0.5));
  p.drawEllipse(QPointF(29.5, 12.5), 5.0, 5.0);
  p.setBrush(QColor(235, 235, 225));
  p.drawEllipse(QPointF(29.5, 12.5), 3.8, 3.8);
  p.setPen(Line(QColor(200, 40, 30), 1.1));
  p.drawLine(QPointF(29.5, 12.5), QPointF(32, 10.5));
  // Drops the red needle pen, which would otherwise outline the lamps and the plate below.
  p.setPen(Qt::NoPen);
  p.setBrush(Ball(QPointF(12, 30), 2.6, QColor(60, 210, 70)));
  p.drawEllipse(QPointF(12, 30), 2.6, 2.6);
  p.setBrush(Ball(QPointF(20, 30), 2.6, QColor(230, 60, 40)));
  p.drawEllipse(QPointF(20, 30), 2.6, 2.6);
  p.setBrush(Shade(SteelGrey, -0.3));
  p.drawRect(QRectF(26, 24, 8, 10));
  p.setBrush(Shade(SteelGrey, 0.2));
  p.drawRect(QRectF(27, 25, 6, 2));
  for (QPointF c : {QPointF(5, 5), QPointF(35, 5), QPointF(5, 35), QPointF(35, 35)})
    Rivet(p, c, 1.2);
}

void Barrel(QPainter& p) {
  const QColor wood(160, 100, 50);
  QPainterPath body;
  body.moveTo(11, 6);
  // The control points at x 4 pull the side outwards, but the curve itself only reaches 5.75 at
  // half height, since (11 + 3*4 + 3*4 + 11) / 8 = 5.75. The right side mirrors it at 34.25, so
  // the shading range of 5 to 35 just encloses the body.
  body.cubicTo(4, 14, 4, 26, 11, 35);
  body.lineTo(29, 35);
  body.cubicTo(36, 26, 36, 14, 29, 6);
  body.closeSubpath();
  p.setBrush(Cylinder(5, 35, wood));
  p.drawPath(body);
  p.setPen(Line(Shade(wood, -0.45), 0.8));
  for (double x : {14.5, 20.0, 25.5}) p.drawLine(QPointF(x, 6.5), QPointF(x, 34.5));
  // Iron hoops follow the bulge.
  for (auto [y, inset] : {std::pair{11.0, 7.6}, {29.0, 7.6}}) {
    // The inset of 7.6 is about where the curved side lies at y 11 and again at y 29, so both
    // hoops end on the wood. A hoop at another height, or a changed curve, needs a new inset.
    p.setPen(Line(QColor(55, 55, 62), 2.4));
    p.drawLine(QPointF(inset, y), QPointF(40 - inset, y));
    p.setPen(Line(QColor(130, 130, 140), 0.8));
    p.drawLine(QPointF(inset + 1, y - 0.6), QPointF(40 - inset - 2, y - 0.6));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Shade(wood, -0.3));
  // Half as wide as the body's top edge from 11 to 29, so the lid meets both corners and hides the
  // upper ends of the hull line.
  p.drawEllipse(QPointF(20, 6), 9.0, 2.6);
  p.setBrush(Shade(wood, 0.15));
  p.drawEllipse(QPointF(20, 6), 7.4, 1.8);
}

void HayBale(QPainter& p) {
  const QColor hay(226, 190, 88);
  QLinearGradient g(0, 7, 0, 36);
  g.setColorAt(0, Shade(hay, 0.25));
  g.setColorAt(1, Shade(hay, -0.3));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(3, 7, 34, 29), 5, 5);
  for (int i = 0; i < 40; ++i) {
    // One hash per straw is cut into fields: x from 5 to 34, y from 9 to 33, light or dark, and
    // length 3 to 5. The slope is -1, 0 or 1; subtracting 1.0 makes that step floating point,
    // where an unsigned 1 would wrap at zero.
    const std::uint32_t h = Hash(i, 0, 208);
    const QPointF a(5 + h % 30, 9 + (h >> 8) % 25);
    p.setPen(Line((h >> 16) % 2 ? Shade(hay, 0.4) : Shade(hay, -0.35), 0.8));
    p.drawLine(a, a + QPointF(3.0 + (h >> 20) % 3, ((h >> 24) % 3) - 1.0));
  }
  p.setPen(Qt::NoPen);
  // The two bands come after the straws so that no straw crosses them.
  for (double x : {12.0, 27.0}) {
    p.setBrush(QColor(150, 60, 40));
    p.drawRect(QRectF(x, 7.5, 2.2, 28));
  }
}

void IceBlock(QPainter& p) {
  const QColor ice(160, 215, 245);
  Bevel(p, QRectF(2, 2, 36, 36), ice, 3);
  QLinearGradient g(5, 5, 35, 35);
  g.setColorAt(0, Shade(ice, 0.35));
  g.setColorAt(1, Shade(ice, -0.12));
  p.setBrush(g);
  // Covers exactly the face inside the bevel, since 2 plus the 3 pixel rim is 5. A larger
  // rectangle would paint over the lit and shaded edges.
  p.drawRect(QRectF(5, 5, 30, 30));
  p.setBrush(QColor(240, 250, 255));
  // The two glints are parallel diagonal bands. The corners of the first have x + y equal to 24 or
  // 28, those of the second 32 or 33.5; keeping the sums in pairs keeps the edges parallel.
  p.drawPolygon(QPolygonF({QPointF(7, 17), QPointF(17, 7), QPointF(21, 7), QPointF(7, 21)}));
  p.drawPolygon(QPolygonF({QPointF(7, 25), QPointF(25, 7), QPointF(26.5, 7), QPointF(7, 26.5)}));
  p.setPen(Line(QColor(225, 245, 255), 0.9));
  p.drawPolyline(QPolygonF({QPointF(33, 22), QPointF(28, 26), QPointF(29, 31), QPointF(24, 34)}));
}

void BrickPile(QPainter& p) {
  const QColor clay(185, 75, 50);
  // Listed from the bottom up, so higher bricks draw their outline over the row beneath. Rows are
  // 8 high and the middle one starts at x 8 to break the joints. The last, smaller brick spans y
  // 22 to 28 and rests on the right end of the bottom row.
  const QRectF bricks[] = {{3, 28, 12, 8},  {15, 28, 12, 8}, {27, 28, 11, 8}, {8, 20, 12, 8},
                           {20, 20, 12, 8}, {14, 12, 12, 8}, {27, 22, 9, 6}};
  int i = 0;
  for (const QRectF& r : bricks) {
    p.setPen(Line(Shade(clay, -0.6), 0.8));
    // The running index gives each brick its own tint, at most 0.15 lighter or darker than the
    // clay.
    p.setBrush(Shade(clay, Noise(i++, 0, 210) * 0.15));
    p.drawRect(r);
    p.setPen(Line(Shade(clay, 0.35), 0.8));
    p.drawLine(r.topLeft() + QPointF(1, 1), r.topRight() + QPointF(-1, 1));
  }
  p.setPen(Qt::NoPen);
}

void ClayPot(QPainter& p) {
  const QColor terra(205, 105, 55);
  p.setBrush(Ball(QPointF(20, 25), 13, terra));
  p.drawEllipse(QPointF(20, 25), 13.0, 11.5);
  p.setBrush(Cylinder(13, 27, terra));
  // The neck reaches down to y 16 while the belly begins at 13.5; the overlap keeps a gap from
  // opening where the round belly falls away.
  p.drawRect(QRectF(14, 8, 12, 8));
  p.setBrush(Shade(terra, -0.2));
  p.drawEllipse(QPointF(20, 7.5), 8.0, 2.5);
  p.setBrush(QColor(70, 35, 20));
  p.drawEllipse(QPointF(20, 7.5), 5.5, 1.5);
  p.setPen(Line(QColor(240, 200, 120), 1.4));
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 200
  // over 140 degrees is the lower part of the ellipse, so the painted band sags in the middle as
  // on a round pot.
  p.drawArc(QRectF(8, 18, 24, 8), 200 * 16, 140 * 16);
  p.setPen(Line(Shade(terra, -0.5), 1.0));
  p.drawArc(QRectF(7.5, 22, 25, 8), 200 * 16, 140 * 16);
}

void Hedge(QPainter& p) {
  struct Clump {
    double X, Y, R;
  };
  const Clump clumps[] = {{11, 26, 9}, {29, 26, 9}, {20, 28, 10}, {13, 15, 8},
                          {27, 15, 8}, {20, 11, 8}, {20, 20, 9}};
  // All dark discs are laid down before any lit ball. In a single pass the dark disc of a later
  // clump would cover neighbours that are already lit. The balls are 1.2 smaller, which leaves
  // dark seams at the outer edge.
  for (const Clump& c : clumps) {
    p.setBrush(Shade(LeafGreen, -0.35));
    p.drawEllipse(QPointF(c.X, c.Y), c.R, c.R);
  }
  for (const Clump& c : clumps) {
    p.setBrush(Ball(QPointF(c.X, c.Y), c.R, LeafGreen));
    p.drawEllipse(QPointF(c.X - 0.4, c.Y - 0.4), c.R - 1.2, c.R - 1.2);
  }
  for (int i = 0; i < 28; ++i) {
    // Different bits of one hash place the leaf and choose its tint; x runs from 6 to 33 and y
    // from 6 to 34.
    const std::uint32_t h = Hash(i, 0, 212);
    p.setBrush((h >> 12) % 2 ? Shade(LeafGreen, 0.35) : Shade(LeafGreen, -0.4));
    p.drawEllipse(QPointF(6 + h % 28, 6 + (h >> 6) % 29), 1.0, 0.8);
  }
}

// The gradient follows the bag's own top and bottom, so each bag looks round wherever it lies. The
// pen is used for the outline and the two end creases, then cleared for the next caller.
void Sandbag(QPainter& p, const QRectF& r) {
  const QColor sack(200, 176, 120);
  QLinearGradient g(0, r.top(), 0, r.bottom());
  g.setColorAt(0, Shade(sack, 0.3));
  g.setColorAt(1, Shade(sack, -0.35));
  p.setPen(Line(Shade(sack, -0.55), 0.8));
  p.setBrush(g);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2.2);
  p.drawLine(QPointF(r.left() + 3, r.center().y()), QPointF(r.left() + 5, r.center().y() - 1));
  p.drawLine(QPointF(r.right() - 3, r.center().y()), QPointF(r.right() - 5, r.center().y() - 1));
  p.setPen(Qt::NoPen);
}

// Stacked from the ground up with one pixel of overlap between rows: the bottom row starts at 26
// and the middle one ends at 27. Upper bags must come later to lie on the lower ones.
void Sandbags(QPainter& p) {
  Sandbag(p, QRectF(2, 26, 18, 11));
  Sandbag(p, QRectF(20, 26, 18, 11));
  Sandbag(p, QRectF(10, 16, 20, 11));
  Sandbag(p, QRectF(5, 6, 17, 11));
  Sandbag(p, QRectF(20, 7, 15, 10));
}

void MossyStone(QPainter& p) {
  StoneBlock(p, Shade(RockGrey, -0.05));
  CrackLine(p, QPolygonF({QPointF(25, 22), QPointF(29, 28), QPointF(27, 34)}), RockGrey);
  QPainterPath moss;
  moss.moveTo(1, 1);
  moss.lineTo(39, 1);
  moss.lineTo(39, 9);
  // The lower edge runs from right to left as a chain of curves, each starting where the previous
  // one ended. Control points further down make longer drips, as at x 24 to 28. The dark crack pen
  // is still set and draws the edge of the moss.
  moss.cubicTo(35, 13, 33, 8, 30, 12);
  moss.cubicTo(28, 16, 25, 17, 24, 12);
  moss.cubicTo(21, 9, 17, 14, 14, 12);
  moss.cubicTo(12, 19, 8, 18, 8, 13);
  moss.cubicTo(6, 10, 3, 13, 1, 11);
  moss.closeSubpath();
  QLinearGradient g(0, 1, 0, 16);
  g.setColorAt(0, Shade(LeafGreen, 0.25));
  g.setColorAt(1, Shade(LeafGreen, -0.25));
  p.setBrush(g);
  p.drawPath(moss);
}

// The bark is the 1.6 wide ring left uncovered by the pale disc. The growth rings scale with r but
// the bark does not, so r has to stay well above 1.6.
void LogEnd(QPainter& p, QPointF c, double r) {
  p.setBrush(QColor(100, 65, 35));
  p.drawEllipse(c, r, r);
  p.setBrush(QColor(222, 184, 128));
  p.drawEllipse(c, r - 1.6, r - 1.6);
  p.setBrush(Qt::NoBrush);
  p.setPen(Line(QColor(175, 130, 80), 0.7));
  p.drawEllipse(c, r * 0.55, r * 0.55);
  p.drawEllipse(c, r * 0.25, r * 0.25);
  p.setPen(Qt::NoPen);
}

void LogPile(QPainter& p) {
  // Logs are 12.4 across and stand 12 apart, so neighbours just touch. The next row is shifted by
  // 6 and raised by 10.5, which puts its centres about 12.1 from the two logs below, the same
  // close fit.
  for (double x : {8.0, 20.0, 32.0}) LogEnd(p, QPointF(x, 31), 6.2);
  for (double x : {14.0, 26.0}) LogEnd(p, QPointF(x, 20.5), 6.2);
  LogEnd(p, QPointF(20, 10), 6.2);
}

void Crystals(QPainter& p) {
  const QColor gem(170, 90, 220);
  p.setBrush(Ball(QPointF(20, 33), 14, RockGrey));
  p.drawEllipse(QPointF(20, 33), 15.0, 5.0);
  struct Prism {
    double X, W, Top, Bottom, Tilt;
  };
  // The middle prism is listed last and is the tallest, so it stands in front of the two leaning
  // ones.
  const Prism prisms[] = {{12, 7, 12, 33, -3}, {28, 7, 14, 33, 3}, {20, 9, 4, 34, 0}};
  for (const Prism& s : prisms) {
    const QPointF tip(s.X + s.Tilt, s.Top);
    // The shoulders lie 6 below the tip and the front edge begins 7 below it; the tilt moves only
    // the tip. For the first prism that gives tip (9, 12), shoulders (8.5, 18) and (15.5, 18) and
    // front edge (12, 19). The light left and dark right faces share that edge.
    const QPointF l(s.X - s.W / 2, s.Top + 6), r(s.X + s.W / 2, s.Top + 6);
    const QPointF lb(s.X - s.W / 2, s.Bottom), rb(s.X + s.W / 2, s.Bottom), mid(s.X, s.Top + 7);
    p.setBrush(Shade(gem, 0.3));
    p.drawPolygon(QPolygonF({tip, l, lb, QPointF(s.X, s.Bottom), mid}));
    p.setBrush(Shade(gem, -0.3));
    p.drawPolygon(QPolygonF({tip, mid, QPointF(s.X, s.Bottom), rb, r}));
    p.setBrush(QColor(245, 225, 255));
    p.drawPolygon(QPolygonF({tip, l + QPointF(1, 0), l + QPointF(1.6, 1.5)}));
  }
}

void Cardboard(QPainter& p) {
  const QColor card(196, 150, 95);
  // Front face and a top face seen a little from above.
  p.setBrush(card);
  // The box is this front face with its back edge shifted by 4 right and 5 up. Corner (33, 13)
  // becomes (37, 8) in both the side and top faces, and the tape on the lid follows the same
  // slant, so the shift has to change everywhere together.
  p.drawRect(QRectF(3, 13, 30, 24));
  p.setBrush(Shade(card, -0.3));
  p.drawPolygon(QPolygonF({QPointF(33, 13), QPointF(37, 8), QPointF(37, 32), QPointF(33, 37)}));
  p.setBrush(Shade(card, 0.25));
  p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(7, 8), QPointF(37, 8), QPointF(33, 13)}));
  p.setBrush(QColor(215, 200, 160));
  p.drawPolygon(QPolygonF({QPointF(16, 13), QPointF(20, 8), QPointF(24, 8), QPointF(20, 13)}));
  p.drawRect(QRectF(16, 13, 4, 8));
  p.setPen(Line(Shade(card, -0.5), 1.0));
  p.drawLine(QPointF(7, 31), QPointF(12, 31));
  p.drawLine(QPointF(7, 28), QPointF(10, 28));
  p.setPen(Qt::NoPen);
}

// --- Row 3: indestructible blocks ---

// The wall of every map: darker than any floor, so a maze of grey floors still reads.
const QColor WallSteel(64, 70, 84);

void MetalPlate(QPainter& p) {
  Bevel(p, QRectF(1, 1, 38, 38), WallSteel, 2.5);
  QLinearGradient sheen(4, 4, 36, 36);
  sheen.setColorAt(0, Shade(WallSteel, 0.08));
  // The drop from light to dark between 0.45 and 0.55 is what makes a diagonal streak of reflected
  // light; stops further apart would blur it into a plain fade.
  sheen.setColorAt(0.45, Shade(WallSteel, 0.2));
  sheen.setColorAt(0.55, Shade(WallSteel, -0.05));
  sheen.setColorAt(1, Shade(WallSteel, -0.2));
  p.setBrush(sheen);
  // Starts 2.5 inside the plate, the width of the bevel, so the lit and shaded rims stay visible.
  p.drawRect(QRectF(3.5, 3.5, 33, 33));
  for (QPointF c : {QPointF(6.5, 6.5), QPointF(33.5, 6.5), QPointF(6.5, 33.5), QPointF(33.5, 33.5)})
    Rivet(p, c, 2.0);
}

void Stump(QPainter& p) {
  const QColor bark(112, 74, 44);
  QPainterPath trunk;
  trunk.moveTo(8, 15);
  trunk.lineTo(8, 31);
  trunk.cubicTo(6, 34, 3, 35, 2, 37);
  trunk.lineTo(38, 37);
  trunk.cubicTo(37, 35, 34, 34, 32, 31);
  trunk.lineTo(32, 15);
  trunk.closeSubpath();
  p.setBrush(Cylinder(2, 38, bark));
  p.drawPath(trunk);
  p.setPen(Line(Shade(bark, -0.5), 0.9));
  // The remainders stagger the bark lines without a random source: for x 12, 17, 23 and 28 the
  // tops are at 19, 21, 21 and 20 and the bottoms at 31, 32, 34 and 31.
  for (double x : {12.0, 17.0, 23.0, 28.0})
    p.drawLine(QPointF(x, 19 + std::fmod(x, 3)), QPointF(x + 0.5, 31 + std::fmod(x, 4)));
  p.setPen(Qt::NoPen);
  p.setBrush(Shade(bark, -0.2));
  // The cut face has a half width of 12 to match the trunk from 8 to 32, and comes after it to
  // hide its straight upper edge.
  p.drawEllipse(QPointF(20, 15), 12.0, 5.5);
  p.setBrush(QColor(220, 180, 122));
  p.drawEllipse(QPointF(20, 14.6), 10.6, 4.4);
  p.setBrush(Qt::NoBrush);
  p.setPen(Line(QColor(170, 125, 75), 0.7));
  p.drawEllipse(QPointF(20, 14.6), 7.0, 2.8);
  p.drawEllipse(QPointF(20, 14.6), 3.6, 1.4);
  p.setPen(Qt::NoPen);
}

void Drum(QPainter& p) {
  const QColor white(236, 236, 232);
  p.setBrush(Cylinder(7, 33, white));
  p.drawRect(QRectF(7, 7, 26, 28));
  // Rounds off the base with the same brush as the side. The gradient is placed in cell
  // coordinates, not per shape, so the shading runs on without a seam.
  p.drawEllipse(QPointF(20, 35), 13.0, 3.0);
  for (double y : {14.0, 27.0}) {
    p.setBrush(Shade(white, -0.3));
    p.drawRect(QRectF(7, y, 26, 2));
  }
  p.setBrush(QColor(200, 50, 40));
  p.drawRect(QRectF(7, 19, 26, 4));
  p.setBrush(Shade(white, -0.25));
  p.drawEllipse(QPointF(20, 7), 13.0, 3.5);
  p.setBrush(Shade(white, 0.1));
  p.drawEllipse(QPointF(20, 7), 11.0, 2.5);
  p.setBrush(Shade(white, -0.4));
  p.drawEllipse(QPointF(25, 7), 2.0, 0.9);
}

void BombFace(QPainter& p) {
  // A name plate below, the bomb in front of its top edge.
  const QColor brass(205, 165, 70);
  p.setBrush(Shade(brass, -0.5));
  p.drawRoundedRect(QRectF(7, 29, 26, 9), 2, 2);
  p.setBrush(QLinearGradient(0, 29, 0, 38));
  QLinearGradient plate(0, 30, 0, 37);
  plate.setColorAt(0, Shade(brass, 0.35));
  plate.setColorAt(1, Shade(brass, -0.2));
  p.setBrush(plate);
  p.drawRoundedRect(QRectF(8, 30, 24, 7), 1.5, 1.5);
  p.setPen(Line(Shade(brass, -0.55), 0.9));
  p.drawLine(QPointF(12, 33.5), QPointF(28, 33.5));
  p.setPen(Qt::NoPen);
  // A spark of -1 asks for an unlit fuse. The face is drawn afterwards, as the bomb would cover
  // it, and the bomb's lowest point, 17 + 12, meets the plate's top at y 29.
  PaintBomb(p, QPointF(19, 17), 12, -1);
  // Eyes and a grin.
  for (double x : {14.5, 22.5}) {
    p.setBrush(QColor(245, 245, 240));
    p.drawEllipse(QPointF(x, 16), 2.6, 3.2);
    p.setBrush(QColor(15, 15, 20));
    // Pupils sit a little right of and below the centre of the eyes, so the face looks to that
    // side.
    p.drawEllipse(QPointF(x + 0.8, 16.8), 1.2, 1.6);
  }
  p.setPen(Line(QColor(240, 240, 235), 1.3));
  p.drawArc(QRectF(13, 17, 12, 7), 200 * 16, 140 * 16);
  p.setPen(Qt::NoPen);
}

// One painter serves two cells: the plain chest among the indestructible blocks and, with ore set,
// a building stage with gold specks.
void Chest(QPainter& p, bool ore) {
  const QColor grey(128, 128, 136);
  p.setBrush(Shade(grey, -0.15));
  p.drawRect(QRectF(4, 17, 32, 19));
  QLinearGradient lid(0, 7, 0, 17);
  lid.setColorAt(0, Shade(grey, 0.35));
  lid.setColorAt(1, grey);
  p.setBrush(lid);
  p.drawRoundedRect(QRectF(4, 7, 32, 11), 5, 5);
  // Squares off the lower part of the lid, whose rounded rectangle would otherwise leave notches
  // at both sides. The dark strip that follows hides the seam between lid and body at y 17.
  p.drawRect(QRectF(4, 13, 32, 4));
  p.setBrush(Shade(grey, -0.55));
  p.drawRect(QRectF(4, 17, 32, 1.6));
  for (double x : {8.0, 29.0}) {
    p.setBrush(Shade(grey, -0.45));
    p.drawRect(QRectF(x, 7.5, 3, 28.5));
    p.setBrush(Shade(grey, 0.2));
    p.drawRect(QRectF(x, 7.5, 1, 28.5));
  }
  p.setBrush(QColor(70, 70, 78));
  p.drawRoundedRect(QRectF(17, 15, 6, 8), 1, 1);
  p.setBrush(QColor(20, 20, 24));
  p.drawEllipse(QPointF(20, 18.5), 1.1, 1.1);
  p.drawRect(QRectF(19.5, 18.5, 1, 2.5));
  if (ore)
    for (QPointF c : {QPointF(14, 27), QPointF(25, 29), QPointF(19, 31.5), QPointF(33, 25)}) {
      p.setBrush(QColor(150, 110, 20));
      // A darker, larger speck shifted by 0.4 goes under each bright one and lifts it off the
      // grey.
      p.drawEllipse(c + QPointF(0.4, 0.4), 1.8, 1.4);
      p.setBrush(QColor(250, 210, 70));
      p.drawEllipse(c, 1.5, 1.1);
    }
}

void Pillar(QPainter& p) {
  const QColor stone(176, 172, 162);
  p.setBrush(Cylinder(6, 34, stone));
  p.drawRect(QRectF(5, 31, 30, 7));
  p.setBrush(Cylinder(11, 29, stone));
  p.drawRect(QRectF(11, 9, 18, 22));
  p.setPen(Line(Shade(stone, -0.4), 0.9));
  for (double x : {15.0, 20.0, 25.0}) p.drawLine(QPointF(x, 10), QPointF(x, 30));
  // The flutes needed a pen; without this the capital would get a dark outline that the base does
  // not have.
  p.setPen(Qt::NoPen);
  p.setBrush(Cylinder(6, 34, stone));
  p.drawRect(QRectF(6, 3, 28, 6));
  p.setBrush(Shade(stone, 0.3));
  p.drawRect(QRectF(6, 3, 28, 1.2));
}

void Pipe(QPainter& p) {
  const QColor metal(110, 140, 130);
  QLinearGradient g(0, 11, 0, 29);
  g.setColorAt(0, Shade(metal, -0.1));
  g.setColorAt(0.25, Shade(metal, 0.4));
  g.setColorAt(0.6, metal);
  g.setColorAt(1, Shade(metal, -0.5));
  p.setBrush(g);
  // Runs from edge to edge of the cell, so pipes side by side continue each other. The gradient is
  // vertical here because the pipe lies on its side.
  p.drawRect(QRectF(0, 12, 40, 16));
  for (double x : {4.0, 30.0}) {
    QLinearGradient f(0, 8, 0, 32);
    f.setColorAt(0, Shade(metal, 0.3));
    f.setColorAt(1, Shade(metal, -0.55));
    p.setBrush(f);
    p.drawRect(QRectF(x, 8, 6, 24));
    p.setBrush(Shade(metal, -0.6));
    p.drawRect(QRectF(x + 5.2, 8, 0.8, 24));
    Rivet(p, QPointF(x + 3, 11), 1.1);
    Rivet(p, QPointF(x + 3, 29), 1.1);
  }
}

void Water(QPainter& p) {
  const QColor deep(40, 100, 175);
  QLinearGradient g(0, 0, 0, 40);
  g.setColorAt(0, Shade(deep, 0.15));
  g.setColorAt(1, Shade(deep, -0.2));
  p.setBrush(g);
  p.drawRect(QRectF(0, 0, 40, 40));
  // Ripples repeat every 40 pixels so neighbouring water cells join.
  for (int row = 0; row < 5; ++row) {
    const double y = 4 + row * 8;
    QPainterPath wave;
    for (int x = 0; x <= 40; ++x) {
      // A wave is 20 pixels long, so exactly two fit and the height at x 0 equals that at x 40.
      // Any other length has to divide 40 as well. The row term only shifts the phase, so the five
      // ripples don't line up.
      const QPointF pt(x, y + 1.5 * std::sin(x * 2 * Pi / 20 + row * 1.7));
      if (x == 0)
        wave.moveTo(pt);
      else
        wave.lineTo(pt);
    }
    // strokePath takes its own pen and leaves the painter's pen alone, so nothing has to be reset.
    // The darker copy 1.2 below gives each ripple a shaded underside.
    p.strokePath(wave, Line(Shade(deep, 0.35), 1.1));
    p.strokePath(wave.translated(0, 1.2), Line(Shade(deep, -0.25), 0.8));
  }
}

void Statue(QPainter& p) {
  // A stone bomber's head on a plinth: the visor carved, not glass.
  const QColor stone(168, 166, 160);
  p.setBrush(Cylinder(6, 34, stone));
  p.drawRect(QRectF(6, 29, 28, 9));
  p.setBrush(Shade(stone, 0.3));
  p.drawRect(QRectF(6, 29, 28, 1.3));
  p.setBrush(Cylinder(12, 28, stone));
  p.drawRect(QRectF(12, 23, 16, 6));
  p.setBrush(Ball(QPointF(20, 14), 10.5, stone));
  p.drawEllipse(QPointF(20, 14), 10.5, 10.0);
  const QRectF visor(12.5, 11, 15, 8.5);
  p.setBrush(Shade(stone, -0.45));
  p.drawRoundedRect(visor, 3.2, 3.2);
  p.setBrush(Shade(stone, -0.2));
  // Only the left and top edges move in, so the darker recess shows along those two sides. With
  // light from the top left that is where a carved hollow lies in shadow.
  p.drawRoundedRect(visor.adjusted(1.2, 1.2, 0, 0), 2.8, 2.8);
}

void Basalt(QPainter& p) {
  const QColor dark(78, 76, 84);
  const QPolygonF shape({QPointF(4, 37), QPointF(2, 24), QPointF(7, 11), QPointF(16, 3),
                         QPointF(27, 5), QPointF(35, 13), QPointF(38, 27), QPointF(35, 37)});
  // This darkest shade stays visible where no facet covers it, along the right and the bottom. The
  // facets reuse corners of this outline and of each other, such as (13, 18) and (22, 9); shifting
  // one corner in a single facet would open a gap.
  p.setBrush(Shade(dark, -0.3));
  p.drawPolygon(shape);
  // Facets lit from the top left.
  p.setBrush(Shade(dark, 0.35));
  p.drawPolygon(QPolygonF({QPointF(7, 11), QPointF(16, 3), QPointF(22, 9), QPointF(13, 18)}));
  p.setBrush(Shade(dark, 0.15));
  p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(27, 5), QPointF(29, 14), QPointF(22, 9)}));
  p.setBrush(dark);
  p.drawPolygon(QPolygonF(
      {QPointF(2, 24), QPointF(7, 11), QPointF(13, 18), QPointF(10, 30), QPointF(4, 37)}));
  p.setBrush(Shade(dark, -0.1));
  p.drawPolygon(QPolygonF(
      {QPointF(13, 18), QPointF(22, 9), QPointF(29, 14), QPointF(26, 27), QPointF(10, 30)}));
}

void Pine(QPainter& p) {
  const QColor needles(40, 110, 55);
  p.setBrush(QColor(100, 65, 35));
  p.drawRect(QRectF(17.5, 30, 5, 8));
  for (int i = 0; i < 3; ++i) {
    // Each tier starts 8 lower and is 4.5 wider per side than the one above: the first spans y 2
    // to 18 with half width 8, the last 18 to 32 with half width 17. Later tiers lie over earlier
    // ones.
    const double top = 2 + i * 8, bottom = 18 + i * 7, half = 8 + i * 4.5;
    p.setBrush(Shade(needles, -0.3));
    p.drawPolygon(
        QPolygonF({QPointF(20, top), QPointF(20 + half, bottom), QPointF(20 - half, bottom)}));
    p.setBrush(Shade(needles, 0.15));
    // Lights the left half only and stops just short of the lower edge, where the dark tier
    // beneath remains as a shadow.
    p.drawPolygon(QPolygonF(
        {QPointF(20, top), QPointF(20, bottom - 1), QPointF(20 - half + 1, bottom - 0.5)}));
  }
}

void SteelCage(QPainter& p) {
  const QColor steel(95, 100, 112);
  p.setBrush(QColor(40, 42, 50));
  p.drawRect(QRectF(1, 1, 38, 38));
  // The crossed bars come before the frame, which then covers their round ends.
  p.setPen(Line(Shade(steel, 0.1), 4));
  p.drawLine(QPointF(5, 5), QPointF(35, 35));
  p.drawLine(QPointF(35, 5), QPointF(5, 35));
  p.setPen(Line(Shade(steel, 0.45), 1));
  p.drawLine(QPointF(4, 6), QPointF(34, 36));
  p.drawLine(QPointF(34, 4), QPointF(4, 34));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::NoBrush);
  QPainterPath frame;
  // With the default odd-even filling the second rectangle cuts a hole out of the first, leaving a
  // frame 5 wide. The crossed bars show through from 6 to 34.
  frame.addRect(QRectF(1, 1, 38, 38));
  frame.addRect(QRectF(6, 6, 28, 28));
  p.setBrush(steel);
  p.drawPath(frame);
  p.setBrush(Shade(steel, 0.35));
  p.drawRect(QRectF(1, 1, 38, 1.5));
  p.drawRect(QRectF(1, 1, 1.5, 38));
  for (QPointF c : {QPointF(3.5, 3.5), QPointF(36.5, 3.5), QPointF(3.5, 36.5), QPointF(36.5, 36.5)})
    Rivet(p, c, 1.2);
}

void Battlement(QPainter& p) {
  const QColor stone(150, 140, 125);
  QPainterPath wall;
  wall.addRect(QRectF(1, 10, 38, 29));
  wall.addRect(QRectF(1, 2, 9, 9));
  wall.addRect(QRectF(15.5, 2, 9, 9));
  wall.addRect(QRectF(30, 2, 9, 9));
  p.setBrush(Shade(stone, -0.45));
  // The merlons reach one pixel into the wall, from y 10 to 11. simplified joins them into one
  // outline; under odd-even filling those overlaps would become holes.
  p.drawPath(wall.simplified());
  p.setRenderHint(QPainter::Antialiasing, false);
  // Stones are one pixel apart in both directions, for example 2 to 13 and then 14 to 26, and the
  // dark wall behind shows through as mortar. Antialiasing is off so these joints and the
  // one-pixel bevels stay sharp, and is switched back on afterwards.
  const QRectF blocks[] = {{2, 3, 7, 7},    {16, 3, 8, 7},   {31, 3, 7, 7},  {2, 11, 11, 8},
                           {14, 11, 12, 8}, {27, 11, 11, 8}, {2, 20, 6, 8},  {9, 20, 12, 8},
                           {22, 20, 11, 8}, {34, 20, 4, 8},  {2, 29, 11, 9}, {14, 29, 12, 9},
                           {27, 29, 11, 9}};
  int i = 0;
  for (const QRectF& r : blocks) Bevel(p, r, Shade(stone, Noise(i++, 3, 214) * 0.12), 1);
  p.setRenderHint(QPainter::Antialiasing, true);
}

void Anvil(QPainter& p) {
  const QColor iron(70, 72, 82);
  const QColor wood(150, 100, 55);
  p.setBrush(Cylinder(9, 31, wood));
  p.drawRect(QRectF(10, 26, 20, 12));
  p.setBrush(Shade(wood, 0.2));
  p.drawEllipse(QPointF(20, 26), 10.0, 2.2);
  QPainterPath body;
  body.moveTo(2, 10);
  body.lineTo(30, 10);
  body.lineTo(38, 8);
  body.lineTo(36, 15);
  body.lineTo(28, 17);
  body.lineTo(26, 21);
  body.lineTo(31, 25);
  body.lineTo(9, 25);
  body.lineTo(14, 21);
  body.lineTo(12, 17);
  // The only curved piece is the underside of the horn, which also brings the path back to its
  // start at (2, 10). The foot at y 25 overlaps the top of the wooden block, so the anvil appears
  // to stand on it.
  body.cubicTo(7, 17, 3, 14, 2, 10);
  p.setBrush(iron);
  p.drawPath(body);
  p.setBrush(Shade(iron, 0.45));
  p.drawRect(QRectF(5, 10, 25, 2));
  p.setBrush(Shade(iron, -0.35));
  p.drawRect(QRectF(9, 23, 22, 2));
}

void Well(QPainter& p) {
  const QColor stone(160, 156, 150);
  p.setBrush(Shade(stone, -0.4));
  p.drawEllipse(QPointF(20, 21), 17.5, 17.5);
  // Ring of stones.
  for (int i = 0; i < 10; ++i) {
    const double a = i * 2 * Pi / 10;
    // Ten stones stand 36 degrees apart on a circle of radius 13.5, which puts centres about 8.3
    // apart. With a radius of 4.6 they overlap and close the ring; fewer or smaller stones would
    // show gaps.
    const QPointF c(20 + std::cos(a) * 13.5, 21 + std::sin(a) * 13.5);
    p.setBrush(Ball(c, 4.6, Shade(stone, Noise(i, 4, 215) * 0.12)));
    p.drawEllipse(c, 4.6, 4.6);
  }
  // The gradient's focus is up and left of the centre, so the water is brightest there, under the
  // glint. The disc of radius 9 just covers the inner edge of the stones, at 13.5 - 4.6 = 8.9.
  QRadialGradient w(QPointF(20, 21), 9.5, QPointF(17, 18));
  w.setColorAt(0, QColor(70, 140, 210));
  w.setColorAt(1, QColor(20, 50, 110));
  p.setBrush(w);
  p.drawEllipse(QPointF(20, 21), 9.0, 9.0);
  p.setBrush(QColor(180, 220, 250));
  p.drawEllipse(QPointF(17, 18), 2.0, 1.0);
}

// --- Row 11: building stages ---

void Post(QPainter& p, double x) {
  p.setBrush(Cylinder(x - 3, x + 3, WoodBrown));
  p.drawRect(QRectF(x - 3, 4, 6, 32));
  p.setBrush(Shade(WoodBrown, 0.2));
  p.drawEllipse(QPointF(x, 4), 3.0, 1.2);
  p.setBrush(QColor(110, 110, 118));
  p.drawRect(QRectF(x - 4.5, 33, 9, 4));
}

void Lattice(QPainter& p) {
  Post(p, 6);
  Post(p, 34);
  const QColor slat = Shade(WoodBrown, 0.05);
  // The two diagonals come first and the three rails over them. Each slat is finished before the
  // next, so its dark border also marks where it crosses an earlier one.
  for (auto [a, b] : {std::pair{QPointF(8, 9), QPointF(32, 31)},
                      {QPointF(32, 9), QPointF(8, 31)},
                      {QPointF(8, 8), QPointF(32, 8)},
                      {QPointF(8, 20), QPointF(32, 20)},
                      {QPointF(8, 32), QPointF(32, 32)}}) {
    // The wide dark line under the 2.6 wide slat leaves a border of 0.8 on both sides.
    p.setPen(Line(Shade(slat, -0.55), 4.2));
    p.drawLine(a, b);
    p.setPen(Line(slat, 2.6));
    p.drawLine(a, b);
  }
  p.setPen(Qt::NoPen);
  for (QPointF c : {QPointF(6, 8), QPointF(34, 8), QPointF(6, 20), QPointF(34, 20), QPointF(6, 32),
                    QPointF(34, 32)}) {
    p.setBrush(QColor(60, 60, 66));
    p.drawEllipse(c, 1.1, 1.1);
  }
}

}  // namespace

// Also used outside this group of painters, with rectangles of other sizes, so all measures derive
// from r and the painter's state is saved and restored around the drawing.
void PaintCrate(QPainter& p, const QRectF& r, std::uint32_t seed) {
  p.save();
  // Board width is 15 percent of the crate: 5.7 for the full block of 38 and 3.9 for the 26 wide
  // crate inside a frame. The lower limit takes over below a width of about 16.7, where boards
  // would get too thin to read.
  const double b = std::max(2.5, r.width() * 0.15);
  p.setPen(Qt::NoPen);
  p.setBrush(Shade(WoodBrown, -0.55));
  p.drawRect(r);
  // Inner boards, each a slightly different tint.
  const QRectF inner = r.adjusted(b, b, -b, -b);
  const int boards = 3;
  const double h = inner.height() / boards;
  for (int i = 0; i < boards; ++i) {
    // Keeps every board darker than the frame, between 0.05 and 0.19, so the frame stands out.
    // Boards are 0.8 shorter than their share and the dark backing shows as the gap.
    p.setBrush(Shade(WoodBrown, -0.12 + Noise(i, 0, seed) * 0.07));
    p.drawRect(QRectF(inner.left(), inner.top() + i * h, inner.width(), h - 0.8));
  }
  // Diagonal brace.
  p.setPen(Line(Shade(WoodBrown, -0.55), b * 0.95));
  // Drawn from corner to corner of the inner area before the frame boards, which cover the round
  // ends of both strokes.
  p.drawLine(inner.bottomLeft(), inner.topRight());
  p.setPen(Line(Shade(WoodBrown, 0.08), b * 0.6));
  p.drawLine(inner.bottomLeft(), inner.topRight());
  p.setPen(Qt::NoPen);
  // Frame boards.
  auto board = [&](const QRectF& f) {
    // The dark layer is left showing as a 0.8 strip at the right and bottom, and a light strip
    // marks the top.
    p.setBrush(Shade(WoodBrown, -0.45));
    p.drawRect(f);
    p.setBrush(WoodBrown);
    p.drawRect(f.adjusted(0, 0, -0.8, -0.8));
    p.setBrush(Shade(WoodBrown, 0.3));
    p.drawRect(QRectF(f.left(), f.top(), f.width() - 0.8, 0.9));
  };
  board(QRectF(r.left(), r.top(), r.width(), b));
  board(QRectF(r.left(), r.bottom() - b, r.width(), b));
  // Side boards start below the top board and are two board widths shorter, so the four meet at
  // the corners without overlapping.
  board(QRectF(r.left(), r.top() + b, b, r.height() - 2 * b));
  board(QRectF(r.right() - b, r.top() + b, b, r.height() - 2 * b));
  p.setBrush(QColor(60, 55, 50));
  // A nail goes in the middle of each corner square, half a board width from both edges.
  for (QPointF c :
       {r.topLeft() + QPointF(b / 2, b / 2), r.topRight() + QPointF(-b / 2, b / 2),
        r.bottomLeft() + QPointF(b / 2, -b / 2), r.bottomRight() + QPointF(-b / 2, -b / 2)})
    p.drawEllipse(c, 0.8, 0.8);
  p.restore();
}

// Cells are given as column and row, followed by the painter, grain strength, grain seed and
// whether to add the rim. Where a painter takes a seed as well, it gets the same number. Changing
// a seed changes the picture, and so does moving a cell for whatever refers to it by position.
void DrawBlocks(Atlas& atlas) {
  // No grain and no rim: a dark rim around one-pixel lines would drown the blue.
  atlas.Sprite(1, 2, DrawSprite(NoEntry, 0, 0, false));
  atlas.Sprite(2, 2, DrawSprite(Boulder, 6, 202));
  atlas.Sprite(3, 2,
               DrawSprite([](QPainter& p) { PaintCrate(p, QRectF(1, 1, 38, 38), 203); }, 6, 203));
  atlas.Sprite(4, 2, DrawSprite(CrackedStone, 7, 204));
  atlas.Sprite(5, 2,
               DrawSprite([](QPainter& p) { FramedCrate(p, Frame::Cracked, 205, true); }, 5, 205));
  atlas.Sprite(6, 2, DrawSprite(MachinePanel, 3, 206));
  atlas.Sprite(7, 2, DrawSprite(Barrel, 6, 207));
  atlas.Sprite(8, 2, DrawSprite(HayBale, 5, 208));
  atlas.Sprite(9, 2, DrawSprite(IceBlock, 2, 209));
  atlas.Sprite(10, 2, DrawSprite(BrickPile, 6, 210));
  atlas.Sprite(11, 2, DrawSprite(ClayPot, 4, 211));
  atlas.Sprite(12, 2, DrawSprite(Hedge, 6, 212));
  atlas.Sprite(13, 2, DrawSprite(Sandbags, 6, 213));
  atlas.Sprite(14, 2, DrawSprite(MossyStone, 7, 214));
  atlas.Sprite(15, 2, DrawSprite(LogPile, 4, 215));
  atlas.Sprite(16, 2, DrawSprite(Crystals, 3, 216));
  atlas.Sprite(17, 2, DrawSprite(Cardboard, 4, 217));

  atlas.Sprite(1, 3, DrawSprite(MetalPlate, 3, 301));
  atlas.Sprite(2, 3, DrawSprite(Stump, 6, 302));
  atlas.Sprite(3, 3, DrawSprite(Drum, 2, 303));
  atlas.Sprite(4, 3, DrawSprite(BombFace, 2, 304));
  atlas.Sprite(5, 3,
               DrawSprite([](QPainter& p) { FramedCrate(p, Frame::Riveted, 305, false); }, 5, 305));
  // Differs from the cracked frame in row 2 by its seed and by the whole crate inside; the crate's
  // cracks are what tells the two apart.
  atlas.Sprite(6, 3,
               DrawSprite([](QPainter& p) { FramedCrate(p, Frame::Cracked, 306, false); }, 5, 306));
  atlas.Sprite(7, 3, DrawSprite([](QPainter& p) { Chest(p, false); }, 4, 307));
  atlas.Sprite(8, 3, DrawSprite(Pillar, 5, 308));
  atlas.Sprite(9, 3, DrawSprite(Pipe, 3, 309));
  // Drawn without the rim, which would put a dark grid over neighbouring water cells.
  atlas.Sprite(10, 3, DrawSprite(Water, 3, 310, false));
  atlas.Sprite(11, 3, DrawSprite(Statue, 6, 311));
  atlas.Sprite(12, 3, DrawSprite(Basalt, 6, 312));
  atlas.Sprite(13, 3, DrawSprite(Pine, 6, 313));
  atlas.Sprite(14, 3, DrawSprite(SteelCage, 3, 314));
  atlas.Sprite(15, 3, DrawSprite(Battlement, 5, 315));
  atlas.Sprite(16, 3, DrawSprite(Anvil, 3, 316));
  atlas.Sprite(17, 3, DrawSprite(Well, 4, 317));

  atlas.Sprite(0, 11, DrawSprite([](QPainter& p) { Chest(p, true); }, 4, 1100));
  atlas.Sprite(1, 11,
               DrawSprite(
                   [](QPainter& p) {
                     // These posts stand at 8 and 32, two pixels further in than those of Lattice,
                     // so the two stages do not line up exactly.
                     Post(p, 8);
                     Post(p, 32);
                   },
                   5, 1101));
  atlas.Sprite(2, 11, DrawSprite(Lattice, 5, 1102));
  atlas.Sprite(
      3, 11,
      DrawSprite([](QPainter& p) { FramedCrate(p, Frame::Bevelled, 1103, false); }, 5, 1103));
}

}  // namespace detonia::art
