// "Server options": the game type, the five switches and the kills limit of the host's game.
// The window keeps one for the whole run, so the game type shown last time is shown again.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "game/records.h"
#include "game/round.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace detonia {

class ServerOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ServerOptionsDialog(QWidget* parent = nullptr);

  // The switches and the kills limit in force; the game type box keeps what it shows.
  void Load(const GameSettings& settings);
  // What the controls say now; a kills limit that is not a number leaves currentKillsLimit.
  ServerOptions Chosen(int32_t currentKillsLimit) const;

 private:
  void ApplyPreset(int index);

  QComboBox* gameType_ = nullptr;
  // Flags, score, random bonuses, reset bonuses on death, mines.
  std::array<QCheckBox*, 5> switches_{};
  QLineEdit* killsLimit_ = nullptr;
};

}  // namespace detonia
