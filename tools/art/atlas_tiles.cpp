// Row 1: floor tiles. Every tile is opaque and wraps: texture comes from noise that repeats
// every 40 pixels, and features that cross an edge are drawn again on the opposite side.
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "tools/art/art.h"

namespace detonia::art {

namespace {

// Base colour with soft blotches (spacing 8 and 5 both divide 40) and a fine grain.
QImage Mottled(const QColor& base, double blotch, int fine, std::uint32_t seed) {
  QImage t = BlankTile(base);
  for (int y = 0; y < CellPixels; ++y)
    for (int x = 0; x < CellPixels; ++x) {
      // The period argument counts lattice cells, not pixels, so spacing times period has to stay
      // at the tile width: 8 * 5 and 5 * 8 are both 40. Changing one without the other opens a
      // seam at the tile edge.
      const double n =
          0.65 * SmoothNoise(x, y, 8, 5, seed) + 0.35 * SmoothNoise(x, y, 5, 8, seed + 1);
      // The weights 0.65 and 0.35 keep n within -1 to 1, so the shift is at most blotch + fine: 14
      // + 7 = 21 levels for grass. One shift serves all three channels, which changes brightness
      // rather than hue.
      const int d = static_cast<int>(std::lround(n * blotch + Noise(x, y, seed + 2) * fine));
      auto ch = [d](int v) { return std::clamp(v + d, 0, 255); };
      t.setPixel(x, y, qRgb(ch(base.red()), ch(base.green()), ch(base.blue())));
    }
  return t;
}

const QColor GrassGreen(78, 152, 52);

QImage GrassTile(std::uint32_t seed) {
  QImage t = Mottled(GrassGreen, 14, 7, seed);
  // Single blades: a dark pixel with a lit one above it.
  for (int i = 0; i < 70; ++i) {
    const std::uint32_t h = Hash(i, 0, seed + 10);
    const int x = h % CellPixels, y = (h / CellPixels) % CellPixels;
    t.setPixel(x, y, Shade(GrassGreen, -0.28).rgb());
    // Adding CellPixels - 1 instead of subtracting 1 sends the lit pixel of a blade in row 0 to
    // row 39, which adjoins it when the tile repeats.
    t.setPixel(x, (y + CellPixels - 1) % CellPixels, Shade(GrassGreen, 0.18).rgb());
  }
  return t;
}

// Five curved blades fan out by `lean`, and the outer ones are shorter: at size 6 the middle blade
// is 6 pixels high, the outermost 6 * 0.73 = 4.38. The lit pass is thinner, lower and a little to
// the left, so dark edges stay visible. The blade pen is left set on return, so the next call must
// clear it before its shadow.
void Tuft(QPainter& p, QPointF foot, double size) {
  const double lean[] = {-0.9, -0.45, 0.0, 0.45, 0.9};
  // A shadow at the foot, dark blades, then lit blades in front.
  p.setPen(Qt::NoPen);
  p.setBrush(Shade(GrassGreen, -0.3));
  p.drawEllipse(foot + QPointF(0.8, 0.6), size * 0.55, 1.4);
  for (int pass = 0; pass < 2; ++pass) {
    p.setPen(QPen(pass ? Shade(GrassGreen, 0.38) : Shade(GrassGreen, -0.5), pass ? 1.0 : 1.6,
                  Qt::SolidLine, Qt::RoundCap));
    for (double l : lean) {
      const double h = size * (1.0 - 0.3 * std::abs(l)) * (pass ? 0.75 : 1.0);
      const QPointF base = foot + QPointF(l * 1.5 + (pass ? -0.4 : 0), 0);
      QPainterPath blade(base);
      blade.quadTo(base + QPointF(l * size * 0.2, -h * 0.6), base + QPointF(l * size * 0.6, -h));
      p.drawPath(blade);
    }
  }
}

QImage TuftedGrass(std::uint32_t seed, std::initializer_list<QPointF> spots) {
  QImage t = GrassTile(seed);
  QPainter p;
  Begin(p, t);
  Wrapped(p, [&] {
    // The counter restarts for each wrapped copy, so a tuft keeps its size in all of them,
    // alternating 6 and 7.5. Counting on would give the two parts of a tuft on the edge different
    // sizes.
    int i = 0;
    for (QPointF s : spots) Tuft(p, s, 6.0 + (i++ % 2) * 1.5);
  });
  p.end();
  return t;
}

const QColor StoneGrey(132, 132, 138);

// The light line goes down first, shifted to the lower right, and the dark one covers most of it.
// The sliver left over reads as the lit lip of a groove.
void Crack(QPainter& p, const QPolygonF& line, const QColor& base) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Shade(base, 0.22), 1.0));
  p.drawPolyline(line.translated(0.8, 0.8));
  p.setPen(QPen(Shade(base, -0.5), 1.1));
  p.drawPolyline(line);
}

QImage CrackedStone(std::uint32_t seed, std::initializer_list<QPolygonF> cracks) {
  QImage t = Mottled(StoneGrey, 12, 6, seed);
  QPainter p;
  Begin(p, t);
  Wrapped(p, [&] {
    for (const QPolygonF& c : cracks) Crack(p, c, StoneGrey);
  });
  p.end();
  return t;
}

QImage Bricks() {
  const QColor mortar(88, 88, 92);
  QImage t = BlankTile(mortar);
  QPainter p;
  Begin(p, t);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int row = 0; row < 4; ++row)
    for (int i = -1; i < 2; ++i) {
      // Odd rows shift by half a brick. There i = 1 starts at x = 30 and is cut off at the right
      // edge, while i = -1 starts at x = -10 and supplies the rest on the left. In even rows i =
      // -1 falls wholly outside the tile.
      const int x = i * 20 + (row % 2) * 10, y = row * 10;
      // Bricks -1 and 1 are two parts of one brick, so -1 borrows the noise index of 1 and both
      // get the same shade.
      const QColor stone = Shade(QColor(150, 148, 150), Noise(i < 0 ? i + 2 : i, row, 66) * 0.12);
      // Each brick leaves a 1-pixel mortar joint on its right and bottom.
      Bevel(p, QRectF(x, y, 19, 9), stone, 1);
    }
  p.end();
  Grain(t, 6, 61);
  return t;
}

QImage Slab() {
  const QColor base(192, 192, 198);
  QImage t = Mottled(base, 5, 4, 71);
  QPainter p;
  Begin(p, t);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The light lines stop at 38 and the dark ones start at 1, so neither claims the corners (39, 0)
  // and (0, 39).
  p.setPen(Shade(base, 0.28));
  p.drawLine(0, 0, 38, 0);
  p.drawLine(0, 0, 0, 38);
  p.setPen(Shade(base, -0.25));
  p.drawLine(1, 39, 39, 39);
  p.drawLine(39, 1, 39, 39);
  p.end();
  return t;
}

QImage Planks() {
  const QColor wood(168, 118, 66);
  QImage t = BlankTile(wood);
  for (int y = 0; y < CellPixels; ++y) {
    // Scaling y by 5 below squeezes the 10-unit noise cells to 2 pixels high while they stay 10
    // pixels long, and four of them span the tile.
    const int plank = y / 10;
    for (int x = 0; x < CellPixels; ++x) {
      // Grain: stretched noise along the board, periodic over the tile.
      const double g = SmoothNoise(x, y * 5.0 + plank * 13, 10, 4, 81 + plank);
      const double tint = Noise(plank, 0, 82) * 0.06;
      QColor c = Shade(wood, tint + g * 0.12 + Noise(x, y, 83) * 0.03);
      if (y % 10 == 0) c = Shade(wood, 0.18);
      if (y % 10 == 9) c = Shade(wood, -0.5);
      t.setPixel(x, y, c.rgb());
    }
  }
  // Board ends, one per plank at staggered places, with a nail on each side.
  static const int seams[] = {6, 27, 15, 35};
  for (int plank = 0; plank < 4; ++plank) {
    const int x = seams[plank];
    for (int y = plank * 10 + 1; y < plank * 10 + 9; ++y) {
      t.setPixel(x, y, Shade(wood, -0.5).rgb());
      t.setPixel((x + 1) % CellPixels, y, Shade(wood, 0.15).rgb());
    }
    // The seam takes columns x and x + 1, so -2 and 3 leave one free column on either side: a seam
    // at 6 has nails at 4 and 9.
    for (int side : {-2, 3}) {
      const int nx = (x + side + CellPixels) % CellPixels, ny = plank * 10 + 4;
      t.setPixel(nx, ny, QColor(70, 62, 58).rgb());
      t.setPixel(nx, ny + 1, QColor(110, 100, 92).rgb());
    }
  }
  return t;
}

QImage StarryBlack() {
  const QColor base(24, 24, 30);
  QImage t = Mottled(base, 4, 3, 91);
  for (int i = 0; i < 46; ++i) {
    const std::uint32_t h = Hash(i, 1, 92);
    const int x = h % CellPixels, y = (h / CellPixels) % CellPixels;
    const int v = 120 + static_cast<int>((h >> 20) % 131);  // 120..250, never pure white
    t.setPixel(x, y, qRgb(v, v, std::min(250, v + 4)));
  }
  return t;
}


QImage CrossTile() {
  const QColor base(146, 146, 152);
  QImage t = Mottled(base, 6, 4, 111);
  QPainter p;
  Begin(p, t);
  // Grooves from corner to corner meet the neighbours' grooves at the corners.
  for (auto [a, b] :
       {std::pair{QPointF(0, 0), QPointF(40, 40)}, {QPointF(40, 0), QPointF(0, 40)}}) {
    p.setPen(QPen(Shade(base, 0.25), 1.4));
    p.drawLine(a + QPointF(0.9, 0.9), b + QPointF(0.9, 0.9));
    p.setPen(QPen(Shade(base, -0.4), 1.6));
    p.drawLine(a, b);
  }
  p.end();
  return t;
}

QImage Sand() {
  const QColor base(222, 196, 138);
  QImage t = Mottled(base, 8, 7, 121);
  // Wind ripples: gentle waves that repeat every tile.
  for (int x = 0; x < CellPixels; ++x)
    for (int k = 0; k < 3; ++k) {
      // One full turn over 40 columns brings column 40 back to the height of column 0. The waves
      // swing at most 2 pixels around rows 6, 19 and 32.
      const double phase = 2 * 3.14159265 * x / CellPixels;
      const int y =
          (k * 13 + 6 + static_cast<int>(std::lround(2.2 * std::sin(phase + k)))) % CellPixels;
      t.setPixel(x, y, Shade(base, -0.12).rgb());
      t.setPixel(x, (y + 1) % CellPixels, Shade(base, 0.1).rgb());
    }
  return t;
}

QImage Dirt() {
  const QColor base(96, 70, 50);
  QImage t = Mottled(base, 12, 8, 131);
  QPainter p;
  Begin(p, t);
  Wrapped(p, [&] {
    for (int i = 0; i < 7; ++i) {
      // The hash depends on i alone, so each wrapped copy repeats the same seven stones. Their
      // radius is 1.2, 1.7 or 2.2.
      const std::uint32_t h = Hash(i, 2, 132);
      const QPointF c(h % CellPixels, (h / CellPixels) % CellPixels);
      const double r = 1.2 + (h >> 24) % 3 * 0.5;
      p.setBrush(Shade(base, -0.35));
      p.drawEllipse(c + QPointF(0.6, 0.6), r, r * 0.8);
      p.setBrush(QColor(140, 128, 112));
      p.drawEllipse(c, r, r * 0.8);
    }
  });
  p.end();
  return t;
}

QImage BlueTiles() {
  const QColor base(70, 120, 200);
  QImage t = BlankTile(QColor(200, 205, 215));
  QPainter p;
  Begin(p, t);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      // The 1-pixel margin adds up to 2-pixel joints, both inside (columns 19 and 20) and across
      // the tile edge (39 and 0), so nothing needs wrapping.
      const QRectF r(i * 20 + 1, j * 20 + 1, 18, 18);
      QLinearGradient g(r.topLeft(), r.bottomRight());
      g.setColorAt(0, Shade(base, 0.3));
      g.setColorAt(1, Shade(base, -0.25));
      p.setBrush(g);
      p.drawRect(r);
      p.setBrush(Shade(base, 0.55));
      p.drawRect(QRectF(r.left() + 2, r.top() + 2, 5, 1.5));
    }
  p.end();
  Grain(t, 4, 141);
  return t;
}

}  // namespace

QImage TerritoryTile(int team) {
  const QColor grey(150, 150, 156);
  const QColor tint = Mix(TeamColour(team), grey, 0.15);
  QImage t = BlankTile(grey);
  QPainter p;
  Begin(p, t);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Four squares a side is an even number, so the checker pattern carries on across the tile edge:
  // column 3 and the next tile's column 0 differ in colour.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      Bevel(p, QRectF(i * 10, j * 10, 10, 10), (i + j) % 2 ? tint : grey, 1);
  p.end();
  Grain(t, 5, 101);
  return t;
}

void DrawFloors(Atlas& atlas) {
  atlas.Tile(1, 1, GrassTile(11));
  // Seed 11 again gives the same ground as the plain grass tile, so the three differ only in their
  // tufts.
  atlas.Tile(2, 1, TuftedGrass(11, {QPointF(9, 12), QPointF(28, 25), QPointF(15, 35)}));
  atlas.Tile(3, 1, TuftedGrass(11, {QPointF(30, 8), QPointF(7, 26), QPointF(24, 39)}));
  atlas.Tile(
      4, 1,
      CrackedStone(
          41, {QPolygonF({QPointF(3, 8), QPointF(10, 12), QPointF(14, 11), QPointF(19, 17),
                          QPointF(18, 22)}),
               QPolygonF({QPointF(26, 27), QPointF(31, 30), QPointF(33, 36), QPointF(39, 40)})}));
  atlas.Tile(5, 1,
             CrackedStone(
                 51, {QPolygonF({QPointF(33, 2), QPointF(29, 8), QPointF(30, 14), QPointF(24, 18)}),
                      QPolygonF({QPointF(4, 25), QPointF(9, 29), QPointF(8, 33), QPointF(14, 37)}),
                      QPolygonF({QPointF(29, 8), QPointF(35, 11)})}));
  atlas.Tile(6, 1, Bricks());
  atlas.Tile(7, 1, Slab());
  atlas.Tile(8, 1, Planks());
  atlas.Tile(9, 1, StarryBlack());
  for (int team = 1; team <= 4; ++team) atlas.Tile(9 + team, 1, TerritoryTile(team));
  atlas.Tile(14, 1, CrossTile());
  atlas.Tile(15, 1, Sand());
  atlas.Tile(16, 1, Dirt());
  atlas.Tile(17, 1, BlueTiles());
}

}  // namespace detonia::art
