/*
 * Collects what is needed to add a computer player: name, team, class and level, read back through
 * the getters after the dialog closes. The constructor builds the widgets and connects them;
 * Prepare, run before a showing, sets which teams can be picked and how a name is proposed.
 * Checking a team goes through TeamChosen, which may replace the name, and then UpdateAdd, which
 * decides whether Add can be pressed. The last proposal is kept beside the field's text, and
 * comparing the two shows whether the user has typed a name.
 */
#include "ui/computer_player_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/fonts.h"

namespace detonia {
namespace {

constexpr int FontSize = 9;
const char* const TeamCaptions[TeamCount] = {"Red team", "Blue team", "Yellow team", "Green team"};
// The levels in the order of the list.
constexpr BotLevel Levels[] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};

// The box must already have a layout, since the button is placed through it. The id is what the
// group's checkedId later returns.
QRadioButton* AddChoice(QGroupBox* box, QButtonGroup* group, int id, const QString& name, const char* caption) {
  auto* button = new QRadioButton(caption, box);
  button->setObjectName(name);
  box->layout()->addWidget(button);
  group->addButton(button, id);
  return button;
}

}  // namespace

ComputerPlayerDialog::ComputerPlayerDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Add computer player");
  setFont(DialogFont(FontSize));
  auto* layout = new QVBoxLayout(this);

  auto* label = new QLabel("Player name:", this);
  layout->addWidget(label);
  name_ = new QLineEdit(this);
  name_->setObjectName("BotName");
  label->setBuddy(name_);
  layout->addWidget(name_);

  auto* choices = new QHBoxLayout;
  auto* teamBox = new QGroupBox(this);
  teamBox->setLayout(new QVBoxLayout);
  teams_ = new QButtonGroup(this);
  // Ids start at 1, which leaves 0 free for Team() to mean that none is checked.
  for (int team = 1; team <= TeamCount; ++team)
    AddChoice(teamBox, teams_, team, QString("BotTeam%1").arg(team), TeamCaptions[team - 1]);
  choices->addWidget(teamBox);

  auto* classBox = new QGroupBox(this);
  classBox->setLayout(new QVBoxLayout);
  classes_ = new QButtonGroup(this);
  // One class is checked from the start, and clicking cannot empty an exclusive group, so a class
  // stays chosen.
  AddChoice(classBox, classes_, ClassBomber, "BotBomber", "Bomber")->setChecked(true);
  AddChoice(classBox, classes_, ClassEngineer, "BotEngineer", "Engineer");
  auto* levelLabel = new QLabel("Plays:", classBox);
  classBox->layout()->addWidget(levelLabel);
  level_ = new QComboBox(classBox);
  level_->setObjectName("BotLevel");
  // Same order as Levels, because Level() uses the row as an index into it.
  level_->addItems({"Easy", "Normal", "Hard"});
  level_->setCurrentIndex(1);
  levelLabel->setBuddy(level_);
  classBox->layout()->addWidget(level_);
  choices->addWidget(classBox);
  layout->addLayout(choices);

  auto* buttons = new QHBoxLayout;
  add_ = new QPushButton("Add", this);
  add_->setObjectName("BotAdd");
  add_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BotCancel");
  buttons->addWidget(add_);
  buttons->addStretch();
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(name_, &QLineEdit::textChanged, this, &ComputerPlayerDialog::UpdateAdd);
  // Moving from team 1 to team 3 toggles both buttons. Only the one going on proposes a name.
  connect(teams_, &QButtonGroup::idToggled, this, [this](int team, bool on) {
    if (on) TeamChosen(team);
    UpdateAdd();
  });
  connect(add_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ComputerPlayerDialog::Prepare(const std::array<bool, TeamCount>& present, int team,
                                   std::function<QString(int)> proposeName) {
  // Stored first, because checking a team further down calls it at once through TeamChosen.
  proposeName_ = std::move(proposeName);
  // An exclusive group refuses to uncheck its checked button.
  teams_->setExclusive(false);
  for (int t = 1; t <= TeamCount; ++t) {
    teams_->button(t)->setEnabled(present[t - 1]);
    teams_->button(t)->setChecked(false);
  }
  teams_->setExclusive(true);
  proposed_ = name_->text();  // whatever was typed last time gives way to a proposal
  // The range test comes before the lookup, as team 0 would index present[-1].
  if (team >= 1 && team <= TeamCount && present[team - 1]) teams_->button(team)->setChecked(true);
  UpdateAdd();
}

// With "Bot A" proposed and still in the field, a new team replaces it; once the field reads
// "Ann", the name is left alone.
void ComputerPlayerDialog::TeamChosen(int team) {
  if (!proposeName_ || name_->text() != proposed_) return;
  proposed_ = proposeName_(team);
  name_->setText(proposed_);
}

QString ComputerPlayerDialog::PlayerName() const { return name_->text(); }

// checkedId is -1 when no team is checked; callers get 0 instead.
int ComputerPlayerDialog::Team() const { return std::max(teams_->checkedId(), 0); }

int ComputerPlayerDialog::PlayerClass() const { return classes_->checkedId() == ClassEngineer ? 2 : 1; }

// An empty selection has index -1, which the clamp turns into 0, Easy.
BotLevel ComputerPlayerDialog::Level() const { return Levels[std::clamp(level_->currentIndex(), 0, 2)]; }

void ComputerPlayerDialog::UpdateAdd() { add_->setEnabled(!name_->text().isEmpty() && Team() != 0); }

}  // namespace detonia
