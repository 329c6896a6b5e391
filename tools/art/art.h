// Shared pieces of the picture generator: the atlas grid, deterministic noise, shading helpers
// and the drawing of things that show up in more than one picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QRectF>
#include <cstdint>
#include <functional>

namespace detonia::art {

constexpr int CellPixels = 40;
constexpr int AtlasColumns = 18;
constexpr int AtlasRows = 12;
// The game treats this colour as "not drawn".
constexpr QRgb ClearWhite = 0xffffffffu;
// Sprites get this dark rim so they read on any floor.
const QColor OutlineColour(22, 20, 30);

// Team 1..4: red, blue, yellow, green.
QColor TeamColour(int team);

// Integer hash and noise in [-1, 1]; the same inputs give the same output on every machine.
std::uint32_t Hash(int x, int y, std::uint32_t seed);
double Noise(int x, int y, std::uint32_t seed);
// Smooth value noise whose lattice repeats every `period` lattice steps, so a tile whose width
// is spacing * period wraps without a seam.
double SmoothNoise(double x, double y, int spacing, int period, std::uint32_t seed);

// f > 0 moves towards white, f < 0 towards black; |f| <= 1.
QColor Shade(const QColor& c, double f);
QColor Mix(const QColor& a, const QColor& b, double t);

// A 40x40 sprite canvas, fully transparent, and an opaque tile canvas.
QImage BlankSprite(int size = CellPixels);
QImage BlankTile(const QColor& fill);
// Antialiased painter with no pen and no brush set.
void Begin(QPainter& p, QImage& img);

// Light from the top left: a ball lit at its upper left.
QRadialGradient Ball(QPointF centre, double radius, const QColor& base);
// A rectangle with a lit top-left rim and a shaded bottom-right rim.
void Bevel(QPainter& p, const QRectF& r, const QColor& base, double rim);

// Adds per-pixel noise of +-amount to the opaque pixels inside `area` (whole image if empty).
void Grain(QImage& img, int amount, std::uint32_t seed, QRect area = {});
// Paints a 1-pixel rim around everything opaque (alpha >= 128).
void Outline(QImage& sprite, const QColor& colour = OutlineColour);
// Alpha >= 128 becomes the opaque colour, the rest the transparent white; a visible pure white
// is nudged to off-white so it is not taken for transparency.
QImage Flatten(const QImage& sprite);
// Draws a sprite on a fresh transparent canvas, adds grain and the dark rim.
QImage DrawSprite(const std::function<void(QPainter&)>& draw, int grainAmount = 0,
                  std::uint32_t seed = 0, bool rim = true);
// Draws `draw` nine times shifted by a tile in every direction so features crossing the edge
// come back in on the other side.
void Wrapped(QPainter& p, const std::function<void()>& draw);

class Atlas {
 public:
  Atlas();
  void Sprite(int col, int row, const QImage& sprite);  // transparent canvas, flattened here
  void Tile(int col, int row, const QImage& tile);      // opaque canvas
  void Small(int x, int y, const QImage& sprite);       // a flattened 20x20 icon at a pixel
  const QImage& Image() const { return img_; }

 private:
  void Copy(int x, int y, const QImage& flat);
  QImage img_;
};

// One function per picture family; each fills its own cells.
void DrawItems(Atlas& atlas);    // row 0: outlines, icons, bombs, flames, "Start", bonuses
void DrawFloors(Atlas& atlas);   // row 1
void DrawBlocks(Atlas& atlas);   // rows 2, 3 and 11
void DrawPlayers(Atlas& atlas);  // rows 5..9
void DrawFlags(Atlas& atlas);    // row 10
void DrawTeamMarks(Atlas& atlas);  // row 4
QImage MakeAtlas();

QImage MakeTitle();
QImage MakeAbout();
QImage MakeButton(bool ok);
// The program's icon, size by size pixels; drawn at the sizes the desktop installs.
constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};
QImage MakeIcon(int size);

// Shared drawings.
// A black round bomb; spark < 0 draws an unlit fuse, 0..3 the spark's animation phase.
void PaintBomb(QPainter& p, QPointF centre, double radius, int spark);
// A crate filling r, planks and a diagonal brace.
void PaintCrate(QPainter& p, const QRectF& r, std::uint32_t seed);
// A player's helmet seen from the front, visor open by `open` in 0..1.
void PaintHelmet(QPainter& p, QPointF centre, double radius, const QColor& colour, double open);
// A team's claimed floor: grey checkers tinted with its colour.
QImage TerritoryTile(int team);
// The team's mark with the painter's pen and brush: 1 a circle, 2 a square, 3 a triangle,
// 4 a diamond, about r from the centre.
void PaintTeamMark(QPainter& p, int team, QPointF centre, double r);
// Text as filled outlines of Comic Neue Bold (a bold sans where missing), centred in r.
void PaintWord(QPainter& p, const QString& word, const QRectF& r, double pixelSize,
               const QBrush& fill, const QColor& rim, double rimWidth);

}  // namespace detonia::art
