// "Add computer player": a name, a team among those present, a class and how well it plays.
// It proposes the team with the fewest players and a name that nobody has.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "game/bot_brain.h"
#include "game/constants.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace detonia {

class ComputerPlayerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ComputerPlayerDialog(QWidget* parent = nullptr);

  // Only present teams can be chosen; `team` (0: none) is checked and the name is the one
  // proposed for it. Choosing another team changes the name too, until the user edits it.
  void Prepare(const std::array<bool, TeamCount>& present, int team, std::function<QString(int)> proposeName);

  QString PlayerName() const;
  int Team() const;         // 1..4, 0 when none is checked
  int PlayerClass() const;  // 1 Bomber, 2 Engineer
  BotLevel Level() const;

 private:
  void TeamChosen(int team);
  void UpdateAdd();

  QLineEdit* name_ = nullptr;
  QButtonGroup* teams_ = nullptr;
  QButtonGroup* classes_ = nullptr;
  QComboBox* level_ = nullptr;
  QPushButton* add_ = nullptr;
  std::function<QString(int)> proposeName_;
  QString proposed_;  // the name last proposed, replaced as long as the user keeps it
};

}  // namespace detonia
