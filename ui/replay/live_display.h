// The live game's display while a replay may have the window: it either shows the live game
// (everything goes on to the window) or holds it back. Held, frames, cues and bonus notes are
// dropped, and the latest status, scores, area fit and "Game over" are kept for the end.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "game/game_display.h"
#include "game/status_line.h"

namespace detonia {

class LiveDisplay : public GameDisplay {
 public:
  explicit LiveDisplay(GameDisplay& shown) : shown_(shown) {}

  bool Held() const { return held_; }
  void Hold();
  // The live game shows again: the view takes its area (when it had one), then its scores,
  // status and a whole frame. A "Game over" that came meanwhile is handed back to be opened
  // where that is safe.
  std::optional<GameOverRanking> Release();
  // The live game has been fitted to an area (else the view still shows the title).
  bool AreaFitted() const { return fit_.has_value(); }

  void PlayCue(Cue cue) override;
  void BonusTaken(int column, int row, uint8_t bonus) override;
  void ShowScores(const ScoreLabels& labels) override;
  void SetStatusText(const std::string& text) override;
  void FitViewToArea(int width, int height) override;
  void LayoutWindow() override { shown_.LayoutWindow(); }
  void MenuStateChanged() override { shown_.MenuStateChanged(); }
  void ShowGameOver(const GameOverRanking& ranking) override;
  void ShowError(const std::string& text) override { shown_.ShowError(text); }
  void DrawFrame() override;

 private:
  GameDisplay& shown_;
  bool held_ = false;
  // The latest the live game asked for, shown or not.
  std::string status_ = NoAreaText;
  std::optional<ScoreLabels> scores_;
  std::optional<std::pair<int, int>> fit_;
  std::optional<GameOverRanking> gameOver_;  // while held
};

}  // namespace detonia
