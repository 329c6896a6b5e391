/*
 * Provides the drawing kit for the art: repeatable noise, colour mixing, painter set-up, pixel
 * effects, the atlas sheet and outlined lettering. The noise all comes from Hash, so the same
 * coordinates and seed give the same pixel each time. DrawSprite paints on a transparent canvas,
 * then adds grain, then the rim, in that order so the rim stays one flat colour. On the way into
 * the sheet, Flatten turns transparency into the reserved colour ClearWhite, and Copy places the
 * opaque result.
 */
#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/art/art.h"

namespace detonia::art {

// Team 4 and any number outside 1 to 3 get the green of the default branch.
QColor TeamColour(int team) {
  switch (team) {
    case 1:
      return {220, 40, 40};
    case 2:
      return {40, 80, 230};
    case 3:
      return {240, 210, 40};
    default:
      return {40, 190, 60};
  }
}

// Works in unsigned arithmetic, so products wrap and negative coordinates are well defined.
// Changing any constant or step changes every picture that uses noise.
std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Maps the full hash range onto -1 to 1 with both ends included: 0 gives -1 and 4294967295 gives
// 1.
double Noise(int x, int y, std::uint32_t seed) { return Hash(x, y, seed) / 2147483647.5 - 1.0; }

double SmoothNoise(double x, double y, int spacing, int period, std::uint32_t seed) {
  const double gx = x / spacing, gy = y / spacing;
  const int x0 = static_cast<int>(std::floor(gx)), y0 = static_cast<int>(std::floor(gy));
  const double fx = gx - x0, fy = gy - y0;
  auto at = [&](int i, int j) {
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: -1 with period 5 becomes 4.
    return Noise(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  // Smoothstep weights hide the lattice.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  // With spacing 8 and period 5, x = 39 lies 0.875 of the way from lattice column 4 to column 5,
  // which wraps to 0. The smoothed weight of that column is 0.957, so the value closes in on the
  // one at x = 0.
  const double top = at(x0, y0) * (1 - sx) + at(x0 + 1, y0) * sx;
  const double bottom = at(x0, y0 + 1) * (1 - sx) + at(x0 + 1, y0 + 1) * sx;
  return top * (1 - sy) + bottom * sy;
}

QColor Shade(const QColor& c, double f) {
  f = std::clamp(f, -1.0, 1.0);
  const QColor target = f > 0 ? QColor(255, 255, 255) : QColor(0, 0, 0);
  return Mix(c, target, std::abs(f));
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  auto lerp = [t](int u, int v) { return static_cast<int>(std::lround(u + (v - u) * t)); };
  return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()));
}

QImage BlankSprite(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

QImage BlankTile(const QColor& fill) {
  QImage img(CellPixels, CellPixels, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

void Begin(QPainter& p, QImage& img) {
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::NoBrush);
}

QRadialGradient Ball(QPointF centre, double radius, const QColor& base) {
  QRadialGradient g(centre, radius * 1.25, centre - QPointF(radius * 0.4, radius * 0.45));
  g.setColorAt(0.0, Shade(base, 0.45));
  g.setColorAt(0.45, base);
  g.setColorAt(1.0, Shade(base, -0.5));
  return g;
}

void Bevel(QPainter& p, const QRectF& r, const QColor& base, double rim) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(Shade(base, -0.35));
  p.drawRect(r);
  // The lit rim is a triangle-cut rectangle over the top-left half.
  QPolygonF lit;
  lit << r.bottomLeft() << r.topLeft() << r.topRight() << r.topRight() + QPointF(-rim, rim)
      << r.topLeft() + QPointF(rim, rim) << r.bottomLeft() + QPointF(rim, -rim);
  p.setBrush(Shade(base, 0.3));
  p.drawPolygon(lit);
  p.setBrush(base);
  p.drawRect(r.adjusted(rim, rim, -rim, -rim));
  p.restore();
}

void Grain(QImage& img, int amount, std::uint32_t seed, QRect area) {
  if (area.isEmpty()) area = img.rect();
  area &= img.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb c = line[x];
      // At full alpha, premultiplied channels equal the plain ones and can be shifted freely. In a
      // translucent pixel they must not exceed alpha, so those are skipped.
      if (qAlpha(c) != 255) continue;
      const int d = static_cast<int>(std::lround(Noise(x, y, seed) * amount));
      auto ch = [d](int v) { return std::clamp(v + d, 0, 255); };
      line[x] = qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)));
    }
  }
}

void Outline(QImage& sprite, const QColor& colour) {
  // Neighbours are tested on a copy, because rim pixels written into the sprite would count as
  // solid and the rim would keep growing.
  const QImage before = sprite;
  const int w = sprite.width(), h = sprite.height();
  auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && qAlpha(before.pixel(x, y)) >= 128;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!solid(x, y) &&
          (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
        sprite.setPixel(x, y, colour.rgb());
}

QImage Flatten(const QImage& sprite) {
  QImage out(sprite.size(), QImage::Format_RGB32);
  const QImage src = sprite.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      QRgb c = in[x];
      if (qAlpha(c) < 128) {
        line[x] = ClearWhite;
        continue;
      }
      // ClearWhite means transparent in the sheet, so a solid pixel of exactly that colour is
      // moved to 250 to remain visible.
      c = qRgb(qRed(c), qGreen(c), qBlue(c));
      line[x] = (c == ClearWhite) ? qRgb(250, 250, 250) : c;
    }
  }
  return out;
}

QImage DrawSprite(const std::function<void(QPainter&)>& draw, int grainAmount, std::uint32_t seed,
                  bool rim) {
  QImage s = BlankSprite();
  QPainter p;
  Begin(p, s);
  draw(p);
  p.end();
  if (grainAmount > 0) Grain(s, grainAmount, seed);
  if (rim) Outline(s);
  return s;
}

// Runs `draw` nine times, so it must draw the same thing at each call. A shape may overhang the
// tile by up to one tile width. Save and restore also undo pen and brush changes between copies.
void Wrapped(QPainter& p, const std::function<void()>& draw) {
  for (int dy = -CellPixels; dy <= CellPixels; dy += CellPixels)
    for (int dx = -CellPixels; dx <= CellPixels; dx += CellPixels) {
      p.save();
      p.translate(dx, dy);
      draw();
      p.restore();
    }
}

Atlas::Atlas() : img_(AtlasColumns * CellPixels, AtlasRows * CellPixels, QImage::Format_RGB32) {
  img_.fill(ClearWhite);
}

void Atlas::Sprite(int col, int row, const QImage& sprite) {
  Copy(col * CellPixels, row * CellPixels, Flatten(sprite));
}

void Atlas::Tile(int col, int row, const QImage& tile) {
  // A tile is opaque by construction; flatten only guards against a stray pure white.
  Copy(col * CellPixels, row * CellPixels, Flatten(tile));
}

void Atlas::Small(int x, int y, const QImage& sprite) { Copy(x, y, Flatten(sprite)); }

void Atlas::Copy(int x, int y, const QImage& flat) {
  QPainter p(&img_);
  p.drawImage(x, y, flat);
}

namespace {

QFont WordFont() {
  // Comic Neue ships in the project's package list; a bold sans stands in elsewhere.
  static const QString family = [] {
    // This runs once, on first use. A failed load leaves the family list empty, which selects the
    // fallback.
    const int id = QFontDatabase::addApplicationFont(
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf");
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
      std::fprintf(stderr, "detonia-art: Comic Neue Bold not found, using DejaVu Sans\n");
      return QString("DejaVu Sans");
    }
    return families.front();
  }();
  QFont font(family);
  font.setPixelSize(1000);  // outlines at a big size, scaled down, keep hinting out of it
  font.setBold(true);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace

void PaintWord(QPainter& p, const QString& word, const QRectF& r, double pixelSize,
               const QBrush& fill, const QColor& rim, double rimWidth) {
  QPainterPath path;
  path.addText(0, 0, WordFont(), word);
  const double scale = pixelSize / 1000.0;
  QTransform t;
  t.scale(scale, scale);
  path = t.map(path);
  const QRectF box = path.boundingRect();
  // Centres the inked outline itself, not the text's advance width or baseline.
  path.translate(r.center() - box.center());
  p.save();
  if (rimWidth > 0) {
    // The stroke straddles the outline and the fill then covers its inner half, so a rim of 3
    // needs a pen of 6.
    QPen pen(rim, rimWidth * 2);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(path, pen);
  }
  p.fillPath(path, fill);
  p.restore();
}

}  // namespace detonia::art
