// The game view: shows the back buffer of the drawing target, each of its pixels a square of
// zoom x zoom logical pixels, whole device pixels on any screen.
#pragma once

#include <QWidget>
#include <vector>

#include "ui/view/qt_draw_target.h"

namespace detonia {

class GameView : public QWidget {
  Q_OBJECT
 public:
  GameView(const QtDrawTarget& target, QWidget* parent);
  // Takes the back buffer's current size at this zoom.
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  // Repaints the parts of the window that show these back-buffer rectangles.
  void UpdateImageRects(const std::vector<PixelRect>& rects);

 signals:
  void MouseMoved();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  const QtDrawTarget& target_;
  int zoom_ = 1;
  double ratio_ = 1.0;  // the device pixel ratio of the screen shown on
};

}  // namespace detonia
