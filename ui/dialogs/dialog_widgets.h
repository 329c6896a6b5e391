// The widgets the dialogs build alike, placed by hand where the forms they follow place them:
// named parts, check boxes, the Ok and Cancel picture buttons, and what "Create player" and
// "Add computer player" share so the two look alike (the name field, the panels of team and
// class buttons with their colours, a width that shows the window's title whole).
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace detonia {

inline constexpr int DialogFontSize = 9;

// The title, the dialogs' font and a size the user cannot change.
void SetUpDialog(QWidget* dialog, const QString& title, const QSize& size);

// A widget of the kind, named and placed in its parent.
template <typename Widget>
Widget* AddWidget(QWidget* parent, const char* name, const QRect& geometry) {
  auto* widget = new Widget(parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  return widget;
}

// A check box across the group at height y.
QCheckBox* AddCheckBox(QWidget* group, const char* name, const char* caption, int y);
// A push button in bold with the Ok or the Cancel picture.
QPushButton* AddPictureButton(QWidget* dialog, const char* name, const QString& caption, bool ok, const QRect& geometry);

// The object names of a player dialog's parts.
struct PlayerChoiceNames {
  const char* NameLabel;
  const char* Name;
  const char* TeamPanel;
  const char* TeamButton;  // followed by the team's number
  const char* ClassPanel;
  const char* Bomber;
  const char* Engineer;
};
struct PlayerChoices {
  QLineEdit* Name;
  QButtonGroup* Teams;       // by team number
  QButtonGroup* Classes;     // by class, the bomber chosen
  QGroupBox* ClassPanel;     // room below the classes
};
// Titles the dialog and sizes it to show the title whole, then adds "Player name:" and its
// field across the top and the panels of team and class buttons on the light background the
// text colours are chosen for, the teams' on the left half, the classes' on the right.
PlayerChoices SetUpPlayerDialog(QDialog* dialog, const QString& title, const PlayerChoiceNames& names);

}  // namespace detonia
