/*
 * Shows a VisualOptions value as check boxes and a volume slider and reads it back. SetOptions
 * writes the controls and Options builds a new value from them, so an option has to be handled in
 * both or it falls back to its default. Signals keep the slider's enabled state and the percentage
 * label in step while the user works. Both buttons only end the dialog with a result; applying the
 * options is up to the caller.
 */
#include "ui/dialogs/visual_options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "ui/dialogs/dialog_widgets.h"
#include "ui/view/fonts.h"

namespace detonia {
namespace {

// Only %1 is a place marker; the lone percent sign stays, so 75 gives "75 %".
QString Percent(int value) { return QString("%1 %").arg(value); }

}  // namespace

VisualOptionsDialog::VisualOptionsDialog(QWidget* parent) : QDialog(parent) {
  SetUpDialog(this, "Visual Options", QSize(298, 290));

  QGroupBox* view = AddWidget<QGroupBox>(this, "GroupBox1", QRect(8, 8, 281, 105));
  professions_ = AddCheckBox(view, "CheckBox1", "Show players pro", 16);
  names_ = AddCheckBox(view, "CheckBox2", "Show players name (Tab)", 40);
  marks_ = AddCheckBox(view, "CheckBox4", "Team marks", 64);

  QGroupBox* sound = AddWidget<QGroupBox>(this, "GroupBox2", QRect(8, 120, 281, 69));
  sounds_ = AddCheckBox(sound, "CheckBox3", "Play sounds", 8);
  auto* volumeLabel = new QLabel("Volume", sound);
  volumeLabel->setObjectName("Label1");
  volumeLabel->setGeometry(8, 38, 56, 21);
  volume_ = new QSlider(Qt::Horizontal, sound);
  volume_->setObjectName("Volume");
  volume_->setRange(0, FullVolume);
  volume_->setSingleStep(5);
  volume_->setPageStep(10);
  volume_->setGeometry(64, 38, 160, 21);
  volumeLabel->setBuddy(volume_);
  volumeShown_ = new QLabel(sound);
  volumeShown_->setObjectName("Label2");
  volumeShown_->setGeometry(228, 38, 45, 21);
  volumeShown_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(volume_, &QSlider::valueChanged, this, [this](int value) { volumeShown_->setText(Percent(value)); });
  // The volume means something only while sounds play.
  connect(sounds_, &QCheckBox::toggled, volume_, &QWidget::setEnabled);

  QGroupBox* game = AddWidget<QGroupBox>(this, "GroupBox3", QRect(8, 196, 281, 41));
  playOn_ = AddCheckBox(game, "CheckBox5", "Play on in the next round", 8);

  auto* ok = new QPushButton(QIcon(":/assets/button-ok.png"), "Ok", this);
  ok->setObjectName("BitBtn1");
  ok->setGeometry(8, 256, 89, 25);
  ok->setDefault(true);

  auto* cancel = new QPushButton(QIcon(":/assets/button-cancel.png"), "Cancel", this);
  cancel->setObjectName("BitBtn2");
  cancel->setGeometry(200, 256, 91, 25);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Gives the controls a consistent state even before a caller sets its own options.
  SetOptions(VisualOptions{});
}

void VisualOptionsDialog::SetOptions(const VisualOptions& options) {
  professions_->setChecked(options.ShowProfessions);
  names_->setChecked(options.ShowNames);
  sounds_->setChecked(options.PlaySounds);
  // toggled fires only on a change. A new check box is already unchecked, so setting it to false
  // would leave the slider enabled without this line.
  volume_->setEnabled(options.PlaySounds);
  volume_->setValue(options.Volume);  // the slider keeps it within 0..100
  // valueChanged is silent when the value stays the same, as with 0 on a new slider, so the label
  // is set here too. It reads the slider, not the option, and so shows the bounded number: -5
  // appears as "0 %".
  volumeShown_->setText(Percent(volume_->value()));
  marks_->setChecked(options.TeamMarks);
  playOn_->setChecked(options.PlayOn);
}

VisualOptions VisualOptionsDialog::Options() const {
  VisualOptions options;
  options.ShowProfessions = professions_->isChecked();
  options.ShowNames = names_->isChecked();
  options.PlaySounds = sounds_->isChecked();
  options.PlayOn = playOn_->isChecked();
  // Taken even while sounds are off, so the level is still there when they are turned on again.
  options.Volume = volume_->value();
  options.TeamMarks = marks_->isChecked();
  return options;
}

}  // namespace detonia
