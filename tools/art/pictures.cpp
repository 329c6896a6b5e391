// The atlas assembly and the pictures outside it: title, About picture, button icons.
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/art/art.h"

namespace detonia::art {

namespace {

struct Puff {
  double X, Y, R;
};

// Overlapping shaded circles: a darker pass first so the rims between puffs show. `tint`
// gives each puff its colour from where it sits.
void Puffs(QPainter& p, std::initializer_list<Puff> list,
           const std::function<QColor(const Puff&)>& tint) {
  for (const Puff& f : list) {
    p.setBrush(Shade(tint(f), -0.3));
    p.drawEllipse(QPointF(f.X, f.Y), f.R, f.R);
  }
  for (const Puff& f : list) {
    const QColor c = tint(f);
    QRadialGradient g(QPointF(f.X, f.Y), f.R, QPointF(f.X - f.R * 0.35, f.Y - f.R * 0.4));
    g.setColorAt(0, Shade(c, 0.3));
    g.setColorAt(0.6, c);
    g.setColorAt(1, Shade(c, -0.35));
    p.setBrush(g);
    p.drawEllipse(QPointF(f.X - 0.5, f.Y - 0.5), f.R - 1.2, f.R - 1.2);
  }
}

// A soft halo so a dark shape stands out from a dark background.
void Halo(QPainter& p, QPointF c, double r, const QColor& colour) {
  QRadialGradient g(c, r);
  g.setColorAt(0.75, colour);
  g.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

}  // namespace

QImage MakeAtlas() {
  Atlas atlas;
  DrawItems(atlas);
  DrawFloors(atlas);
  DrawBlocks(atlas);
  DrawPlayers(atlas);
  DrawFlags(atlas);
  DrawTeamMarks(atlas);
  return atlas.Image().convertToFormat(QImage::Format_RGB888);
}

QImage MakeTitle() {
  QImage img(250, 160, QImage::Format_RGB32);
  QPainter p;
  Begin(p, img);
  QLinearGradient sky(0, 0, 0, 160);
  sky.setColorAt(0, QColor(34, 26, 62));
  sky.setColorAt(1, QColor(12, 10, 24));
  p.fillRect(img.rect(), sky);
  for (int i = 0; i < 40; ++i) {
    const std::uint32_t h = Hash(i, 0, 4242);
    const double size = 0.5 + (h >> 24) % 3 * 0.35;
    p.setBrush(QColor(230, 225, 255, 120 + static_cast<int>((h >> 16) % 120)));
    p.drawEllipse(QPointF(h % 250, (h >> 8) % 90), size, size);
  }
  // Warm light from below, a shadow on the ground, then the pair.
  QRadialGradient glow(QPointF(125, 150), 120);
  glow.setColorAt(0, QColor(255, 140, 40, 120));
  glow.setColorAt(1, QColor(255, 140, 40, 0));
  p.fillRect(img.rect(), glow);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawEllipse(QPointF(125, 150), 95.0, 7.0);
  Halo(p, QPointF(80, 110), 42, QColor(255, 170, 80, 70));
  Halo(p, QPointF(174, 112), 40, QColor(255, 170, 80, 70));
  p.setBrush(QColor(20, 16, 24));
  p.drawEllipse(QPointF(80, 110), 37.5, 37.5);
  PaintBomb(p, QPointF(80, 110), 36, 1);
  PaintHelmet(p, QPointF(174, 112), 34, TeamColour(1), 0.0);

  QLinearGradient letters(0, 14, 0, 68);
  letters.setColorAt(0, QColor(255, 244, 140));
  letters.setColorAt(0.5, QColor(255, 180, 45));
  letters.setColorAt(1, QColor(230, 90, 25));
  const QRectF box(0, 14, 250, 54);
  PaintWord(p, "Detonia", box.translated(2.5, 3.5), 62, QColor(0, 0, 0, 140), QColor(0, 0, 0, 140),
            2.6);
  PaintWord(p, "Detonia", box, 62, letters, QColor(40, 18, 20), 3.0);
  p.end();
  return img;
}

QImage MakeAbout() {
  QImage img(145, 169, QImage::Format_RGB32);
  img.fill(QColor(250, 247, 238));
  QPainter p;
  Begin(p, img);
  // The flash still lights the sky behind the cloud.
  QRadialGradient flash(QPointF(72, 60), 75);
  flash.setColorAt(0, QColor(255, 225, 150, 170));
  flash.setColorAt(1, QColor(255, 225, 150, 0));
  p.fillRect(img.rect(), flash);
  QLinearGradient ground(0, 140, 0, 169);
  ground.setColorAt(0, QColor(170, 140, 95));
  ground.setColorAt(1, QColor(115, 90, 62));
  p.setBrush(ground);
  QPainterPath hills;
  hills.moveTo(0, 169);
  hills.lineTo(0, 150);
  hills.cubicTo(30, 142, 50, 148, 72, 146);
  hills.cubicTo(100, 143, 120, 149, 145, 145);
  hills.lineTo(145, 169);
  p.drawPath(hills);

  const QColor smoke(150, 135, 130), fire(245, 140, 50), dust(200, 172, 130);
  // The back half of the ring of cloud around the stem.
  p.setBrush(QColor(170, 158, 150));
  p.drawEllipse(QPointF(72.5, 104), 21.0, 5.5);
  // The stem narrows upwards; dusty at the foot, glowing towards the cap.
  QPainterPath stem;
  stem.moveTo(54, 146);
  stem.cubicTo(63, 130, 64, 100, 63, 66);
  stem.lineTo(82, 66);
  stem.cubicTo(81, 100, 82, 130, 91, 146);
  stem.closeSubpath();
  QLinearGradient rise(0, 146, 0, 66);
  rise.setColorAt(0, dust);
  rise.setColorAt(1, fire);
  p.setBrush(rise);
  p.drawPath(stem);
  QLinearGradient round(54, 0, 91, 0);
  round.setColorAt(0, QColor(60, 30, 20, 90));
  round.setColorAt(0.4, QColor(255, 240, 200, 90));
  round.setColorAt(1, QColor(60, 30, 20, 120));
  p.setBrush(round);
  p.drawPath(stem);
  // The front half of the ring.
  QPainterPath front;
  front.moveTo(51.5, 104);
  front.arcTo(QRectF(51.5, 98.5, 42, 11), 180, 180);
  front.arcTo(QRectF(53.5, 99, 38, 6), 0, -180);
  front.closeSubpath();
  QLinearGradient ring(0, 99, 0, 110);
  ring.setColorAt(0, QColor(240, 232, 224));
  ring.setColorAt(1, QColor(175, 162, 152));
  p.setBrush(ring);
  p.drawPath(front);
  // Dust rolling out at the foot.
  Puffs(p,
        {{20, 150, 10},
         {36, 144, 12},
         {108, 144, 12},
         {125, 150, 10},
         {54, 143, 11},
         {90, 143, 11},
         {72, 146, 10}},
        [&](const Puff&) { return dust; });
  // The cap: smoke on top, fire rolling underneath, drawn top to bottom so the underside rolls
  // in front.
  auto capTint = [&](const Puff& f) {
    return Mix(smoke, fire, std::pow(std::clamp((f.Y - 26) / 40, 0.0, 1.0), 1.4));
  };
  Puffs(p, {{60, 28, 14}, {82, 24, 15}, {44, 36, 13}, {100, 34, 14}}, capTint);
  Puffs(p, {{30, 48, 13}, {52, 44, 16}, {74, 40, 18}, {96, 46, 15}, {116, 50, 12}}, capTint);
  Puffs(p, {{22, 60, 10}, {40, 62, 12}, {60, 62, 13}, {83, 62, 13}, {103, 62, 12}, {122, 60, 10}},
        capTint);
  Puffs(p, {{50, 70, 9}, {71, 72, 10}, {93, 70, 9}}, capTint);
  p.end();
  return img;
}

QImage MakeButton(bool ok) {
  QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p;
  Begin(p, img);
  QPainterPath mark;
  if (ok) {
    mark.moveTo(2.5, 8.5);
    mark.lineTo(6.2, 12.2);
    mark.lineTo(13.5, 3.5);
  } else {
    mark.moveTo(3.5, 3.5);
    mark.lineTo(12.5, 12.5);
    mark.moveTo(12.5, 3.5);
    mark.lineTo(3.5, 12.5);
  }
  const QColor colour = ok ? QColor(40, 175, 60) : QColor(215, 40, 40);
  QPen rim(Shade(colour, -0.55), 4.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.strokePath(mark, rim);
  QPen fill(colour, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.strokePath(mark, fill);
  QPen shine(Shade(colour, 0.45), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.strokePath(mark.translated(-0.5, -0.6), shine);
  p.end();
  return img;
}

}  // namespace detonia::art
