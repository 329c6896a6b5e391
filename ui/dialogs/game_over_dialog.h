// "Game over": who won, and the teams of the round that ended under the heading "Kills",
// fewest at the top (the fewest win). The game goes on while it is open.
#pragma once

#include <QDialog>
#include <array>

#include "game/game_hooks.h"

class QLabel;

namespace detonia {

class GameOverDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GameOverDialog(QWidget* parent = nullptr);

  // Row i shows rows[i]'s team name in its colour and its kills; a hidden row shows nothing.
  void SetRanking(const GameOverRanking& rows);

 private:
  std::array<QLabel*, TeamCount> names_{};
  std::array<QLabel*, TeamCount> kills_{};
  QLabel* verdict_ = nullptr;
};

}  // namespace detonia
