/*
 * Asks for a new player's name, team and class on the form that SetUpPlayerDialog builds. The
 * constructor keeps the returned widgets, adds Create and Cancel and connects them. PrepareTeams
 * and SetPlayerName set the form up for a showing, UpdateCreate follows each change, and the
 * getters read the result.
 */
#include "ui/dialogs/create_player_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "ui/dialogs/dialog_widgets.h"

namespace detonia {

CreatePlayerDialog::CreatePlayerDialog(QWidget* parent) : QDialog(parent) {
  const PlayerChoices choices =
      SetUpPlayerDialog(this, "Create player",
                        {"Label1", "Edit1", "Panel1", "RadioButton", "Panel2", "RadioButton5", "RadioButton6"});
  name_ = choices.Name;
  teams_ = choices.Teams;
  classes_ = choices.Classes;

  create_ = AddPictureButton(this, "BitBtn1", "Create", true, QRect(8, 200, 89, 25));
  create_->setDefault(true);
  // Starts off because UpdateCreate has not run yet; the first change or PrepareTeams works it
  // out.
  create_->setEnabled(false);
  auto* cancel = AddPictureButton(this, "BitBtn2", "Cancel", false, QRect(width() - 97, 200, 91, 25));

  connect(name_, &QLineEdit::textChanged, this, &CreatePlayerDialog::UpdateCreate);
  connect(teams_, &QButtonGroup::idToggled, this, &CreatePlayerDialog::UpdateCreate);
  connect(create_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Buttons are found by id, so the group must hold 1 to TeamCount. A checked team that is still
// present stays checked.
void CreatePlayerDialog::PrepareTeams(const std::array<bool, TeamCount>& present) {
  for (int team = 1; team <= TeamCount; ++team) {
    QAbstractButton* button = teams_->button(team);
    button->setEnabled(present[team - 1]);
    if (!present[team - 1] && button->isChecked()) {
      // An exclusive group refuses to uncheck its checked button.
      teams_->setExclusive(false);
      button->setChecked(false);
      // Restored at once, or the user could check two teams together.
      teams_->setExclusive(true);
    }
  }
  UpdateCreate();
}

void CreatePlayerDialog::SetPlayerName(const QString& name) { name_->setText(name); }

QString CreatePlayerDialog::PlayerName() const { return name_->text(); }

int CreatePlayerDialog::Team() const { return std::max(teams_->checkedId(), 0); }

// Any id other than 2, even -1 for none, counts as class 1.
int CreatePlayerDialog::PlayerClass() const { return classes_->checkedId() == 2 ? 2 : 1; }

void CreatePlayerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done on each showing so that typing goes straight into the name.
  name_->setFocus(Qt::OtherFocusReason);
}

// Clicking a team always leaves one checked, so one rule serves both the name and the teams.
void CreatePlayerDialog::UpdateCreate() {
  create_->setEnabled(!name_->text().isEmpty() && Team() != 0);
}

}  // namespace detonia
