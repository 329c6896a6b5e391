// A recorded match played for watching: speed, pause, single steps and seeking, shown through
// what the window lends it. It runs on its own MatchRun and GameState and sends nothing.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/game_hooks.h"
#include "record/match.h"
#include "ui/view/frame_drawing.h"
#include "ui/options_file.h"

namespace detonia {

// The window's view, score panel and sound, lent to a replay while it is watched.
struct ReplayStage {
  std::function<void(int width, int height)> FitView;  // in cells, as FitViewToArea
  std::function<void(GameState&, FrameMemory&)> DrawFrame;
  std::function<void(const ScoreLabels&)> ShowScores;
  std::function<void(Cue)> PlayCue;
};

inline constexpr int ReplaySpeeds[] = {1, 2, 4, 8};
// Window ticks the last tick stays on show before the replay ends by itself.
inline constexpr int ReplayEndPauseTicks = 60;

class ReplayPlayer {
 public:
  ReplayPlayer(Match match, ReplayStage stage, VisualOptions visual);
  ~ReplayPlayer();
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // One tick of the window: Speed() ticks of the match unless paused or seeking, one frame.
  void WindowTick();
  // Pauses, then plays exactly one tick.
  void StepOnce();
  void SetSpeed(int ticksPerWindowTick);  // one of ReplaySpeeds
  int Speed() const { return speed_; }
  void SetPaused(bool paused) { paused_ = paused; }
  bool Paused() const { return paused_; }

  // Aims at a tick; an earlier one starts the match again. SeekSlice does the work a slice per
  // turn of the event loop, without frames or sounds, and shows the frame it lands on.
  void SeekTo(int64_t tick);
  bool Seeking() const { return seeking_; }
  int64_t SeekTarget() const { return seekTarget_; }
  void SeekSlice(std::chrono::milliseconds budget);
  int SeekPercent() const;

  int64_t Tick() const { return run_->Tick(); }
  // A saved round begins after the tick its state was saved at, a whole match after tick 0.
  int64_t FirstTick() const { return match_.StartTick; }
  int64_t LastTick() const { return match_.Ticks; }
  // The last tick has run and stayed on show for the end pause, while playing.
  bool Over() const { return shownAtEnd_ >= ReplayEndPauseTicks; }
  // "Game over" of the last round that ended, as one line; empty before.
  const std::string& GameOverLine() const { return gameOverLine_; }
  MatchOutcome& Outcome() { return run_->Outcome(); }

 private:
  class Viewer;
  void Restart();
  void PlayTicks(int count);
  void Present();

  Match match_;
  ReplayStage stage_;
  VisualOptions visual_;
  std::unique_ptr<Viewer> viewer_;
  std::unique_ptr<MatchRun> run_;
  FrameMemory frame_;
  int speed_ = 1;
  bool paused_ = false;
  bool seeking_ = false;
  int64_t seekFrom_ = 0;
  int64_t seekTarget_ = 0;
  int shownAtEnd_ = 0;
  std::string gameOverLine_;
};

// "0:03.6": a tick count as game time, at 30 ms a tick.
std::string ReplayTimeText(int64_t ticks);

}  // namespace detonia
