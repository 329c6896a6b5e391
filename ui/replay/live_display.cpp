/*
 * Each value worth keeping is stored before the hold is tested, so Release can bring the window up
 * to date without knowing what changed meanwhile. Scores and area fit are sent only if the live
 * game ever set them.
 */
#include "ui/replay/live_display.h"

namespace detonia {

void LiveDisplay::Hold() {
  held_ = true;
  gameOver_.reset();
}

std::optional<GameOverRanking> LiveDisplay::Release() {
  held_ = false;
  // The area fit comes before the layout and the frame last, so the frame is drawn with everything
  // else in place.
  if (fit_) shown_.FitViewToArea(fit_->first, fit_->second);
  shown_.LayoutWindow();
  if (scores_) shown_.ShowScores(*scores_);
  shown_.SetStatusText(status_);
  shown_.DrawFrame();
  // The exchange empties gameOver_, so a ranking is handed back once.
  return std::exchange(gameOver_, std::nullopt);
}

void LiveDisplay::PlayCue(Cue cue) {
  if (!held_) shown_.PlayCue(cue);
}

void LiveDisplay::BonusTaken(int column, int row, uint8_t bonus) {
  if (!held_) shown_.BonusTaken(column, row, bonus);
}

void LiveDisplay::ShowScores(const ScoreLabels& labels) {
  scores_ = labels;
  if (!held_) shown_.ShowScores(labels);
}

void LiveDisplay::SetStatusText(const std::string& text) {
  status_ = text;
  if (!held_) shown_.SetStatusText(text);
}

void LiveDisplay::FitViewToArea(int width, int height) {
  fit_ = {width, height};
  if (!held_) shown_.FitViewToArea(width, height);
}

void LiveDisplay::ShowGameOver(const GameOverRanking& ranking) {
  if (held_)
    gameOver_ = ranking;
  else
    shown_.ShowGameOver(ranking);
}

// The view is the replay's meanwhile; the first frame after it is drawn whole.
void LiveDisplay::DrawFrame() {
  if (!held_) shown_.DrawFrame();
}

}  // namespace detonia
