// The controls shown under the view while a replay is watched: pause, step, the four speeds,
// stop, a slider over the whole match and the tick and time. It drives a ReplayPlayer.
#pragma once

#include <QWidget>
#include <QTimer>
#include <array>
#include <memory>

#include "ui/replay/replay_player.h"

class QKeyEvent;
class QLabel;
class QSlider;
class QToolButton;

namespace detonia {

class ReplayBar : public QWidget {
  Q_OBJECT
 public:
  ReplayBar(std::unique_ptr<ReplayPlayer> player, QWidget* parent);
  ~ReplayBar() override;

  ReplayPlayer& Player() { return *player_; }
  // Called by the window's 30 ms tick.
  void WindowTick();
  // Space pauses and resumes, Right steps, Left goes one tick back, Home to the start, 1, 2, 4
  // and 8 set the speed, Esc stops. True when the key is one of these.
  bool HandleKey(const QKeyEvent& event);
  void SeekTo(int64_t tick);
  void Stop();

 signals:
  // The replay is over: by "Stop", Esc or its end.
  void Finished();
  // The "Game over" of the round that ended last, as one line; empty after going back before it.
  void StatusChanged(const QString& gameOver);

 private:
  void SeekSlice();
  void ShowPosition();

  std::unique_ptr<ReplayPlayer> player_;
  QToolButton* pause_ = nullptr;
  QToolButton* step_ = nullptr;
  std::array<QToolButton*, 4> speeds_{};
  QToolButton* stop_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* position_ = nullptr;
  QTimer seeker_;  // a slice of a seek every turn of the event loop
  bool finished_ = false;
  std::string gameOverShown_;
};

}  // namespace detonia
