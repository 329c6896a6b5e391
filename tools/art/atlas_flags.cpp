// Row 10: a flag on a pole for each team, three phases of the cloth waving.
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/art/art.h"

namespace detonia::art {

namespace {

constexpr double Pi = std::numbers::pi;

void Flag(QPainter& p, const QColor& team, int phase) {
  const double left = 11.5, right = 35, width = right - left;
  // The wave travels away from the pole and grows towards the free end.
  auto wave = [&](double x) {
    const double t = (x - left) / width;
    return 3.4 * t * std::sin(2 * Pi * (t * 1.1 - phase / 3.0)) + 1.4 * t;
  };
  auto slope = [&](double x) { return wave(x + 0.5) - wave(x - 0.5); };

  // Pole, a gold knob and a foot.
  QLinearGradient pole(8.5, 0, 11.5, 0);
  pole.setColorAt(0, QColor(200, 200, 205));
  pole.setColorAt(1, QColor(95, 95, 105));
  p.setBrush(pole);
  p.drawRect(QRectF(8.5, 4, 3, 32));
  p.setBrush(Ball(QPointF(10, 4), 2.4, QColor(235, 190, 60)));
  p.drawEllipse(QPointF(10, 4), 2.4, 2.4);
  p.setBrush(QColor(80, 80, 90));
  p.drawRoundedRect(QRectF(5, 35, 10, 3), 1, 1);

  QPainterPath cloth;
  cloth.moveTo(left, 6 + wave(left));
  for (double x = left; x <= right; x += 0.5) cloth.lineTo(x, 6 + wave(x));
  for (double x = right; x >= left; x -= 0.5) cloth.lineTo(x, 21 + wave(x) * 1.15);
  cloth.closeSubpath();
  // Folds catch the light where the cloth turns towards the top left.
  QLinearGradient folds(left, 0, right, 0);
  for (int i = 0; i <= 24; ++i) {
    const double x = left + width * i / 24.0;
    folds.setColorAt(i / 24.0, Shade(team, std::clamp(-slope(x) * 0.8, -0.45, 0.4)));
  }
  p.setPen(QPen(Shade(team, -0.55), 0.9));
  p.setBrush(folds);
  p.drawPath(cloth);
  p.setPen(Qt::NoPen);
}

}  // namespace

void DrawFlags(Atlas& atlas) {
  for (int team = 1; team <= 4; ++team)
    for (int phase = 0; phase < 3; ++phase)
      atlas.Sprite((team - 1) * 3 + phase, 10,
                   DrawSprite([&](QPainter& p) { Flag(p, TeamColour(team), phase); }, 3, 1000));
}

}  // namespace detonia::art
