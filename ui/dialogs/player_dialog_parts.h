// What "Create player" and "Add computer player" share, so the two look alike: the name field,
// the panels of team and class buttons with their colours, the Ok-style buttons, and a width
// that shows the window's title whole.
#pragma once

#include <QString>

#include "game/constants.h"
#include "game/scores.h"

class QDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QRect;
class QWidget;

namespace detonia {

inline constexpr int PlayerDialogFontSize = 9;
inline constexpr int PlayerDialogWidth = 249;
extern const char* const TeamCaptions[TeamCount];

// "Player name:" and its field, across the top of the dialog.
QLineEdit* AddNameField(QDialog* dialog, const char* labelName, const char* fieldName);
// A panel of buttons on the light background the text colours are chosen for: the teams' on
// the left half of the dialog, the classes' on the right.
QGroupBox* AddButtonPanel(QWidget* dialog, const char* name, bool right);
// A bold radio button in the panel at height y; a disabled one keeps the usual grey.
QRadioButton* AddChoiceButton(QWidget* panel, const char* name, const QString& caption, int y, Rgb colour);
// A push button with the Ok or the Cancel picture.
QPushButton* AddPictureButton(QWidget* dialog, const char* name, const QString& caption, bool ok, const QRect& geometry);

// The width a dialog needs for its whole title beside the frame's buttons, at least `wanted`.
int WidthForTitle(const QString& title, int wanted);

}  // namespace detonia
