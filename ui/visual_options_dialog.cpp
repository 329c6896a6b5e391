/*
 * Shows three options as check boxes in a fixed-size dialog. SetOptions ticks the boxes and
 * Options reads them back; the boxes are the only storage, so Options returns the current ticks
 * even after Cancel. The buttons merely end the dialog as accepted or rejected, and the caller has
 * to check which before using the options.
 */
#include "ui/visual_options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QPushButton>

#include "ui/fonts.h"

namespace detonia {
namespace {

constexpr int FontSize = 9;

QCheckBox* AddCheckBox(QWidget* group, const char* name, const char* caption, int y) {
  auto* box = new QCheckBox(caption, group);
  box->setObjectName(name);
  // Leaves 8 pixels on either side, 265 of a group 281 wide, so the group's geometry must be set
  // before its boxes are added.
  box->setGeometry(8, y, group->width() - 16, 21);
  return box;
}

}  // namespace

VisualOptionsDialog::VisualOptionsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Visual Options");
  setFont(DialogFont(FontSize));
  setFixedSize(298, 194);

  // The dialog, as parent, deletes its children, so the raw pointers need no delete.
  auto* view = new QGroupBox(this);
  view->setObjectName("GroupBox1");
  view->setGeometry(8, 8, 281, 81);
  professions_ = AddCheckBox(view, "CheckBox1", "Show players pro", 16);
  names_ = AddCheckBox(view, "CheckBox2", "Show players name (Tab)", 40);

  auto* sound = new QGroupBox(this);
  sound->setObjectName("GroupBox2");
  sound->setGeometry(8, 104, 281, 41);
  sounds_ = AddCheckBox(sound, "CheckBox3", "Play sounds", 8);

  auto* ok = new QPushButton(QIcon(":/assets/button-ok.png"), "Ok", this);
  ok->setObjectName("BitBtn1");
  ok->setGeometry(8, 160, 89, 25);
  ok->setDefault(true);

  auto* cancel = new QPushButton(QIcon(":/assets/button-cancel.png"), "Cancel", this);
  cancel->setObjectName("BitBtn2");
  cancel->setGeometry(200, 160, 91, 25);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Comes last because SetOptions uses all three box pointers.
  SetOptions(VisualOptions{});
}

void VisualOptionsDialog::SetOptions(const VisualOptions& options) {
  professions_->setChecked(options.ShowProfessions);
  names_->setChecked(options.ShowNames);
  sounds_->setChecked(options.PlaySounds);
}

VisualOptions VisualOptionsDialog::Options() const {
  // Filled by position, so the order must follow the members of VisualOptions.
  return {professions_->isChecked(), names_->isChecked(), sounds_->isChecked()};
}

}  // namespace detonia
