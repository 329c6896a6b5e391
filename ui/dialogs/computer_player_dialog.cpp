/*
 * Collects the name, team, class and level of a computer player. SetUpPlayerDialog supplies the
 * name field and the team and class groups, and the constructor adds the level list and the
 * buttons. Prepare resets the teams for a new showing and takes the function that proposes names.
 * From then on a checked team passes through TeamChosen to the name field, and UpdateAdd keeps Add
 * in step with both.
 */
#include "ui/dialogs/computer_player_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "ui/dialogs/dialog_widgets.h"

namespace detonia {
namespace {

// The levels in the order of the list.
constexpr BotLevel Levels[] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};

}  // namespace

// Laid out as "Create player", with the level under the class.
ComputerPlayerDialog::ComputerPlayerDialog(QWidget* parent) : QDialog(parent) {
  // The team group has to use ids 1 to TeamCount, since Prepare looks its buttons up by them, and
  // the engineer button needs the id ClassEngineer for PlayerClass.
  const PlayerChoices choices = SetUpPlayerDialog(
      this, "Add computer player",
      {"BotNameLabel", "BotName", "BotTeams", "BotTeam", "BotClasses", "BotBomber", "BotEngineer"});
  name_ = choices.Name;
  teams_ = choices.Teams;
  classes_ = choices.Classes;
  QGroupBox* classPanel = choices.ClassPanel;
  auto* levelLabel = new QLabel("Plays:", classPanel);
  levelLabel->setObjectName("BotLevelLabel");
  levelLabel->setGeometry(8, 68, classPanel->width() - 16, 17);
  level_ = new QComboBox(classPanel);
  level_->setObjectName("BotLevel");
  // Row order must follow Levels; row 1, Normal, is preselected.
  level_->addItems({"Easy", "Normal", "Hard"});
  level_->setCurrentIndex(1);
  level_->setGeometry(8, 88, classPanel->width() - 16, 25);
  levelLabel->setBuddy(level_);

  add_ = AddPictureButton(this, "BotAdd", "Add", true, QRect(8, 200, 89, 25));
  add_->setDefault(true);
  // Measured from the right edge, so the dialog's width must be set by now. The button is 91 wide
  // and leaves 6 pixels free.
  auto* cancel = AddPictureButton(this, "BotCancel", "Cancel", false, QRect(width() - 97, 200, 91, 25));

  connect(name_, &QLineEdit::textChanged, this, &ComputerPlayerDialog::UpdateAdd);
  connect(teams_, &QButtonGroup::idToggled, this, [this](int team, bool on) {
    if (on) TeamChosen(team);
    UpdateAdd();
  });
  connect(add_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ComputerPlayerDialog::Prepare(const std::array<bool, TeamCount>& present, int team,
                                   std::function<QString(int)> proposeName) {
  proposeName_ = std::move(proposeName);
  // An exclusive group refuses to uncheck its checked button.
  teams_->setExclusive(false);
  for (int t = 1; t <= TeamCount; ++t) {
    teams_->button(t)->setEnabled(present[t - 1]);
    // Unchecking reports the button as off, so no name is proposed during this loop.
    teams_->button(t)->setChecked(false);
  }
  teams_->setExclusive(true);
  proposed_ = name_->text();  // whatever was typed last time gives way to a proposal
  // Checking the button runs TeamChosen at once, which is why proposed_ has to match the field
  // before this line. With team 0 nothing is checked and the old name stays.
  if (team >= 1 && team <= TeamCount && present[team - 1]) teams_->button(team)->setChecked(true);
  UpdateAdd();
}

void ComputerPlayerDialog::TeamChosen(int team) {
  // A text that differs from the last proposal was typed by the user and is kept.
  if (!proposeName_ || name_->text() != proposed_) return;
  proposed_ = proposeName_(team);
  name_->setText(proposed_);
}

QString ComputerPlayerDialog::PlayerName() const { return name_->text(); }

int ComputerPlayerDialog::Team() const { return std::max(teams_->checkedId(), 0); }

int ComputerPlayerDialog::PlayerClass() const { return classes_->checkedId() == ClassEngineer ? 2 : 1; }

// The clamp keeps the index inside Levels even when no row is selected and currentIndex is -1.
BotLevel ComputerPlayerDialog::Level() const { return Levels[std::clamp(level_->currentIndex(), 0, 2)]; }

void ComputerPlayerDialog::UpdateAdd() { add_->setEnabled(!name_->text().isEmpty() && Team() != 0); }

}  // namespace detonia
