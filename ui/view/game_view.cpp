#include "ui/view/game_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ui/view/view_zoom.h"

namespace detonia {

GameView::GameView(const QtDrawTarget& target, QWidget* parent) : QWidget(parent), target_(target) {
  ratio_ = devicePixelRatioF();
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void GameView::SetZoom(int zoom) {
  zoom_ = zoom;
  ratio_ = devicePixelRatioF();
  setFixedSize(ScaledViewSize(target_.ViewSize(), DeviceScale(zoom_, ratio_), ratio_));
}

// Asking the window for its pixel ratio is dear next to a still frame, which asks 33 times a
// second: it is kept, and taken anew when the view moves to another screen.
bool GameView::event(QEvent* event) {
  if (event->type() == QEvent::ScreenChangeInternal) ratio_ = devicePixelRatioF();
  return QWidget::event(event);
}

void GameView::UpdateImageRects(const std::vector<PixelRect>& rects) {
  if (rects.empty()) return;
  const double factor = DeviceScale(zoom_, ratio_) / ratio_;
  const QRectF shown(QPointF(0, 0), QSizeF(target_.ViewSize()) * factor);
  QRegion region;
  for (const PixelRect& rect : rects) {
    // Rounded outwards, so a factor that is not whole still covers every pixel it touches.
    const QRectF scaled = QRectF(rect.X * factor, rect.Y * factor, rect.Width * factor, rect.Height * factor) & shown;
    if (!scaled.isEmpty()) region += scaled.toAlignedRect();
  }
  if (!region.isEmpty()) update(region);
}

// Scaled by Qt on the way to the screen, nearest pixel (no smooth transform), so the game's
// own drawing stays at one pixel a pixel.
void GameView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& image = target_.View();
  const double ratio = ratio_;
  const int scale = DeviceScale(zoom_, ratio);
  if (scale == 1 && ratio == 1.0) {
    for (const QRect& part : event->region()) painter.drawImage(part.topLeft(), image, part);
    return;
  }
  const QRectF shown(QPointF(0, 0), QSizeF(image.size()) * (scale / ratio));
  painter.drawImage(shown, image);
  // A pixel ratio that is not whole leaves a sliver of less than a logical pixel.
  if (shown.width() < width()) painter.fillRect(QRectF(shown.width(), 0, width() - shown.width(), height()), Qt::black);
  if (shown.height() < height())
    painter.fillRect(QRectF(0, shown.height(), shown.width(), height() - shown.height()), Qt::black);
}

void GameView::mouseMoveEvent(QMouseEvent*) { emit MouseMoved(); }

}  // namespace detonia
