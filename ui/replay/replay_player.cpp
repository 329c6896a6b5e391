#include "ui/replay/replay_player.h"

#include <algorithm>
#include <cstdio>

namespace detonia {

// What the match shows goes to the stage; frames and scores wait for Present, so a window tick
// that plays several ticks, or a seek, shows only where it ends.
class ReplayPlayer::Viewer : public GameDisplay {
 public:
  explicit Viewer(ReplayPlayer& player) : player_(player) {}

  std::array<int, CueCount> CuesThisWindowTick{};
  ScoreLabels Scores;
  bool ScoresDue = false;

  void FitViewToArea(int width, int height) override {
    player_.frame_ = {};
    if (player_.stage_.FitView) player_.stage_.FitView(width, height);
  }
  void ShowScores(const ScoreLabels& labels) override {
    Scores = labels;
    ScoresDue = true;
  }
  // Faster than the game, one copy of each cue a window tick is enough to follow it.
  void PlayCue(Cue cue) override {
    if (player_.seeking_ || !player_.visual_.PlaySounds || !player_.stage_.PlayCue) return;
    int& played = CuesThisWindowTick[static_cast<size_t>(cue)];
    if (player_.speed_ > 1 && played > 0) return;
    ++played;
    player_.stage_.PlayCue(cue);
  }
  // Not a dialog: it would stop the watching for every round that ends.
  void ShowGameOver(const GameOverRanking& ranking) override {
    std::string line = "Game over, kills:";
    const char* separator = " ";
    for (const RankingRow& row : ranking) {
      if (!row.Visible) continue;
      line += separator + row.Name + " " + row.Kills;
      separator = ", ";
    }
    player_.gameOverLine_ = line;
  }

 private:
  ReplayPlayer& player_;
};

ReplayPlayer::ReplayPlayer(Match match, ReplayStage stage, VisualOptions visual)
    : match_(std::move(match)), stage_(std::move(stage)), visual_(visual), viewer_(std::make_unique<Viewer>(*this)) {
  Restart();
  Present();
}

ReplayPlayer::~ReplayPlayer() = default;

void ReplayPlayer::Restart() {
  run_.reset();  // its map file, if any, goes before the next run makes its own
  run_ = std::make_unique<MatchRun>(match_, nullptr, viewer_.get());
  GameState& state = run_->Outcome().State;
  state.ShowProfessions = visual_.ShowProfessions;
  state.ShowNames = visual_.ShowNames;
  state.PlaySounds = visual_.PlaySounds;
  state.TeamMarks = visual_.TeamMarks;
  gameOverLine_.clear();
  shownAtEnd_ = 0;
}

void ReplayPlayer::WindowTick() {
  viewer_->CuesThisWindowTick = {};
  if (seeking_ || paused_) return;
  if (run_->Finished()) {
    ++shownAtEnd_;
    return;
  }
  PlayTicks(speed_);
  Present();
}

void ReplayPlayer::StepOnce() {
  paused_ = true;
  if (seeking_) return;
  viewer_->CuesThisWindowTick = {};
  PlayTicks(1);
  Present();
}

void ReplayPlayer::SetSpeed(int ticksPerWindowTick) {
  if (std::find(std::begin(ReplaySpeeds), std::end(ReplaySpeeds), ticksPerWindowTick) != std::end(ReplaySpeeds))
    speed_ = ticksPerWindowTick;
}

void ReplayPlayer::PlayTicks(int count) {
  for (int i = 0; i < count && !run_->Finished(); ++i) run_->StepTick();
}

void ReplayPlayer::Present() {
  if (stage_.DrawFrame) stage_.DrawFrame(run_->Outcome().State, frame_);
  if (viewer_->ScoresDue && stage_.ShowScores) stage_.ShowScores(viewer_->Scores);
  viewer_->ScoresDue = false;
}

void ReplayPlayer::SeekTo(int64_t tick) {
  seekTarget_ = std::clamp<int64_t>(tick, FirstTick(), LastTick());
  if (seekTarget_ < Tick()) Restart();
  seekFrom_ = Tick();
  seeking_ = true;
  shownAtEnd_ = 0;
}

void ReplayPlayer::SeekSlice(std::chrono::milliseconds budget) {
  if (!seeking_) return;
  const auto start = std::chrono::steady_clock::now();
  // At least one tick a slice, so that a slow machine still gets there.
  while (Tick() < seekTarget_) {
    run_->StepTick();
    if (std::chrono::steady_clock::now() - start >= budget) break;
  }
  if (Tick() < seekTarget_) return;
  seeking_ = false;
  Present();
}

int ReplayPlayer::SeekPercent() const {
  if (seekTarget_ <= seekFrom_) return 100;
  return static_cast<int>((Tick() - seekFrom_) * 100 / (seekTarget_ - seekFrom_));
}

std::string ReplayTimeText(int64_t ticks) {
  const int64_t tenths = ticks * 3 / 10;  // 30 ms a tick
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
  return text;
}

}  // namespace detonia
