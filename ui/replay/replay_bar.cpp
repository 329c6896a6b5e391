/*
 * Buttons, slider and keys become calls on one ReplayPlayer, and ShowPosition copies the player's
 * state back into the widgets. Two clocks move the match: WindowTick plays it at the chosen speed,
 * and a timer works through a seek in short slices until the player reports that it has arrived.
 * Stop is the common end for the button, Esc and a match that has run out.
 */
#include "ui/replay/replay_bar.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include "ui/view/text_colours.h"

namespace detonia {

namespace {

// Long enough to get far, short enough that the window answers between slices.
constexpr std::chrono::milliseconds SeekSliceBudget{12};

QToolButton* BarButton(QWidget* parent, const QString& text, const char* name, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setObjectName(name);
  button->setToolTip(tip);
  // Without focus, a clicked button does not take Space for itself, which HandleKey uses for
  // pausing.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

ReplayBar::ReplayBar(std::unique_ptr<ReplayPlayer> player, QWidget* parent)
    : QWidget(parent), player_(std::move(player)) {
  setObjectName("ReplayBar");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToColour(Black));
  palette.setColor(QPalette::WindowText, ToColour(White));
  setPalette(palette);

  pause_ = BarButton(this, "Pause", "ReplayPause", "Pause or go on (Space)");
  step_ = BarButton(this, "Step", "ReplayStep", "One tick on (Right), one back (Left)");
  auto* speeds = new QButtonGroup(this);
  for (size_t i = 0; i < speeds_.size(); ++i) {
    const int speed = ReplaySpeeds[i];
    const QString name = QString("ReplaySpeed%1").arg(speed);
    speeds_[i] = BarButton(this, QString("%1").arg(speed) + QChar(0x00D7), name.toLatin1().constData(),
                           QString("%1 ticks a tick (%1)").arg(speed));
    speeds_[i]->setCheckable(true);
    // A button group is exclusive by default, so checking one speed unchecks the previous one.
    speeds->addButton(speeds_[i]);
    connect(speeds_[i], &QToolButton::clicked, this, [this, speed] { player_->SetSpeed(speed); });
  }
  speeds_[0]->setChecked(true);
  stop_ = BarButton(this, "Stop", "ReplayStop", "Back to the game (Esc)");
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("ReplaySlider");
  slider_->setFocusPolicy(Qt::NoFocus);
  slider_->setRange(static_cast<int>(player_->FirstTick()), static_cast<int>(player_->LastTick()));
  slider_->setTracking(false);  // a seek when let go, not for every pixel on the way
  position_ = new QLabel(this);
  position_->setObjectName("ReplayPosition");
  // As wide as it will ever be, so the slider keeps its length.
  const QString widest = QString("%1 / %1   %2 / %2").arg(player_->LastTick()).arg(QString::fromStdString(ReplayTimeText(player_->LastTick())));
  // Each placeholder is filled in both its places: with a last tick of 120 the text measured is
  // "120 / 120   0:03.6 / 0:03.6".
  position_->setMinimumWidth(position_->fontMetrics().horizontalAdvance(widest) + 4);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setSpacing(3);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  for (QToolButton* button : {pause_, step_}) buttons->addWidget(button);
  buttons->addSpacing(6);
  for (QToolButton* button : speeds_) buttons->addWidget(button);
  buttons->addSpacing(6);
  buttons->addWidget(stop_);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 0, 1, 2);
  grid->addWidget(slider_, 1, 0);
  grid->addWidget(position_, 1, 1);

  connect(pause_, &QToolButton::clicked, this, [this] {
    player_->SetPaused(!player_->Paused());
    ShowPosition();
  });
  connect(step_, &QToolButton::clicked, this, [this] {
    player_->StepOnce();
    ShowPosition();
  });
  connect(stop_, &QToolButton::clicked, this, &ReplayBar::Stop);
  // Connected only after setRange, which may itself move the value: a first tick of 200 lifts the
  // slider from 0 to 200, and that must not start a seek.
  connect(slider_, &QSlider::valueChanged, this, [this](int tick) {
    if (tick != player_->Tick()) SeekTo(tick);
  });
  // A zero interval fires whenever the event loop has dealt with its pending events. SeekTo starts
  // the timer and SeekSlice stops it.
  seeker_.setInterval(0);
  connect(&seeker_, &QTimer::timeout, this, &ReplayBar::SeekSlice);
  ShowPosition();
}

ReplayBar::~ReplayBar() = default;

void ReplayBar::WindowTick() {
  // The bar can outlive Stop for a while, so later ticks must not play on or finish again.
  if (finished_) return;
  player_->WindowTick();
  ShowPosition();
  // Over turns true after 60 window ticks on the last tick, about 1.8 seconds at 30 ms each.
  if (player_->Over()) Stop();
}

// Keys click the buttons where there is one, so key and mouse share one path. Repeats of Space,
// Home or Esc are reported as handled but do nothing.
bool ReplayBar::HandleKey(const QKeyEvent& event) {
  // A held arrow keeps stepping; a held Space must not flicker between pause and play.
  if (event.isAutoRepeat() && event.key() != Qt::Key_Right && event.key() != Qt::Key_Left)
    return event.key() == Qt::Key_Space || event.key() == Qt::Key_Escape || event.key() == Qt::Key_Home ||
           (event.key() >= Qt::Key_1 && event.key() <= Qt::Key_8);
  switch (event.key()) {
    case Qt::Key_Space: pause_->click(); return true;
    case Qt::Key_Right: step_->click(); return true;
    case Qt::Key_Left: {
      player_->SetPaused(true);
      // During a seek, the step back counts from the target, not from the tick reached so far:
      // with a seek heading for 500, three presses aim at 499, 498 and 497.
      const int64_t from = player_->Seeking() ? player_->SeekTarget() : player_->Tick();
      // Going back before the current tick makes the player restart the match and run forward
      // again, so even one tick back is done as a seek.
      if (from > 0) SeekTo(from - 1);
      ShowPosition();
      return true;
    }
    case Qt::Key_Home: SeekTo(player_->FirstTick()); return true;
    case Qt::Key_Escape: Stop(); return true;
    default: break;
  }
  for (size_t i = 0; i < speeds_.size(); ++i)
    if (event.key() == Qt::Key_0 + ReplaySpeeds[i]) {
      // Clicking, rather than calling SetSpeed, also moves the checked mark to the new speed.
      speeds_[i]->click();
      return true;
    }
  return false;
}

void ReplayBar::SeekTo(int64_t tick) {
  player_->SeekTo(tick);
  seeker_.start();
  ShowPosition();
}

void ReplayBar::Stop() {
  if (finished_) return;
  // Set before the signal, so a Stop called again from a handler returns at once.
  finished_ = true;
  seeker_.stop();
  emit Finished();
}

void ReplayBar::SeekSlice() {
  player_->SeekSlice(SeekSliceBudget);
  if (!player_->Seeking()) seeker_.stop();
  ShowPosition();
}

void ReplayBar::ShowPosition() {
  const ReplayPlayer& player = *player_;
  pause_->setText(player.Paused() ? "Play" : "Pause");
  // While the user holds the handle, playing on must not pull it away.
  if (!slider_->isSliderDown()) {
    // During a seek the value set is the target, which differs from the current tick, so an
    // unblocked valueChanged would request the same seek again.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(static_cast<int>(player.Seeking() ? player.SeekTarget() : player.Tick()));
  }
  QString text = QString("%1 / %2   %3 / %4")
                     .arg(player.Tick())
                     .arg(player.LastTick())
                     .arg(QString::fromStdString(ReplayTimeText(player.Tick())))
                     .arg(QString::fromStdString(ReplayTimeText(player.LastTick())));
  if (player.Seeking()) text = QString("Seeking... %1 %").arg(player.SeekPercent());
  position_->setText(text);
  // Signalled only on a change. A restart clears the player's line, so going back also sends the
  // empty text.
  if (player.GameOverLine() != gameOverShown_) {
    gameOverShown_ = player.GameOverLine();
    emit StatusChanged(QString::fromStdString(gameOverShown_));
  }
}

}  // namespace detonia
