#include "ui/dialogs/create_player_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "ui/view/fonts.h"
#include "ui/dialogs/player_dialog_parts.h"
#include "ui/view/text_colours.h"

namespace detonia {

CreatePlayerDialog::CreatePlayerDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Create player");
  setFont(DialogFont(PlayerDialogFontSize));
  setFixedSize(WidthForTitle(windowTitle(), PlayerDialogWidth), 231);

  name_ = AddNameField(this, "Label1", "Edit1");

  QGroupBox* teamPanel = AddButtonPanel(this, "Panel1", false);
  teams_ = new QButtonGroup(this);
  for (int team = 1; team <= TeamCount; ++team) {
    const QByteArray name = "RadioButton" + QByteArray::number(team);
    teams_->addButton(AddChoiceButton(teamPanel, name.constData(), TeamCaptions[team - 1], 16 + (team - 1) * 24,
                                      TeamOnLight(team)),
                      team);
  }

  QGroupBox* classPanel = AddButtonPanel(this, "Panel2", true);
  classes_ = new QButtonGroup(this);
  classes_->addButton(AddChoiceButton(classPanel, "RadioButton5", "Bomber", 16, Black), 1);
  classes_->addButton(AddChoiceButton(classPanel, "RadioButton6", "Engineer", 40, Black), 2);
  classes_->button(1)->setChecked(true);

  create_ = AddPictureButton(this, "BitBtn1", "Create", true, QRect(8, 200, 89, 25));
  create_->setDefault(true);
  create_->setEnabled(false);
  auto* cancel = AddPictureButton(this, "BitBtn2", "Cancel", false, QRect(width() - 97, 200, 91, 25));

  connect(name_, &QLineEdit::textChanged, this, &CreatePlayerDialog::UpdateCreate);
  connect(teams_, &QButtonGroup::idToggled, this, &CreatePlayerDialog::UpdateCreate);
  connect(create_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CreatePlayerDialog::PrepareTeams(const std::array<bool, TeamCount>& present) {
  for (int team = 1; team <= TeamCount; ++team) {
    QAbstractButton* button = teams_->button(team);
    button->setEnabled(present[team - 1]);
    if (!present[team - 1] && button->isChecked()) {
      // An exclusive group refuses to uncheck its checked button.
      teams_->setExclusive(false);
      button->setChecked(false);
      teams_->setExclusive(true);
    }
  }
  UpdateCreate();
}

void CreatePlayerDialog::SetPlayerName(const QString& name) { name_->setText(name); }

QString CreatePlayerDialog::PlayerName() const { return name_->text(); }

int CreatePlayerDialog::Team() const { return std::max(teams_->checkedId(), 0); }

int CreatePlayerDialog::PlayerClass() const { return classes_->checkedId() == 2 ? 2 : 1; }

void CreatePlayerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  name_->setFocus(Qt::OtherFocusReason);
}

// Clicking a team always leaves one checked, so one rule serves both the name and the teams.
void CreatePlayerDialog::UpdateCreate() {
  create_->setEnabled(!name_->text().isEmpty() && Team() != 0);
}

}  // namespace detonia
