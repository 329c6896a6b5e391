/*
 * Asks for a new player's name, team and class, with the widgets at fixed pixel positions. Before
 * a showing, PrepareTeams limits the teams to those present and SetPlayerName can fill in the
 * name; afterwards the getters read the widgets directly, so no copy of the choices is kept.
 * Create starts disabled, and changes of name or team lead to UpdateCreate, which enables it only
 * when both are there.
 */
#include "ui/create_player_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <limits>

#include "game/scores.h"
#include "ui/fonts.h"

namespace detonia {
namespace {

constexpr int FontSize = 9;

const char* const TeamCaptions[TeamCount] = {"Red team", "Blue team", "Yellow team", "Green team"};

// The same colours as the score panel's headings, so a team looks the same everywhere.
QColor TeamTextColour(int team) {
  const Rgb colour = TeamColour(team);
  return QColor(colour.Red, colour.Green, colour.Blue);
}

// The group needs its final width before this call, since the button's width is taken from it: in
// a panel 113 wide the button is 101 wide and ends 4 pixels before the edge.
QRadioButton* AddRadioButton(QWidget* group, const char* name, const char* caption, int y,
                             const QColor& colour) {
  auto* button = new QRadioButton(caption, group);
  button->setObjectName(name);
  button->setFont(DialogFont(FontSize, true));
  // A team that is not present keeps the usual grey of a disabled button.
  QPalette palette = button->palette();
  // Colour is set for these two states by name, because setColor without a state would recolour
  // the disabled one as well.
  palette.setColor(QPalette::Active, QPalette::WindowText, colour);
  palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
  button->setPalette(palette);
  button->setGeometry(8, y, group->width() - 12, 21);
  return button;
}

QGroupBox* AddPanel(QWidget* dialog, const char* name, const QRect& geometry) {
  auto* panel = new QGroupBox(dialog);
  panel->setObjectName(name);
  panel->setGeometry(geometry);
  return panel;
}

}  // namespace

CreatePlayerDialog::CreatePlayerDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Create player");
  setFont(DialogFont(FontSize));
  // No layout manages the children, so a resized window would not move them along.
  setFixedSize(249, 231);

  auto* label = new QLabel("Player name:", this);
  label->setObjectName("Label1");
  label->move(8, 8);
  label->adjustSize();

  name_ = new QLineEdit(this);
  name_->setObjectName("Edit1");
  name_->setGeometry(8, 24, 233, 23);
  // A QLineEdit otherwise stops at 32767 characters and would cut a longer name.
  name_->setMaxLength(std::numeric_limits<int>::max());
  label->setBuddy(name_);

  QGroupBox* teamPanel = AddPanel(this, "Panel1", QRect(8, 56, 113, 129));
  teams_ = new QButtonGroup(this);
  for (int team = 1; team <= TeamCount; ++team) {
    const QByteArray name = "RadioButton" + QByteArray::number(team);
    // Rows are 24 pixels apart: team 1 sits at y 16 and team 4 at y 88, ending at 109 in a panel
    // 129 high. The id is the team number itself, which Team() returns.
    teams_->addButton(AddRadioButton(teamPanel, name.constData(), TeamCaptions[team - 1],
                                     16 + (team - 1) * 24, TeamTextColour(team)),
                      team);
  }

  QGroupBox* classPanel = AddPanel(this, "Panel2", QRect(128, 56, 113, 129));
  classes_ = new QButtonGroup(this);
  // The ids 1 and 2 are the class values that PlayerClass returns.
  classes_->addButton(AddRadioButton(classPanel, "RadioButton5", "Bomber", 16, Qt::black), 1);
  classes_->addButton(AddRadioButton(classPanel, "RadioButton6", "Engineer", 40, Qt::black), 2);
  classes_->button(1)->setChecked(true);

  create_ = new QPushButton(QIcon(":/assets/button-ok.png"), "Create", this);
  create_->setObjectName("BitBtn1");
  create_->setFont(DialogFont(FontSize, true));
  create_->setGeometry(8, 200, 89, 25);
  create_->setDefault(true);
  // No signal has fired yet, so the state that UpdateCreate would find, no name and no team, is
  // set by hand.
  create_->setEnabled(false);

  auto* cancel = new QPushButton(QIcon(":/assets/button-cancel.png"), "Cancel", this);
  cancel->setObjectName("BitBtn2");
  cancel->setFont(DialogFont(FontSize, true));
  cancel->setGeometry(152, 200, 91, 25);

  connect(name_, &QLineEdit::textChanged, this, &CreatePlayerDialog::UpdateCreate);
  // The signal carries an id and a flag; Qt drops both, as the slot takes no arguments.
  connect(teams_, &QButtonGroup::idToggled, this, &CreatePlayerDialog::UpdateCreate);
  connect(create_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the earlier choice if its team is still present. If team 2 was checked and is now gone, it
// is unchecked, Team() gives 0 and Create turns grey until another team is picked.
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
  // Covers the case where no button was toggled and so no signal came.
  UpdateCreate();
}

void CreatePlayerDialog::SetPlayerName(const QString& name) { name_->setText(name); }

QString CreatePlayerDialog::PlayerName() const { return name_->text(); }

// The group reports -1 when nothing is checked, which becomes 0 here.
int CreatePlayerDialog::Team() const { return std::max(teams_->checkedId(), 0); }

int CreatePlayerDialog::PlayerClass() const { return classes_->checkedId() == 2 ? 2 : 1; }

// Runs at each showing, so a reused dialog puts the cursor back in the name field instead of where
// it was left.
void CreatePlayerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  name_->setFocus(Qt::OtherFocusReason);
}

// Clicking a team always leaves one checked, so one rule serves both the name and the teams.
void CreatePlayerDialog::UpdateCreate() {
  create_->setEnabled(!name_->text().isEmpty() && Team() != 0);
}

}  // namespace detonia
