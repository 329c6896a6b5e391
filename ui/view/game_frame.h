// The window's client area: the score panel, the framed game view, the status line and the
// "Paused" label, with the view's zoom, the layout that keeps the window on the screen, and
// full screen (a borderless window covering the screen; the menu bar stays).
#pragma once

#include <QByteArray>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "game/game_display.h"
#include "ui/view/frame_drawing.h"
#include "ui/view/game_view.h"
#include "ui/view/qt_draw_target.h"
#include "ui/view/view_options.h"
#include "ui/view/view_texts.h"

class QFrame;
class QLabel;
class QMainWindow;

namespace detonia {

// A title and a close button only: no minimise or maximise.
inline constexpr Qt::WindowFlags WindowedFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

class GameFrame : public QWidget {
  Q_OBJECT
 public:
  // The central widget of `window`, whose place, size and flags it manages.
  explicit GameFrame(QMainWindow& window);

  QtDrawTarget& Drawing() { return drawing_; }
  const QtDrawTarget& Drawing() const { return drawing_; }
  GameView* View() const { return view_; }

  // The title picture, as at start and whenever the surface is made anew.
  void ShowTitle();
  // The view and the ground cache take Width x 40 by Height x 40 pixels.
  void FitArea(int width, int height);
  // The live game's frame, drawn where it changed since the last one.
  void DrawLive(GameState& state, bool names, const std::vector<ViewText>& texts);
  // A frame of another game (a replay's), with the memory of its own frames.
  void Draw(GameState& state, bool names, FrameMemory& memory);
  void ShowScores(const ScoreLabels& labels);
  void SetStatus(const QString& text);
  void ShowPaused(bool on);
  // Controls shown under the view (a replay's bar), or null.
  void SetControls(QWidget* controls);

  ZoomChoice Zoom() const { return zoom_; }
  void SetZoom(ZoomChoice choice) { zoom_ = choice; }
  // The factor shown now: the choice as far as the window stays on the screen's free area
  // ("Fit" the largest that does); full screen the largest that fits the screen.
  int ShownZoom() const;
  // The largest factor at which the window keeps on the screen's free area (1 when even that
  // does not fit).
  int WindowFitZoom() const;
  bool ZoomFallsBack() const;  // the chosen factor does not fit, so a smaller one is shown
  void SizeView();
  void LayoutWindow();
  // From the window's first showing on, a window that grows keeps on the screen.
  void WindowShown() { windowShown_ = true; }
  void KeepOnScreen();

  bool IsFullScreen() const { return fullScreen_; }
  void EnterFullScreen();
  void LeaveFullScreen();
  // Fits the view to the live game's area again (full screen entered or left).
  std::function<void()> FitLiveArea;

  // The score panel takes the mouse only while the pointer is over it.
  void TrackPointer(const QPoint& global);

 signals:
  // After each sizing of the view: the largest factor the window has room for.
  void ZoomRoomChanged(int largest);

 private:
  void Build();
  void ShowChanges(const FrameChanges& changes);

  QMainWindow& window_;
  QtDrawTarget drawing_;
  FrameMemory frameMemory_;  // what the view shows beyond the ground, for drawing what changed
  QFrame* panel1_ = nullptr;
  QFrame* bevel1_ = nullptr;
  GameView* view_ = nullptr;
  QFrame* panel2_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* paused_ = nullptr;  // over the view while a game played alone is paused
  std::array<std::array<QLabel*, 3>, TeamCount> scoreLabels_{};
  QWidget* controls_ = nullptr;
  ZoomChoice zoom_ = ZoomChoice::One;
  bool windowShown_ = false;
  bool fullScreen_ = false;
  QByteArray windowedGeometry_;
  QRect windowedPlace_;
};

}  // namespace detonia
