// Everything the game does outwardly goes through this interface, so the simulation runs the
// same in the window, in the headless server and in tests. Every hook does nothing by default.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/constants.h"
#include "game/message_records.h"

namespace detonia {

enum class Cue : uint8_t { Boom, Put, Die, Take, Appear, Build, Place };
inline constexpr int CueCount = 7;
// "boom", "put", "die", "take", "appear", "build", "place".
const char* CueName(Cue cue);

enum class RecipientKind : uint8_t { All, Host, Machine };
struct Recipient {
  RecipientKind Kind = RecipientKind::All;
  int32_t Id = 0;  // the host's id for Host, the machine's session player id for Machine
};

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

class GameHooks {
 public:
  virtual ~GameHooks() = default;

  // Hands a message to the network layer; without a session it goes nowhere.
  virtual void SendMessage(const Recipient&, const Message&) {}
  // Called only while sounds are on.
  virtual void PlayCue(Cue) {}
  // A player took the bonus of that cell (on the host as it happens, on a client as told).
  virtual void BonusTaken(int /*column*/, int /*row*/, uint8_t /*bonus*/) {}
  // The directions and actions held for local player 1 or 2 (no Leave bit), all off while
  // the main window is not the active one.
  virtual uint16_t ReadKeys(int /*localPlayer*/) { return 0; }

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
