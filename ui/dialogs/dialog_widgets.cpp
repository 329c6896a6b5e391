/*
 * Builds widgets that dialogs share by hand, without layouts: the Add helpers create a child, name
 * it and give it a fixed rectangle. SetUpPlayerDialog runs the chain for a player dialog: it works
 * out a width from the title, fixes the size, then adds the name field, the team panel and the
 * class panel, which are placed from dialog->width(). The size therefore has to be fixed before
 * those parts are added. The plain pointers handed back belong to their Qt parents, and callers
 * read the choices through button groups whose ids are the team and class numbers.
 */
#include "ui/dialogs/dialog_widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <limits>

#include "game/constants.h"
#include "game/scores.h"
#include "ui/view/fonts.h"
#include "ui/view/text_colours.h"

namespace detonia {
namespace {

// Window managers draw titles larger and bolder than dialog text, with an icon on the left and
// up to three buttons on the right, each about a title bar's height wide.
constexpr int TitlePointSize = 11;
// Allows for the icon and three buttons: 4 * 26 = 104 pixels of the frame that the title cannot
// use.
constexpr int FrameButtons = 4;
constexpr int FrameButtonWidth = 26;

const char* const TeamCaptions[TeamCount] = {"Red team", "Blue team", "Yellow team", "Green team"};

QLineEdit* AddNameField(QDialog* dialog, const char* labelName, const char* fieldName) {
  auto* label = new QLabel("Player name:", dialog);
  label->setObjectName(labelName);
  label->move(8, 8);
  label->adjustSize();
  auto* name = new QLineEdit(dialog);
  name->setObjectName(fieldName);
  name->setGeometry(8, 24, dialog->width() - 16, 23);
  // QLineEdit stops at 32767 characters by default; with this the field does not cut a long name.
  name->setMaxLength(std::numeric_limits<int>::max());
  label->setBuddy(name);
  return name;
}

QGroupBox* AddButtonPanel(QWidget* dialog, const char* name, bool right) {
  auto* panel = new QGroupBox(dialog);
  panel->setObjectName(name);
  // 23 is the two outer margins of 8 plus a gap of 7: a dialog 249 wide gives panels of 113, at x
  // 8 and x 128.
  const int width = (dialog->width() - 23) / 2;
  panel->setGeometry(right ? dialog->width() - 8 - width : 8, 56, width, 129);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, ToColour(ButtonPanel));
  palette.setColor(QPalette::WindowText, ToColour(Black));
  panel->setPalette(palette);
  panel->setAutoFillBackground(true);
  return panel;
}

QRadioButton* AddChoiceButton(QWidget* panel, const char* name, const QString& caption, int y, Rgb colour) {
  auto* button = new QRadioButton(caption, panel);
  button->setObjectName(name);
  button->setFont(DialogFont(DialogFontSize, true));
  QPalette palette = button->palette();
  // Only the Active and Inactive groups are coloured, so a disabled button keeps the palette's
  // disabled colour and still looks disabled.
  palette.setColor(QPalette::Active, QPalette::WindowText, ToColour(colour));
  palette.setColor(QPalette::Inactive, QPalette::WindowText, ToColour(colour));
  button->setPalette(palette);
  button->setGeometry(8, y, panel->width() - 12, 21);
  return button;
}

int WidthForTitle(const QString& title, int wanted) {
  QFont font = QApplication::font();
  font.setPointSize(std::max(font.pointSize(), TitlePointSize));
  font.setBold(true);
  const int text = QFontMetrics(font).horizontalAdvance(title);
  // With 249 wanted, a title of 129 pixels just fits (129 + 104 + 16 = 249); a longer one widens
  // the dialog.
  return std::max(wanted, text + FrameButtons * FrameButtonWidth + 16);
}

}  // namespace

void SetUpDialog(QWidget* dialog, const QString& title, const QSize& size) {
  dialog->setWindowTitle(title);
  dialog->setFont(DialogFont(DialogFontSize));
  dialog->setFixedSize(size);
}

QCheckBox* AddCheckBox(QWidget* group, const char* name, const char* caption, int y) {
  auto* box = new QCheckBox(caption, group);
  box->setObjectName(name);
  box->setGeometry(8, y, group->width() - 16, 21);
  return box;
}

QPushButton* AddPictureButton(QWidget* dialog, const char* name, const QString& caption, bool ok,
                              const QRect& geometry) {
  auto* button =
      new QPushButton(QIcon(ok ? ":/assets/button-ok.png" : ":/assets/button-cancel.png"), caption, dialog);
  button->setObjectName(name);
  button->setFont(DialogFont(DialogFontSize, true));
  button->setGeometry(geometry);
  return button;
}

PlayerChoices SetUpPlayerDialog(QDialog* dialog, const QString& title, const PlayerChoiceNames& names) {
  SetUpDialog(dialog, title, QSize(WidthForTitle(title, 249), 231));

  PlayerChoices choices;
  choices.Name = AddNameField(dialog, names.NameLabel, names.Name);

  QGroupBox* teamPanel = AddButtonPanel(dialog, names.TeamPanel, false);
  choices.Teams = new QButtonGroup(dialog);
  for (int team = 1; team <= TeamCount; ++team) {
    // A local keeps the joined name alive while AddChoiceButton reads it through a plain pointer.
    const QByteArray name = names.TeamButton + QByteArray::number(team);
    choices.Teams->addButton(AddChoiceButton(teamPanel, name.constData(), TeamCaptions[team - 1],
                                             16 + (team - 1) * 24, TeamOnLight(team)),
                             team);
  }

  choices.ClassPanel = AddButtonPanel(dialog, names.ClassPanel, true);
  choices.Classes = new QButtonGroup(dialog);
  choices.Classes->addButton(AddChoiceButton(choices.ClassPanel, names.Bomber, "Bomber", 16, Black), ClassBomber);
  choices.Classes->addButton(AddChoiceButton(choices.ClassPanel, names.Engineer, "Engineer", 40, Black),
                             ClassEngineer);
  // A class is chosen from the start but no team is, so Teams->checkedId() is -1 until one is
  // picked.
  choices.Classes->button(ClassBomber)->setChecked(true);
  return choices;
}

}  // namespace detonia
