/*
 * Builds the parts of a player dialog, each helper adding one named child at a fixed place. The
 * dialog needs its width first, for which WidthForTitle gives a value; the name field and the
 * panels are then placed from dialog->width(), and the radio buttons from the width of their
 * panel. No signals are connected and no buttons grouped here, so that is left to the caller.
 */
#include "ui/dialogs/player_dialog_parts.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <limits>

#include "ui/view/fonts.h"
#include "ui/view/text_colours.h"

namespace detonia {
namespace {

// Window managers draw titles larger and bolder than dialog text, with an icon on the left and
// up to three buttons on the right, each about a title bar's height wide.
constexpr int TitlePointSize = 11;
constexpr int FrameButtons = 4;
constexpr int FrameButtonWidth = 26;

}  // namespace

// Indexed by team number minus 1. The extern declaration in the header gives this const array
// external linkage.
const char* const TeamCaptions[TeamCount] = {"Red team", "Blue team", "Yellow team", "Green team"};

QLineEdit* AddNameField(QDialog* dialog, const char* labelName, const char* fieldName) {
  auto* label = new QLabel("Player name:", dialog);
  label->setObjectName(labelName);
  label->move(8, 8);
  label->adjustSize();
  auto* name = new QLineEdit(dialog);
  name->setObjectName(fieldName);
  name->setGeometry(8, 24, dialog->width() - 16, 23);
  // Replaces QLineEdit's default limit of 32767 characters.
  name->setMaxLength(std::numeric_limits<int>::max());
  label->setBuddy(name);
  return name;
}

QGroupBox* AddButtonPanel(QWidget* dialog, const char* name, bool right) {
  auto* panel = new QGroupBox(dialog);
  panel->setObjectName(name);
  // The division rounds down: a dialog 250 wide gets panels of 113 just like one of 249, and the
  // spare pixel widens the gap from 7 to 8.
  const int width = (dialog->width() - 23) / 2;
  panel->setGeometry(right ? dialog->width() - 8 - width : 8, 56, width, 129);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, ToColour(ButtonPanel));
  palette.setColor(QPalette::WindowText, ToColour(Black));
  panel->setPalette(palette);
  // Without this a child widget does not fill itself with its Window colour.
  panel->setAutoFillBackground(true);
  return panel;
}

QRadioButton* AddChoiceButton(QWidget* panel, const char* name, const QString& caption, int y, Rgb colour) {
  auto* button = new QRadioButton(caption, panel);
  button->setObjectName(name);
  button->setFont(DialogFont(PlayerDialogFontSize, true));
  QPalette palette = button->palette();
  palette.setColor(QPalette::Active, QPalette::WindowText, ToColour(colour));
  palette.setColor(QPalette::Inactive, QPalette::WindowText, ToColour(colour));
  button->setPalette(palette);
  button->setGeometry(8, y, panel->width() - 12, 21);
  return button;
}

QPushButton* AddPictureButton(QWidget* dialog, const char* name, const QString& caption, bool ok,
                              const QRect& geometry) {
  auto* button =
      new QPushButton(QIcon(ok ? ":/assets/button-ok.png" : ":/assets/button-cancel.png"), caption, dialog);
  button->setObjectName(name);
  button->setFont(DialogFont(PlayerDialogFontSize, true));
  button->setGeometry(geometry);
  return button;
}

int WidthForTitle(const QString& title, int wanted) {
  QFont font = QApplication::font();
  // pointSize() is -1 for a font set in pixels; the maximum then gives 11 points.
  font.setPointSize(std::max(font.pointSize(), TitlePointSize));
  font.setBold(true);
  const int text = QFontMetrics(font).horizontalAdvance(title);
  // A title of 150 pixels with 249 wanted gives 150 + 104 + 16 = 270.
  return std::max(wanted, text + FrameButtons * FrameButtonWidth + 16);
}

}  // namespace detonia
