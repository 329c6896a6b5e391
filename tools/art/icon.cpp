// The program's icon: a lit bomb on a night tile, drawn afresh at every size rather than
// scaled down, so the small ones stay sharp.
#include "tools/art/art.h"

namespace detonia::art {

QImage MakeIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p;
  Begin(p, img);
  // Everything below is laid out on a 64 by 64 grid.
  p.scale(size / 64.0, size / 64.0);
  const QRectF tile(1.5, 1.5, 61, 61);
  QLinearGradient sky(0, 0, 0, 64);
  sky.setColorAt(0, QColor(52, 40, 92));
  sky.setColorAt(1, QColor(16, 12, 30));
  p.setPen(QPen(QColor(10, 8, 18), 1.5));
  p.setBrush(sky);
  p.drawRoundedRect(tile, 12, 12);
  // The same warm light from below as on the title.
  p.setPen(Qt::NoPen);
  QRadialGradient glow(QPointF(28, 60), 40);
  glow.setColorAt(0, QColor(255, 140, 40, 150));
  glow.setColorAt(1, QColor(255, 140, 40, 0));
  p.setBrush(glow);
  p.drawRoundedRect(tile.adjusted(0.75, 0.75, -0.75, -0.75), 11, 11);
  // A halo lifts the black bomb off the dark tile.
  QRadialGradient halo(QPointF(27, 40), 25);
  halo.setColorAt(0.7, QColor(255, 190, 110, 120));
  halo.setColorAt(1, QColor(255, 190, 110, 0));
  p.setBrush(halo);
  p.drawEllipse(QPointF(27, 40), 25, 25);
  PaintBomb(p, QPointF(27, 40), 19, 3);
  p.end();
  return img;
}

}  // namespace detonia::art
