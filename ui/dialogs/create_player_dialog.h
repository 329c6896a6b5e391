// "Create player": a name, a team among those present and a class for a new local player.
// The window keeps one for the whole run, so what was chosen last time is offered again.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "game/constants.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace detonia {

class CreatePlayerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CreatePlayerDialog(QWidget* parent = nullptr);

  // Team button n is enabled exactly when present[n - 1]; a checked team that is absent now is
  // unchecked, so an absent team is never returned.
  void PrepareTeams(const std::array<bool, TeamCount>& present);
  void SetPlayerName(const QString& name);

  QString PlayerName() const;
  // 1..4, 0 when no team is checked.
  int Team() const;
  // 1 Bomber, 2 Engineer.
  int PlayerClass() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateCreate();

  QLineEdit* name_ = nullptr;
  QButtonGroup* teams_ = nullptr;
  QButtonGroup* classes_ = nullptr;
  QPushButton* create_ = nullptr;
};

}  // namespace detonia
