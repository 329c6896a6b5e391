/*
 * Builds the game's widgets by hand, without a layout: score panel on top, bevelled view, optional
 * controls, status line. Sizes flow one way: the drawing's size and the room on the screen give
 * the zoom, the zoom gives the view its size, and LayoutWindow places everything around the view.
 * So SizeView has to come before LayoutWindow, and FitArea, which stops at the first, needs
 * LayoutWindow after it. Entering and leaving full screen pass through the title picture's size
 * and then fit the live area again.
 */
#include "ui/view/game_frame.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "game/status_line.h"
#include "ui/view/fonts.h"
#include "ui/view/pictures.h"
#include "ui/view/text_colours.h"
#include "ui/view/view_zoom.h"

namespace detonia {

namespace {

constexpr int ScorePanelHeight = 81;
constexpr int StatusLineHeight = 41;
constexpr int ViewInset = 8;

QString Colour(const Rgb& c) { return QString("rgb(%1,%2,%3)").arg(c.Red).arg(c.Green).arg(c.Blue); }

QLabel* PanelLabel(QWidget* parent, const QString& text, const QString& colour, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setFont(QFont("Comic Sans MS", 9, QFont::Bold));
  label->setStyleSheet("color: " + colour + "; background: transparent;");
  // Placed by hand and sized to its first text. Setting another text later does not resize the
  // label.
  label->move(x, y);
  label->adjustSize();
  return label;
}

QFrame* BlackPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::Box);
  panel->setLineWidth(1);
  // Without this a child widget would not paint the palette's Window colour, and the panel would
  // not be black.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, ToColour(Black));
  palette.setColor(QPalette::WindowText, QColor(90, 90, 90));
  panel->setPalette(palette);
  return panel;
}

}  // namespace

GameFrame::GameFrame(QMainWindow& window) : QWidget(&window), window_(window) {
  // Mouse moves are then reported with no button held down too.
  setMouseTracking(true);
  Build();
}

void GameFrame::Build() {
  panel1_ = BlackPanel(this);
  panel1_->setObjectName("Panel1");
  const char* headings[TeamCount] = {"Red", "Blue", "Yellow", "Green"};
  const char* rows[3] = {"Kills", "Score", "Place"};
  for (int r = 0; r < 3; ++r) PanelLabel(panel1_, rows[r], Colour(White), 8, 22 + 14 * r);
  for (int team = 1; team <= TeamCount; ++team) {
    const int x = 48 * team;
    const QString colour = Colour(TeamOnDark(team));
    PanelLabel(panel1_, headings[team - 1], colour, x, 2);
    auto* frame = new QFrame(panel1_);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(x, 20, 41, 50);
    for (int r = 0; r < 3; ++r) {
      QLabel* label = PanelLabel(panel1_, "000", colour, x + 8, 22 + 14 * r);
      // The object names count on by team and then by row: Label9 is team 1's kills and Label13
      // team 2's score.
      label->setObjectName(QString("Label%1").arg(9 + 3 * (team - 1) + r));
      scoreLabels_[team - 1][r] = label;
    }
  }

  bevel1_ = new QFrame(this);
  bevel1_->setFrameShape(QFrame::Panel);
  bevel1_->setFrameShadow(QFrame::Sunken);
  bevel1_->setLineWidth(2);
  view_ = new GameView(drawing_, this);
  view_->setObjectName("DXDraw1");
  paused_ = new QLabel("Paused", view_);
  paused_->setObjectName("Paused1");
  paused_->setAlignment(Qt::AlignCenter);
  paused_->setFont(DialogFont(20, true));
  paused_->setStyleSheet("color: white; background: rgba(0, 0, 0, 150);");
  // The label covers the whole view, so mouse events have to pass through it to reach the view.
  paused_->setAttribute(Qt::WA_TransparentForMouseEvents);
  paused_->hide();
  // Over the view the panel lets the mouse through; TrackPointer makes it take events again once
  // the pointer is inside it.
  connect(view_, &GameView::MouseMoved, this, [this] { panel1_->setAttribute(Qt::WA_TransparentForMouseEvents, true); });

  panel2_ = BlackPanel(this);
  panel2_->setFrameShadow(QFrame::Sunken);
  status_ = PanelLabel(panel2_, NoAreaText, Colour(White), 8, 8);
  status_->setObjectName("Label1");
  // Clicking one of these widgets must not take the keyboard focus. Stays at the end, because
  // findChildren sees just what has been made by now; controls handed over later are not covered.
  for (QWidget* widget : findChildren<QWidget*>()) widget->setFocusPolicy(Qt::NoFocus);
}

void GameFrame::ShowTitle() {
  drawing_.Initialize(LoadAtlas(), LoadTitlePicture());
  // A fresh memory is marked Whole, so the next live frame does not build on sprites from before
  // the surfaces were set up.
  frameMemory_ = {};
  SizeView();
  LayoutWindow();
}

void GameFrame::FitArea(int width, int height) {
  drawing_.Fit(width * CellPixels, height * CellPixels);
  // A memory that a caller keeps for Draw is not reset here and must be renewed by that caller.
  frameMemory_ = {};
  SizeView();
}

void GameFrame::DrawLive(GameState& state, bool names, const std::vector<ViewText>& texts) {
  ShowChanges(DrawChangedFrame(state, drawing_, names, frameMemory_, texts));
}

// Draws into the same view as DrawLive but with the caller's memory. A memory describes the view
// only as long as nothing was drawn with another one in between; after that it must be Whole
// again.
void GameFrame::Draw(GameState& state, bool names, FrameMemory& memory) {
  ShowChanges(DrawChangedFrame(state, drawing_, names, memory));
}

// An unchanged frame comes with no rectangles. Those given are in pixels of the unzoomed picture.
void GameFrame::ShowChanges(const FrameChanges& changes) {
  if (changes.Whole)
    view_->update();
  else
    view_->UpdateImageRects(changes.Rects);
}

// Both indexes start at 0, the rows in the order kills, score, place. The labels keep the width of
// "000", so longer text is cut off.
void GameFrame::ShowScores(const ScoreLabels& labels) {
  for (int team = 0; team < TeamCount; ++team)
    for (int row = 0; row < 3; ++row) scoreLabels_[team][row]->setText(QString::fromStdString(labels[team][row]));
}

void GameFrame::SetStatus(const QString& text) {
  status_->setText(text);
  status_->adjustSize();
}

void GameFrame::ShowPaused(bool on) {
  // Taken again from the view, whose size changes with the zoom and the area.
  paused_->setGeometry(view_->rect());
  paused_->setVisible(on);
}

// Just remembers the widget, or null for none; room is made for it at the next SizeView and
// LayoutWindow.
void GameFrame::SetControls(QWidget* controls) { controls_ = controls; }

int GameFrame::WindowFitZoom() const {
  const QScreen* screen = window_.screen();
  if (!screen) return MaxZoom;
  const QSize view = drawing_.ViewSize();
  // What the window manager adds around the client area, such as the title bar and borders.
  const QSize frame = window_.frameGeometry().size() - window_.geometry().size();
  const int bar = controls_ ? controls_->sizeHint().height() : 0;
  // Without controls this is 16 pixels wider and 138 higher than the view. These parts keep their
  // size at any zoom, which is why the view is also passed on its own.
  const QSize clientAt1x = view + QSize(2 * ViewInset, ScorePanelHeight + 2 * ViewInset + bar + StatusLineHeight);
  const QMenuBar* menu = window_.menuBar();
  // In a narrow window the menu bar may wrap onto more lines, so its height is asked for at this
  // width.
  const int menuHeight = std::max(menu->heightForWidth(clientAt1x.width()), menu->sizeHint().height());
  return FitZoom(screen->availableGeometry().size(), clientAt1x + frame + QSize(0, menuHeight), view);
}

// Full screen always takes the largest factor that fits the screen; the choice is the window's.
int GameFrame::ShownZoom() const {
  if (IsFullScreen()) {
    const QSize view = drawing_.ViewSize();
    const QSize room = window_.screen() ? window_.screen()->geometry().size() : window_.size();
    // The frame is centred on the screen but starts below the menu bar: it stays clear of it
    // at the bottom too.
    const int menu = window_.menuBar()->sizeHint().height();
    return FitZoom(room - QSize(0, 2 * menu), view + QSize(2 * ViewInset, 2 * ViewInset), view);
  }
  const int largest = WindowFitZoom();
  // A choice too large for the screen is cut down to what fits: 3 becomes 2 where there is room
  // for 2. The choice itself stays in zoom_ and takes effect again when there is more room.
  return zoom_ == ZoomChoice::Fit ? largest : std::min(ZoomFactor(zoom_), largest);
}

void GameFrame::SizeView() {
  view_->SetZoom(ShownZoom());
  paused_->setGeometry(view_->rect());
  // Reports the room of the windowed layout, in full screen too, since the chosen factor applies
  // to the window.
  emit ZoomRoomChanged(WindowFitZoom());
}

bool GameFrame::ZoomFallsBack() const {
  return zoom_ != ZoomChoice::Fit && !IsFullScreen() && ZoomFactor(zoom_) > WindowFitZoom();
}

// A window that grew keeps its place as far as the screen's free area allows.
void GameFrame::KeepOnScreen() {
  if (!windowShown_ || !window_.isVisible() || IsFullScreen() || !window_.screen()) return;
  // Applies a pending resize first; otherwise the frame measured next could still have the old
  // size.
  window_.layout()->activate();
  const QRect place = window_.frameGeometry();
  const QPoint inside = PlaceInside(window_.screen()->availableGeometry(), place);
  if (inside != place.topLeft()) window_.move(inside);
}

void GameFrame::LayoutWindow() {
  const int w = view_->width();
  const int h = view_->height();
  if (IsFullScreen()) {
    const QSize screen = window_.screen() ? window_.screen()->geometry().size() : window_.size();
    const int left = (screen.width() - w) / 2;
    const int top = (screen.height() - h) / 2;
    bevel1_->setGeometry(left, top, w + 2 * ViewInset, h + 2 * ViewInset);
    view_->move(left + ViewInset, top + ViewInset);
    return;
  }
  // A replay's controls go under the view, the window as wide as they need.
  const int width = std::max(w + 2 * ViewInset, controls_ ? controls_->minimumSizeHint().width() : 0);
  // The bevel's left edge, with the view ViewInset further in. A view 400 wide alone gives width
  // 416 and left 0; with controls that need 600, left is 92 and the view starts at 100.
  const int left = (width - w) / 2 - ViewInset;
  bevel1_->setGeometry(left, ScorePanelHeight, w + 2 * ViewInset, h + 2 * ViewInset);
  view_->move(left + ViewInset, ScorePanelHeight + ViewInset);
  int below = bevel1_->y() + bevel1_->height();
  if (controls_) {
    controls_->setGeometry(0, below, width, controls_->sizeHint().height());
    below += controls_->height();
  }
  panel1_->setGeometry(0, 0, width, ScorePanelHeight);
  panel2_->setGeometry(0, below, width, StatusLineHeight);
  // For a view 400 high without controls, the status line starts at 497 and the frame is 538 high.
  setFixedSize(width, panel2_->y() + StatusLineHeight);
  KeepOnScreen();
}

// A borderless window covering the screen with the view in its centre; the window's place and
// size come back on leaving. It does not rely on a window manager.
void GameFrame::EnterFullScreen() {
  fullScreen_ = true;
  // Saved before the flags and sizes change, as LeaveFullScreen puts the window back from these
  // two.
  windowedGeometry_ = window_.saveGeometry();
  windowedPlace_ = window_.geometry();
  // The windowed layout fixes the sizes; full screen takes whatever the screen has.
  window_.layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  // Changing the constraint does not undo the fixed sizes already set on the window and this
  // frame, so both are freed here.
  for (QWidget* widget : {static_cast<QWidget*>(&window_), static_cast<QWidget*>(this)}) {
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // The menu bar stays: "Full screen" chosen again is one way back.
  panel1_->hide();
  panel2_->hide();
  const QRect screen = window_.screen() ? window_.screen()->geometry() : QRect(0, 0, 1024, 768);
  // Changing the flags hides the window, so it has to be shown again afterwards.
  window_.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window_.setGeometry(screen);
  window_.showFullScreen();
  // Repeated because showing the window may have changed its place or size.
  window_.setGeometry(screen);
  window_.activateWindow();
  // Sets the drawing to the title's size at the new zoom. A running area therefore has to be
  // fitted after it, and the layout done once more for that size.
  ShowTitle();
  if (FitLiveArea) FitLiveArea();
  LayoutWindow();
}

void GameFrame::LeaveFullScreen() {
  fullScreen_ = false;
  window_.setWindowFlags(WindowedFlags);
  window_.showNormal();
  panel1_->show();
  panel2_->show();
  ShowTitle();
  // From here on the window takes its size from the frame again and cannot be resized by hand.
  window_.layout()->setSizeConstraint(QLayout::SetFixedSize);
  if (FitLiveArea) FitLiveArea();
  LayoutWindow();
  window_.restoreGeometry(windowedGeometry_);
  // The client area's own place: move() would place the frame there and creep by its width.
  window_.setGeometry(windowedPlace_);
  KeepOnScreen();  // the zoom may have changed meanwhile
  window_.activateWindow();
}

// Works from the global position because a panel that lets the mouse through gets no events of its
// own, and so could not notice the pointer coming back.
void GameFrame::TrackPointer(const QPoint& global) {
  const QPoint at = mapFromGlobal(global);
  const QRect panel = panel1_->geometry();
  // The left and top edges themselves count as outside: for a panel at 0, x runs from 1 to its
  // width less 1.
  const bool inside = panel.left() < at.x() && at.x() < panel.left() + panel.width() && panel.top() < at.y() &&
                      at.y() < panel.top() + panel.height();
  panel1_->setAttribute(Qt::WA_TransparentForMouseEvents, !inside);
}

}  // namespace detonia
