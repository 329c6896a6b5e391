// "Game over": the teams of the round that ended, fewest kills at the top. The game goes on
// while it is open.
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
};

}  // namespace detonia
