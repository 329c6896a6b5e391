/*
 * Edits five on/off rules and a kills limit for a hosted game and turns the controls into a
 * ServerOptions value. Load fills the controls from the settings in force, picking a game type
 * overwrites them through ApplyPreset, and Chosen reads back whatever they say at that moment.
 * These three share one contract, the order of switches_: flags, score, random bonuses, reset on
 * death, mines. The picked game type is not part of the result; it counts only through the values
 * it filled in.
 */
#include "ui/dialogs/server_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>

#include "game/server_options.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/view/fonts.h"

namespace detonia {
namespace {

// Typing is held to three characters; a longer limit in force is still shown whole.
constexpr int KillsLimitLength = 3;


// Boxes and values are matched by position alone, so a swapped pair in a caller's list compiles
// and sets the wrong switch.
void SetChecked(const std::array<QCheckBox*, 5>& boxes, const std::array<bool, 5>& values) {
  for (size_t n = 0; n < boxes.size(); ++n) boxes[n]->setChecked(values[n]);
}

}  // namespace

ServerOptionsDialog::ServerOptionsDialog(QWidget* parent) : QDialog(parent) {
  SetUpDialog(this, "Server options", QSize(306, 294));

  auto* typePanel = AddWidget<QGroupBox>(this, "Panel1", QRect(8, 8, 289, 41));

  auto* typeLabel = new QLabel("Choose game type", typePanel);
  typeLabel->setObjectName("Label1");
  typeLabel->setFont(DialogFont(DialogFontSize, true));
  typeLabel->move(8, 8);
  typeLabel->setFixedHeight(23);

  gameType_ = new QComboBox(typePanel);
  gameType_->setObjectName("ComboBox1");
  gameType_->setGeometry(128, 8, 145, 23);
  gameType_->setEditable(true);
  // Typed text is only a way to pick a game type, never a new one. Without completion, so
  // that typing "Death match" is not turned into "Death match once".
  gameType_->setInsertPolicy(QComboBox::NoInsert);
  gameType_->setCompleter(nullptr);
  for (const char* type : ServerPresetNames) gameType_->addItem(type);
  // Adding items to an empty box selects the first one. The selection is dropped before the prompt
  // is set, because dropping it also empties the edit text.
  gameType_->setCurrentIndex(-1);
  gameType_->setEditText("Game type");
  typeLabel->setBuddy(gameType_);

  auto* switchPanel = AddWidget<QGroupBox>(this, "Panel2", QRect(8, 56, 289, 201));
  // The position here is the index Chosen reads and the order both SetChecked calls use.
  switches_ = {
      AddCheckBox(switchPanel, "CheckBox1", "Flags enabled", 16),
      AddCheckBox(switchPanel, "CheckBox2", "Score enabled", 40),
      AddCheckBox(switchPanel, "CheckBox3", "Random bonuses appears", 64),
      AddCheckBox(switchPanel, "CheckBox4", "Reset bonuses when die", 88),
      AddCheckBox(switchPanel, "CheckBox5", "Bonus mine enabled", 112),
  };

  auto* killsLabel = new QLabel("Kills limit", switchPanel);
  killsLabel->setObjectName("Label2");
  killsLabel->move(168, 172);
  killsLabel->adjustSize();

  killsLimit_ = new QLineEdit(switchPanel);
  killsLimit_->setObjectName("Edit1");
  killsLimit_->setGeometry(224, 168, 49, 21);
  killsLimit_->setMaxLength(KillsLimitLength);
  killsLabel->setBuddy(killsLimit_);

  QPushButton* done = AddPictureButton(this, "BitBtn1", "Done", true, QRect(8, 264, 75, 25));
  done->setDefault(true);
  QPushButton* cancel = AddPictureButton(this, "BitBtn2", "Cnacel", false, QRect(224, 264, 75, 25));

  // activated comes only from the user's choice, also when the same entry is picked again, so a
  // preset can be reapplied after its switches were changed by hand.
  connect(gameType_, &QComboBox::activated, this, &ServerOptionsDialog::ApplyPreset);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ServerOptionsDialog::Load(const GameSettings& settings) {
  SetChecked(switches_, {settings.FlagsEnabled, settings.ScoreEnabled, settings.RandomBonuses,
                         settings.ResetBonusesOnDeath, settings.MinesEnabled});
  const QString limit = QString::number(settings.KillsLimit);
  // A line edit cuts what it is given to its length; "Done" must not shorten the limit.
  killsLimit_->setMaxLength(std::max<int>(KillsLimitLength, limit.size()));
  // Set after the new length: with 1500 in force max(3, 4) admits four characters, while under a
  // cap of 3 the field would hold 150.
  killsLimit_->setText(limit);
}

ServerOptions ServerOptionsDialog::Chosen(int32_t currentKillsLimit) const {
  ServerOptions options;
  options.FlagsEnabled = switches_[0]->isChecked();
  options.ScoreEnabled = switches_[1]->isChecked();
  options.RandomBonuses = switches_[2]->isChecked();
  options.ResetBonusesOnDeath = switches_[3]->isChecked();
  options.MinesEnabled = switches_[4]->isChecked();
  options.KillsLimit = KillsLimitFromText(killsLimit_->text().toStdString(), currentKillsLimit);
  return options;
}

void ServerOptionsDialog::ApplyPreset(int index) {
  ServerOptions options;
  std::string killsText;
  // An index without a preset leaves the controls as they are.
  if (!ApplyServerPreset(index, options, killsText)) return;
  SetChecked(switches_, {options.FlagsEnabled, options.ScoreEnabled, options.RandomBonuses,
                         options.ResetBonusesOnDeath, options.MinesEnabled});
  // Load may have raised the cap for a long limit; a preset brings typing back to three
  // characters.
  killsLimit_->setMaxLength(KillsLimitLength);
  killsLimit_->setText(QString::fromStdString(killsText));
}

}  // namespace detonia
