// What a machine shows of the game: cues, the labels and status line, the view's size and the
// window's layout, the menus, "Game over", errors and the frame. Every hook does nothing by
// default, so a machine without a window shows nothing and loses nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/constants.h"

namespace detonia {

enum class Cue : uint8_t { Boom, Put, Die, Take, Appear, Build, Place };
inline constexpr int CueCount = 7;
// "boom", "put", "die", "take", "appear", "build", "place".
const char* CueName(Cue cue);

// Texts of the twelve score labels: [team 1..4 - 1][0 Kills, 1 Score, 2 Place].
using ScoreLabels = std::array<std::array<std::string, 3>, TeamCount>;

// One row of the "Game over" dialog, top to bottom.
struct RankingRow {
  int Team = 0;
  std::string Name;   // TeamName(Team)
  std::string Kills;  // plain decimal
  bool Visible = false;
};
using GameOverRanking = std::array<RankingRow, TeamCount>;

class GameDisplay {
 public:
  virtual ~GameDisplay() = default;

  // Called only while sounds are on.
  virtual void PlayCue(Cue) {}
  // A player took the bonus of that cell (on the host as it happens, on a client as told).
  virtual void BonusTaken(int /*column*/, int /*row*/, uint8_t /*bonus*/) {}
  virtual void ShowScores(const ScoreLabels&) {}
  virtual void SetStatusText(const std::string&) {}
  // The view and the ground cache take Width x 40 by Height x 40 pixels.
  virtual void FitViewToArea(int /*width*/, int /*height*/) {}
  virtual void LayoutWindow() {}
  // The enabled state of the local players' "Create"/"Destroy" items changed.
  virtual void MenuStateChanged() {}
  // Shows the "Game over" dialog; the simulation goes on while it is open.
  virtual void ShowGameOver(const GameOverRanking&) {}
  virtual void ShowError(const std::string&) {}
  // Steps 11 and 12 of the tick: draw the frame and show it.
  virtual void DrawFrame() {}
};

}  // namespace detonia
