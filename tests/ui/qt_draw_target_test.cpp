// The drawing target's own pictures: names drawn over the floor.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "ui/view/qt_draw_target.h"

namespace detonia {
namespace {

// A view of one flat colour: the title picture is the whole view until an area is fitted.
QtDrawTarget FlatView(QColor floor) {
  QImage title(160, 80, QImage::Format_RGB32);
  title.fill(floor);
  QtDrawTarget target;
  target.Initialize(LoadAtlas(), title);
  target.CopyGroundToView();
  return target;
}

int ChannelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A name reads on any floor, the lightest included: no floor pixel touches its strokes, which
// look as when the name is drawn in black one pixel off all around and then in white on top;
// nothing further away changes.
TEST(QtDrawTargetNames, HaveADarkOutlineAndKeepTheirPlace) {
  QFont font("Comic Sans MS");
  font.setPointSize(8);
  const int baseline = 20 + QFontMetrics(font).ascent();
  const auto drawn = [&](QColor floor, bool outline) {
    QImage picture(160, 80, QImage::Format_RGB32);
    picture.fill(floor);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int dy = -1; dy <= 1 && outline; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) painter.drawText(30 + dx, baseline + dy, "Wilhelmina");
    painter.setPen(Qt::white);
    painter.drawText(30, baseline, "Wilhelmina");
    return picture;
  };
  // Where the name's own strokes are: at least half covered, on black.
  const QImage strokes = drawn(Qt::black, false);

  for (const QColor floor : {QColor(255, 255, 0), QColor(200, 200, 200), QColor(0, 128, 0)}) {
    SCOPED_TRACE(floor.name().toStdString());
    QtDrawTarget target = FlatView(floor);
    target.WriteName(30, 20, "Wilhelmina");
    const QImage& view = target.View();
    const QImage expected = drawn(floor, true);

    int named = 0, dark = 0;
    for (int y = 1; y < view.height() - 1; ++y)
      for (int x = 1; x < view.width() - 1; ++x) {
        bool nearInk = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) nearInk = nearInk || qGray(strokes.pixel(x + dx, y + dy)) > 0;
        if (!nearInk) {
          EXPECT_EQ(view.pixel(x, y), floor.rgb()) << "drawn away from the name at " << x << "," << y;
          continue;
        }
        if (qGray(view.pixel(x, y)) < 40) ++dark;
        if (qGray(strokes.pixel(x, y)) < 128) continue;
        ++named;
        EXPECT_LE(ChannelDistance(view.pixel(x, y), expected.pixel(x, y)), 48) << "the name at " << x << "," << y;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            EXPECT_NE(view.pixel(x + dx, y + dy), floor.rgb()) << "floor beside the name at " << x + dx << "," << y + dy;
      }
    EXPECT_GT(named, 40) << "no name drawn";
    EXPECT_GT(dark, named / 2) << "no outline";
  }
}

// Names that leave the view are clipped, on every side.
TEST(QtDrawTargetNames, AreClippedAtTheEdges) {
  for (const QPoint at : {QPoint(-30, -12), QPoint(140, 70), QPoint(-500, 20), QPoint(20, 900)}) {
    QtDrawTarget target = FlatView(Qt::black);
    target.WriteName(at.x(), at.y(), "Bo the Brave");
    EXPECT_EQ(target.View().size(), QSize(160, 80));
  }
}

}  // namespace
}  // namespace detonia
