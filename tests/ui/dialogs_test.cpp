/*
 * Builds the dialogs, works them with simulated clicks and keys, and checks their layout, the
 * values they return and their result codes. Helpers at the top find a control by its object name,
 * click it, send keys to whatever has the focus and measure positions in dialog coordinates. Each
 * test makes its own dialogs, so nothing carries over from one test to the next. Tests that click
 * show the dialog first; those that only read properties need not. Many checks are tables of cases
 * run in a loop, with the case named in the failure message.
 */
#include <gtest/gtest.h>

#include "ui/ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "game/scores.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/create_player_dialog.h"
#include "ui/dialogs/game_over_dialog.h"
#include "ui/dialogs/visual_options_dialog.h"
#include "ui/dialogs/computer_player_dialog.h"
#include "ui/view/text_colours.h"

// Readable failure messages for the Qt values compared below.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
// Qt's types live in the global namespace and GoogleTest looks for PrintTo in the namespace of the
// argument, so these overloads have to stay outside detonia.
inline void PrintTo(const QColor& colour, std::ostream* out) {
  *out << colour.name().toStdString();
}
inline void PrintTo(const QUrl& url, std::ostream* out) { *out << url.toString().toStdString(); }
inline void PrintTo(const QPoint& p, std::ostream* out) {
  *out << '(' << p.x() << ',' << p.y() << ')';
}
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << 'x' << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* out) {
  *out << '(' << r.x() << ',' << r.y() << ") " << r.width() << 'x' << r.height();
}

namespace detonia {
namespace {

// Numbers 1 to 4 are the team buttons, so a team number serves as a button number too; 5 and 6 are
// the classes.
QAbstractButton* RadioButton(const QWidget& dialog, int number) {
  return Child<QAbstractButton>(dialog, ("RadioButton" + std::to_string(number)).c_str());
}

// Clicks a button as the mouse would: near its left edge, where a check or radio button has
// its indicator.
void Click(QAbstractButton* button) {
  // A check or radio button may react only on its indicator and caption, so a click in the middle
  // of a wide one with a short caption could miss it.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// A key as the keyboard sends it: to whatever has the focus in the dialog.
void Press(QWidget& dialog, Qt::Key key) {
  // A failed ASSERT leaves only this helper, not the test that called it; the key is then simply
  // not sent.
  ASSERT_NE(dialog.focusWidget(), nullptr);
  QTest::keyClick(dialog.focusWidget(), key);
}

void Type(QWidget& dialog, const QString& text) {
  ASSERT_NE(dialog.focusWidget(), nullptr);
  QTest::keyClicks(dialog.focusWidget(), text);
}

// Reads the active colour group whatever the state of the widget, so the answer is the same for a
// disabled control or a dialog that is not the active window.
QColor TextColour(const QWidget* widget) {
  return widget->palette().color(QPalette::Active, QPalette::WindowText);
}

// Controls sit in panels and frames, so their own coordinates cannot be compared with each other;
// these can.
QRect RectIn(const QWidget* widget, const QWidget* dialog) {
  return QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
}

// Every dialog: caption, client size that cannot change, and the dialog font (with its stand-in
// resolved, so the text is not drawn in some fallback face).
TEST(Dialogs, CaptionSizeAndFont) {
  // Dialogs cannot be copied, so the table holds a function that makes each one. Equal minimum and
  // maximum sizes are what keep the user from resizing them.
  struct Case {
    std::function<std::unique_ptr<QDialog>()> Make;
    const char* Caption;
    QSize Client;
  };
  const Case cases[] = {
      {[] { return std::make_unique<CreatePlayerDialog>(); }, "Create player", {249, 231}},
      {[] { return std::make_unique<VisualOptionsDialog>(); }, "Visual Options", {298, 290}},
      {[] { return std::make_unique<AboutDialog>(); }, "About Detonia", {372, 244}},
      {[] { return std::make_unique<GameOverDialog>(); }, "Game over", {260, 250}},
  };
  for (const Case& c : cases) {
    const auto dialog = c.Make();
    SCOPED_TRACE(c.Caption);
    EXPECT_EQ(dialog->windowTitle(), c.Caption);
    EXPECT_EQ(dialog->size(), c.Client);
    EXPECT_EQ(dialog->minimumSize(), c.Client);
    EXPECT_EQ(dialog->maximumSize(), c.Client);
    // The family asked for and the face in use are two things: the dialog asks for one name, and
    // QFontInfo shows which face that resolved to.
    EXPECT_EQ(dialog->font().family(), "Comic Sans MS");
    EXPECT_EQ(QFontInfo(dialog->font()).family(), "Comic Neue");
  }
  // Some machines alias the face themselves; the stand-in must not depend on that.
  EXPECT_TRUE(QFont::substitutes("Comic Sans MS").contains("Comic Neue", Qt::CaseInsensitive));
}

// Where a control sits in the dialog and what it says.
struct Placement {
  const char* Name;
  QRect Geometry;  // in dialog coordinates; an empty size checks the position only
  const char* Text;
};

// The position is checked for each entry, the size only if it is not 0 by 0. The text is compared
// for buttons, labels and line edits; for other controls, such as the slider or the memo, the Text
// entry has no effect.
void ExpectPlacements(const QWidget& dialog, std::initializer_list<Placement> placements) {
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.Name);
    const QWidget* control = Child<QWidget>(dialog, p.Name);
    const QRect actual = RectIn(control, &dialog);
    EXPECT_EQ(actual.topLeft(), p.Geometry.topLeft());
    if (!p.Geometry.size().isNull()) {
      EXPECT_EQ(actual.size(), p.Geometry.size());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
      EXPECT_EQ(button->text(), p.Text);
    } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
      EXPECT_EQ(label->text(), p.Text);
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
      EXPECT_EQ(edit->text(), p.Text);
    }
  }
}

// ---- Create player

TEST(CreatePlayerDialog, StartsEmptyWithBomberChecked) {
  CreatePlayerDialog dialog;
  ExpectPlacements(dialog, {
                               {"Label1", {8, 8, 0, 0}, "Player name:"},
                               {"Edit1", {8, 24, 233, 23}, ""},
                               {"Panel1", {8, 56, 113, 129}, ""},
                               {"Panel2", {128, 56, 113, 129}, ""},
                               {"RadioButton1", {16, 72, 0, 0}, "Red team"},
                               {"RadioButton2", {16, 96, 0, 0}, "Blue team"},
                               {"RadioButton3", {16, 120, 0, 0}, "Yellow team"},
                               {"RadioButton4", {16, 144, 0, 0}, "Green team"},
                               {"RadioButton5", {136, 72, 0, 0}, "Bomber"},
                               {"RadioButton6", {136, 96, 0, 0}, "Engineer"},
                               {"BitBtn1", {8, 200, 89, 25}, "Create"},
                               {"BitBtn2", {152, 200, 91, 25}, "Cancel"},
                           });
  // Teams and classes sit in separate panels, so one of each can be chosen. At the start only
  // button 5, Bomber, is checked.
  for (int n = 1; n <= 6; ++n) {
    const QAbstractButton* button = RadioButton(dialog, n);
    EXPECT_EQ(button->parentWidget()->objectName(), n <= 4 ? "Panel1" : "Panel2") << n;
    EXPECT_TRUE(button->font().bold()) << n;
    EXPECT_EQ(button->isChecked(), n == 5) << n;
  }
  auto* create = Child<QPushButton>(dialog, "BitBtn1");
  // Create is the default button even while it is disabled, so Return does nothing until there is
  // a name and a team.
  EXPECT_FALSE(create->isEnabled());
  EXPECT_TRUE(create->isDefault());
  EXPECT_TRUE(create->font().bold());
  EXPECT_TRUE(Child<QPushButton>(dialog, "BitBtn2")->font().bold());
  // Team 0 means that none is chosen. The classes count from 1, so Bomber is 1 although its button
  // is number 5.
  EXPECT_EQ(dialog.Team(), 0);
  EXPECT_EQ(dialog.PlayerClass(), 1);
  EXPECT_EQ(dialog.PlayerName(), "");
}

TEST(CreatePlayerDialog, TeamCaptionsInTheirColours) {
  // Which of red, green and blue carry the colour; each of them must be well above the others.
  struct Case {
    const char* Name;
    std::array<bool, 3> Strong;
  };
  const Case cases[] = {{"RadioButton1", {true, false, false}},
                        {"RadioButton2", {false, false, true}},
                        {"RadioButton3", {true, true, false}},
                        {"RadioButton4", {false, true, false}}};
  CreatePlayerDialog dialog;
  for (const Case& c : cases) {
    const QColor colour = TextColour(Child<QWidget>(dialog, c.Name));
    const int channels[3] = {colour.red(), colour.green(), colour.blue()};
    for (int strong = 0; strong < 3; ++strong) {
      for (int weak = 0; weak < 3; ++weak) {
        // Only a strong channel against a weak one is compared, which lets any shade pass as long
        // as the hue is clear. For yellow, red and green must each be more than twice the blue: at
        // 180 the blue may be 89 at most. Red against green is not checked there.
        if (c.Strong[strong] && !c.Strong[weak]) {
          EXPECT_GT(channels[strong], 2 * channels[weak])
              << c.Name << " " << colour.name().toStdString();
        }
      }
    }
  }
  EXPECT_EQ(TextColour(Child<QWidget>(dialog, "RadioButton5")), QColor(Qt::black));
  EXPECT_EQ(TextColour(Child<QWidget>(dialog, "RadioButton6")), QColor(Qt::black));
}

// QLineEdit stops at 32767 characters unless told otherwise, so 40000 shows that the dialog has
// raised that limit.
TEST(CreatePlayerDialog, NameHasNoLengthLimit) {
  CreatePlayerDialog dialog;
  const QString longName(40000, QChar('n'));
  dialog.SetPlayerName(longName);
  EXPECT_EQ(dialog.PlayerName(), longName);
}

// What the user does, and whether "Create" is enabled afterwards.
struct TypeText {
  QString Text;
};
// Steps without data: the type alone tells Perform what to do.
struct Backspace {};
struct ClearName {};
struct ClickButton {
  const char* Name;
};
using Step = std::variant<TypeText, Backspace, ClearName, ClickButton>;
struct StepAndState {
  Step Do;
  bool CreateEnabled;
};

// Carries out one step on the dialog. The last branch takes whatever is left to be a ClickButton,
// so a new kind of step needs a branch of its own, or std::get throws.
void Perform(CreatePlayerDialog& dialog, const Step& step) {
  auto* edit = Child<QLineEdit>(dialog, "Edit1");
  if (const auto* type = std::get_if<TypeText>(&step)) {
    QTest::keyClicks(edit, type->Text);
  } else if (std::holds_alternative<Backspace>(step)) {
    QTest::keyClick(edit, Qt::Key_Backspace);
  } else if (std::holds_alternative<ClearName>(step)) {
    // Selecting everything and deleting it empties the name in a single edit, unlike Backspace,
    // which takes one letter at a time.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    Click(Child<QAbstractButton>(dialog, std::get<ClickButton>(step).Name));
  }
}

// Create is enabled exactly while the name is not empty and a team is checked, in whichever order
// the two came about. Spaces are not trimmed, so " " is a name, and the class has no say.
TEST(CreatePlayerDialog, CreateNeedsANameAndATeam) {
  const ClickButton red{"RadioButton1"}, blue{"RadioButton2"}, yellow{"RadioButton3"},
      green{"RadioButton4"}, bomber{"RadioButton5"}, engineer{"RadioButton6"};
  struct Case {
    const char* What;
    std::vector<StepAndState> Steps;
  };
  const Case cases[] = {
      {"name before team", {{TypeText{"Al"}, false}, {blue, true}}},
      {"team before name", {{red, false}, {TypeText{"B"}, true}}},
      {"clearing the name", {{TypeText{"Cy"}, false}, {yellow, true}, {ClearName{}, false}}},
      {"deleting the name key by key",
       {{green, false}, {TypeText{"ab"}, true}, {Backspace{}, true}, {Backspace{}, false}}},
      {"one space is a name", {{green, false}, {TypeText{" "}, true}}},
      {"another team keeps it on",
       {{TypeText{"D"}, false}, {red, true}, {blue, true}, {red, true}}},
      {"the class changes nothing",
       {{engineer, false},
        {TypeText{"E"}, false},
        {bomber, false},
        {red, true},
        {engineer, true},
        {ClearName{}, false},
        {bomber, false}}},
  };
  for (const Case& c : cases) {
    CreatePlayerDialog dialog;
    dialog.show();
    auto* create = Child<QPushButton>(dialog, "BitBtn1");
    // The state is checked after each step, not only at the end. In the case that deletes key by
    // key, "ab" becomes "a" and the button stays on; the next Backspace leaves "" and turns it
    // off.
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      Perform(dialog, c.Steps[i].Do);
      EXPECT_EQ(create->isEnabled(), c.Steps[i].CreateEnabled) << c.What << ", step " << i + 1;
    }
  }
}

TEST(CreatePlayerDialog, ChosenValues) {
  CreatePlayerDialog dialog;
  dialog.show();
  // A name set by the program must count like a typed one: the click on a team below is then
  // enough to enable Create.
  dialog.SetPlayerName("Session name");
  EXPECT_EQ(Child<QLineEdit>(dialog, "Edit1")->text(), "Session name");
  Click(Child<QAbstractButton>(dialog, "RadioButton3"));
  EXPECT_TRUE(Child<QPushButton>(dialog, "BitBtn1")->isEnabled());
  Click(Child<QAbstractButton>(dialog, "RadioButton6"));
  EXPECT_EQ(dialog.PlayerName(), "Session name");
  EXPECT_EQ(dialog.Team(), 3);
  EXPECT_EQ(dialog.PlayerClass(), 2);
  Click(Child<QAbstractButton>(dialog, "RadioButton4"));
  Click(Child<QAbstractButton>(dialog, "RadioButton5"));
  EXPECT_EQ(dialog.Team(), 4);
  EXPECT_EQ(dialog.PlayerClass(), 1);
  EXPECT_FALSE(Child<QAbstractButton>(dialog, "RadioButton3")->isChecked());
}

// PrepareTeams takes one flag for each team, with team 1 at index 0. If the checked team is absent
// its check goes, Team() falls back to 0 and Create is disabled; no other team is picked in its
// place. A checked team that is present stays checked.
TEST(CreatePlayerDialog, PrepareTeamsEnablesThePresentTeams) {
  struct Case {
    const char* What;
    const char* Name;
    int CheckedTeam;  // clicked before PrepareTeams, 0 for none
    std::array<bool, TeamCount> Present;
    int TeamAfter;
    bool CreateAfter;
  };
  const Case cases[] = {
      {"checked team still present", "Al", 2, {true, true, false, false}, 2, true},
      {"checked team gone", "Al", 2, {true, false, true, true}, 0, false},
      {"no team checked", "Al", 0, {false, false, false, true}, 0, false},
      {"checked team gone, no name", "", 4, {true, true, true, false}, 0, false},
      {"all present", "", 1, {true, true, true, true}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    CreatePlayerDialog dialog;
    dialog.show();
    dialog.SetPlayerName(c.Name);
    if (c.CheckedTeam) Click(RadioButton(dialog, c.CheckedTeam));
    dialog.PrepareTeams(c.Present);
    EXPECT_EQ(dialog.Team(), c.TeamAfter);
    EXPECT_EQ(Child<QPushButton>(dialog, "BitBtn1")->isEnabled(), c.CreateAfter);
    for (int team = 1; team <= TeamCount; ++team) {
      QAbstractButton* button = RadioButton(dialog, team);
      EXPECT_EQ(button->isEnabled(), c.Present[team - 1]) << "team " << team;
      // An absent team cannot be clicked into the answer.
      Click(button);
      // The clicks run through the teams in order, so a present team becomes the answer and an
      // absent one leaves the answer as it was. With flags true, false, true, true the click on
      // team 2 leaves Team() at 1.
      EXPECT_EQ(dialog.Team() == team, c.Present[team - 1]) << "team " << team;
    }
  }
}

// Qt does not let the checked button of an exclusive group be unchecked, so clearing an absent
// team means lifting the exclusiveness for a moment. This checks that it is back in force: after
// clicks on teams 1 and 4 only 4 is checked.
TEST(CreatePlayerDialog, TeamsStayExclusiveAfterAnAbsentTeamIsCleared) {
  CreatePlayerDialog dialog;
  dialog.show();
  Click(Child<QAbstractButton>(dialog, "RadioButton2"));
  dialog.PrepareTeams({true, false, true, true});
  // Team 2 can be chosen again, but its earlier check does not come back.
  dialog.PrepareTeams({true, true, true, true});
  EXPECT_EQ(dialog.Team(), 0);
  Click(Child<QAbstractButton>(dialog, "RadioButton1"));
  Click(Child<QAbstractButton>(dialog, "RadioButton4"));
  EXPECT_EQ(dialog.Team(), 4);
  EXPECT_FALSE(Child<QAbstractButton>(dialog, "RadioButton1")->isChecked());
}

TEST(CreatePlayerDialog, KeyboardOnly) {
  CreatePlayerDialog dialog;
  dialog.show();
  dialog.activateWindow();
  // Keyboard focus belongs to the active window, so the keys have to wait until the dialog is it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(dialog.focusWidget(), Child<QWidget>(dialog, "Edit1"));

  Type(dialog, "Alice");
  Press(dialog, Qt::Key_Return);  // no team yet: nothing happens
  EXPECT_TRUE(dialog.isVisible());
  Press(dialog, Qt::Key_Tab);
  EXPECT_EQ(dialog.focusWidget(), Child<QWidget>(dialog, "RadioButton1"));
  // Tab only moves the focus to the first team; Space checks it. That enables Create, and as the
  // default button it then takes the Return.
  Press(dialog, Qt::Key_Space);
  Press(dialog, Qt::Key_Return);

  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.PlayerName(), "Alice");
  EXPECT_EQ(dialog.Team(), 1);
  EXPECT_EQ(dialog.PlayerClass(), 1);
}

// One dialog object serves several openings, so accepting hides it but must leave name, team and
// class as they were.
TEST(CreatePlayerDialog, KeepsItsStateBetweenOpenings) {
  CreatePlayerDialog dialog;
  dialog.show();
  QTest::keyClicks(Child<QLineEdit>(dialog, "Edit1"), "Bob");
  Click(Child<QAbstractButton>(dialog, "RadioButton3"));
  Click(Child<QAbstractButton>(dialog, "RadioButton6"));
  Click(Child<QPushButton>(dialog, "BitBtn1"));
  ASSERT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  dialog.show();
  EXPECT_EQ(dialog.PlayerName(), "Bob");
  EXPECT_EQ(dialog.Team(), 3);
  EXPECT_EQ(dialog.PlayerClass(), 2);
  EXPECT_TRUE(Child<QPushButton>(dialog, "BitBtn1")->isEnabled());
  // The name box takes the keys again, not the "Create" button clicked last time.
  EXPECT_EQ(dialog.focusWidget(), Child<QWidget>(dialog, "Edit1"));
}

TEST(CreatePlayerDialog, CancelEscapeAndTheCloseButtonReject) {
  const std::pair<const char*, std::function<void(CreatePlayerDialog&)>> ways[] = {
      {"Cancel", [](CreatePlayerDialog& d) { Click(Child<QPushButton>(d, "BitBtn2")); }},
      {"Escape",
       [](CreatePlayerDialog& d) { QTest::keyClick(Child<QWidget>(d, "Edit1"), Qt::Key_Escape); }},
      {"close button", [](CreatePlayerDialog& d) { d.close(); }},
  };
  for (const auto& [what, close] : ways) {
    CreatePlayerDialog dialog;
    dialog.show();
    dialog.SetPlayerName("Al");
    Click(Child<QAbstractButton>(dialog, "RadioButton1"));
    // A new dialog's result is already Rejected. Setting the opposite first makes sure that the
    // check below sees a rejection which really took place.
    dialog.setResult(QDialog::Accepted);
    close(dialog);
    EXPECT_FALSE(dialog.isVisible()) << what;
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << what;
  }
}

// ---- Add computer player

// Laid out as "Create player": the same name field, panels, colours and buttons.
TEST(ComputerPlayerDialog, LooksLikeCreatePlayer) {
  CreatePlayerDialog create;
  ComputerPlayerDialog bot;
  // Pairs of object names: the control in "Create player" and the one that plays the same part
  // here.
  const std::pair<const char*, const char*> twins[] = {
      {"Edit1", "BotName"},          {"RadioButton1", "BotTeam1"}, {"RadioButton2", "BotTeam2"},
      {"RadioButton3", "BotTeam3"},  {"RadioButton4", "BotTeam4"}, {"RadioButton5", "BotBomber"},
      {"RadioButton6", "BotEngineer"}, {"BitBtn1", "BotAdd"},      {"BitBtn2", "BotCancel"},
  };
  EXPECT_EQ(bot.height(), create.height());
  EXPECT_EQ(bot.font(), create.font());
  for (const auto& [theirs, ours] : twins) {
    SCOPED_TRACE(ours);
    const QWidget* a = Child<QWidget>(create, theirs);
    const QWidget* b = Child<QWidget>(bot, ours);
    // Only tops and heights have to agree. Left edges and widths are not compared, so the two
    // dialogs may differ in width.
    EXPECT_EQ(RectIn(b, &bot).top(), RectIn(a, &create).top());
    EXPECT_EQ(b->height(), a->height());
    EXPECT_EQ(b->font(), a->font());
    EXPECT_EQ(TextColour(b), TextColour(a));
    // Compares the surfaces the two controls lie on, which covers the panels without needing their
    // names.
    EXPECT_EQ(b->parentWidget()->palette().color(QPalette::Window),
              a->parentWidget()->palette().color(QPalette::Window));
    if (const auto* button = qobject_cast<const QAbstractButton*>(a)) {
      // Both buttons of a pair have an icon or neither has one; which picture it shows is not
      // checked.
      EXPECT_EQ(qobject_cast<const QAbstractButton*>(b)->icon().isNull(), button->icon().isNull());
    }
  }
  // The level under the class, inside its panel.
  const QRect classes = RectIn(Child<QWidget>(bot, "BotBomber")->parentWidget(), &bot);
  EXPECT_TRUE(classes.contains(RectIn(Child<QComboBox>(bot, "BotLevel"), &bot)));
  // The buddy is the control that gets the focus when the label's shortcut key is pressed.
  EXPECT_EQ(Child<QLabel>(bot, "BotLevelLabel")->buddy(), Child<QWidget>(bot, "BotLevel"));
  EXPECT_EQ(Child<QLabel>(bot, "BotNameLabel")->buddy(), Child<QWidget>(bot, "BotName"));
  // Everything inside the dialog, the buttons at its two edges.
  for (QWidget* child : bot.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(bot.rect().contains(child->geometry())) << child->objectName().toStdString();
  // QRect::right() is the last column inside the rectangle, so this leaves six free columns at the
  // edge. "Create player" has the same margin: its Cancel button starts at 152 and is 91 wide, so
  // it ends at column 242 of 249.
  EXPECT_EQ(RectIn(Child<QWidget>(bot, "BotCancel"), &bot).right(), bot.width() - 7);
}

// A window manager writes the title in a bold face beside up to three buttons and the window's
// icon; a dialog narrower than that shows its title cut.
TEST(PlayerDialogs, TheWholeTitleFitsBesideTheFrameButtons) {
  const std::function<std::unique_ptr<QDialog>()> makers[] = {
      [] { return std::make_unique<CreatePlayerDialog>(); },
      [] { return std::make_unique<ComputerPlayerDialog>(); },
  };
  for (const auto& make : makers) {
    const auto dialog = make();
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    QFont title = QApplication::font();
    title.setBold(true);
    // Three buttons and the icon make four, each taken as a square as high as the title bar. At a
    // height of 24 that reserves 96 pixels next to the title.
    const int frame = 4 * dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Measured in bold, the wider face, with the application's font and not the dialog's own, as
    // the title is not drawn by the dialog.
    EXPECT_GE(dialog->minimumWidth(), QFontMetrics(title).horizontalAdvance(dialog->windowTitle()) + frame);
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  }
}

// ---- Visual options

TEST(VisualOptionsDialog, Controls) {
  VisualOptionsDialog dialog;
  ExpectPlacements(dialog, {
                               {"CheckBox1", {16, 24, 0, 0}, "Show players pro"},
                               {"CheckBox2", {16, 48, 0, 0}, "Show players name (Tab)"},
                               {"CheckBox4", {16, 72, 0, 0}, "Team marks"},
                               {"CheckBox3", {16, 128, 0, 0}, "Play sounds"},
                               {"Label1", {16, 158, 0, 0}, "Volume"},
                               {"Volume", {72, 158, 160, 21}, ""},
                               {"Label2", {236, 158, 45, 21}, "100 %"},
                               {"CheckBox5", {16, 204, 0, 0}, "Play on in the next round"},
                               {"BitBtn1", {8, 256, 89, 25}, "Ok"},
                               {"BitBtn2", {200, 256, 91, 25}, "Cancel"},
                           });
  // The frames end at 113, 189 and 237, so they neither touch one another nor reach the buttons at
  // 256.
  EXPECT_EQ(RectIn(Child<QWidget>(dialog, "CheckBox1")->parentWidget(), &dialog), QRect(8, 8, 281, 105));
  EXPECT_EQ(RectIn(Child<QWidget>(dialog, "CheckBox3")->parentWidget(), &dialog), QRect(8, 120, 281, 69));
  EXPECT_EQ(RectIn(Child<QWidget>(dialog, "CheckBox5")->parentWidget(), &dialog), QRect(8, 196, 281, 41));
  EXPECT_EQ(Child<QLabel>(dialog, "Label1")->buddy(), Child<QWidget>(dialog, "Volume"));
  // A dialog that was never given any options returns the defaults; the "100 %" above is the
  // default volume.
  EXPECT_EQ(dialog.Options(), VisualOptions{});
}

// Each of the five low bits switches one option. The volume is three times the number, so it
// differs for each combination and stays within the slider's range: 31 gives 93.
VisualOptions OptionsFromBits(int bits) {
  VisualOptions options;
  options.ShowProfessions = (bits & 1) != 0;
  options.ShowNames = (bits & 2) != 0;
  options.PlaySounds = (bits & 4) != 0;
  options.PlayOn = (bits & 8) != 0;
  options.TeamMarks = (bits & 16) != 0;
  options.Volume = bits * 3;
  return options;
}

TEST(VisualOptionsDialog, EachOptionHasItsOwnControl) {
  // All 32 combinations of the five switches. Two controls wired to each other's options would
  // agree while both are on or both off, but not in the combinations where they differ.
  for (int bits = 0; bits < 32; ++bits) {
    const VisualOptions options = OptionsFromBits(bits);
    VisualOptionsDialog dialog;
    dialog.SetOptions(options);
    EXPECT_EQ(Child<QCheckBox>(dialog, "CheckBox1")->isChecked(), options.ShowProfessions) << bits;
    EXPECT_EQ(Child<QCheckBox>(dialog, "CheckBox2")->isChecked(), options.ShowNames) << bits;
    EXPECT_EQ(Child<QCheckBox>(dialog, "CheckBox3")->isChecked(), options.PlaySounds) << bits;
    EXPECT_EQ(Child<QCheckBox>(dialog, "CheckBox4")->isChecked(), options.TeamMarks) << bits;
    EXPECT_EQ(Child<QCheckBox>(dialog, "CheckBox5")->isChecked(), options.PlayOn) << bits;
    EXPECT_EQ(Child<QSlider>(dialog, "Volume")->value(), options.Volume) << bits;
    EXPECT_EQ(Child<QLabel>(dialog, "Label2")->text(), QString("%1 %").arg(options.Volume)) << bits;
    EXPECT_EQ(dialog.Options(), options) << bits;
  }
}

// The volume follows the slider, moved by the keyboard too, and rests while sounds are off.
TEST(VisualOptionsDialog, TheVolumeSliderAndItsSwitch) {
  VisualOptionsDialog dialog;
  VisualOptions options;
  options.Volume = 40;
  dialog.SetOptions(options);
  dialog.show();
  auto* slider = Child<QSlider>(dialog, "Volume");
  slider->setFocus();
  // One arrow key moves the slider by 5, from 40 to 45. OptionsFromBits also sets values between
  // those steps, and they are kept exactly.
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(dialog.Options().Volume, 45);
  EXPECT_EQ(Child<QLabel>(dialog, "Label2")->text(), "45 %");
  QTest::keyClick(slider, Qt::Key_End);
  EXPECT_EQ(dialog.Options().Volume, 100);
  // Sounds are on in the options set above, so the first click switches them off and disables the
  // slider; the second brings it back.
  Click(Child<QCheckBox>(dialog, "CheckBox3"));
  EXPECT_FALSE(slider->isEnabled());
  Click(Child<QCheckBox>(dialog, "CheckBox3"));
  EXPECT_TRUE(slider->isEnabled());
  options.PlaySounds = false;
  options.Volume = 500;  // from elsewhere: kept within the slider's range
  dialog.SetOptions(options);
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_EQ(dialog.Options().Volume, 100);
}

TEST(VisualOptionsDialog, OkAcceptsTheBoxesCancelRejects) {
  struct Case {
    const char* Button;
    QDialog::DialogCode Result;
  };
  for (const Case& c : {Case{"BitBtn1", QDialog::Accepted}, Case{"BitBtn2", QDialog::Rejected}}) {
    VisualOptionsDialog dialog;
    // The three values are professions, names and sounds; the remaining options keep their
    // defaults. Each box clicked below flips its option, and names is left alone: false, true,
    // true becomes true, true, false, with play on going off and team marks going on.
    dialog.SetOptions({false, true, true});
    dialog.show();
    for (const char* box : {"CheckBox1", "CheckBox3", "CheckBox4", "CheckBox5"}) Click(Child<QCheckBox>(dialog, box));
    Click(Child<QPushButton>(dialog, c.Button));
    EXPECT_FALSE(dialog.isVisible()) << c.Button;
    EXPECT_EQ(dialog.result(), c.Result) << c.Button;
    VisualOptions expected{true, true, false};
    expected.PlayOn = false;
    expected.TeamMarks = true;
    // The same options are expected after both buttons: Cancel does not put the old values back.
    // Whoever opens the dialog has to look at the result code before using Options().
    EXPECT_EQ(dialog.Options(), expected) << c.Button;
  }
}

// ---- About

TEST(AboutDialog, Controls) {
  AboutDialog dialog;
  ExpectPlacements(dialog, {
                               {"Image1", {8, 8, 145, 169}, ""},
                               {"Memo1", {168, 8, 185, 137}, ""},
                               {"Label1", {168, 144, 185, 19}, "https://detonia.example.org/"},
                               {"BitBtn1", {136, 200, 105, 25}, "Close"},
                           });
  EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(Qt::white));
  // Without this flag the white palette would have no effect on its own, as Qt fills a widget's
  // background from the palette only on request.
  EXPECT_TRUE(dialog.autoFillBackground());

  const auto* memo = Child<QPlainTextEdit>(dialog, "Memo1");
  // The memo's last line leads over to the link, whose label starts at 144, right where the memo
  // ends.
  EXPECT_EQ(memo->toPlainText(), "Detonia Online\nVer 1.05\n\nFor more information visit");
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
  EXPECT_TRUE(memo->font().bold());

  const auto* link = Child<QLabel>(dialog, "Label1");
  EXPECT_EQ(link->text(), AboutWebAddress);
  EXPECT_EQ(TextColour(link), QColor(Qt::blue));
  EXPECT_TRUE(link->font().bold());
  EXPECT_EQ(link->font().family(), "Comic Sans MS");
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
}

TEST(AboutDialog, LinkOpensTheAddressAndTheDialogStays) {
  AboutDialog dialog;
  std::vector<QUrl> opened;
  // Replaces the way addresses are opened, so the test records them and no browser starts.
  dialog.SetUrlOpener([&](const QUrl& url) { opened.push_back(url); });
  dialog.show();
  auto* link = Child<QLabel>(dialog, "Label1");

  QTest::mouseClick(link, Qt::RightButton);
  EXPECT_TRUE(opened.empty());
  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl("https://detonia.example.org/"));
  EXPECT_TRUE(dialog.isVisible());

  Click(Child<QPushButton>(dialog, "BitBtn1"));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Still one: closing the dialog must not open the address again.
  EXPECT_EQ(opened.size(), 1u);
}

// ---- Game over

TEST(GameOverDialog, RowsShowTheRanking) {
  GameOverDialog dialog;
  // The rows are deliberately not in order of kills: the dialog shows them as given and does no
  // sorting of its own.
  const GameOverRanking first = {{
      {YellowTeam, "Yellow team", "0", true},
      {RedTeam, "Red team", "7", true},
      {GreenTeam, "Green team", "1234", true},
      {BlueTeam, "Blue team", "0", false},
  }};
  const GameOverRanking second = {{
      {BlueTeam, "Blue team", "12", true},
      {GreenTeam, "Green team", "3", false},
      {RedTeam, "Red team", "0", false},
      {YellowTeam, "Yellow team", "40", true},
  }};
  // The same dialog takes both rankings. Row 4 is hidden first and shown later, rows 2 and 3 the
  // other way round, so SetRanking has to set visibility both ways and leave nothing of the
  // earlier ranking behind.
  for (const GameOverRanking& rows : {first, second}) {
    dialog.SetRanking(rows);
    EXPECT_EQ(Child<QLabel>(dialog, "Verdict1")->text().toStdString(), GameOverVerdict(rows));
    EXPECT_EQ(Child<QLabel>(dialog, "Heading1")->text(), "Kills");
    EXPECT_LT(RectIn(Child<QLabel>(dialog, "Heading1"), &dialog).bottom(),
              RectIn(Child<QLabel>(dialog, "Label5"), &dialog).top());
    int previousTop = -1;
    for (int row = 0; row < TeamCount; ++row) {
      SCOPED_TRACE(rows[row].Name + " in row " + std::to_string(row + 1));
      // Labels 1 to 4 hold the names and 5 to 8 the kills, so the kills of a row are four numbers
      // above its name.
      const auto* name = Child<QLabel>(dialog, ("Label" + std::to_string(row + 1)).c_str());
      const auto* kills = Child<QLabel>(dialog, ("Label" + std::to_string(row + 5)).c_str());
      EXPECT_EQ(name->text().toStdString(), rows[row].Name);
      EXPECT_EQ(kills->text().toStdString(), rows[row].Kills);
      EXPECT_EQ(TextColour(name), ToColour(TeamOnDark(rows[row].Team)));
      EXPECT_EQ(TextColour(kills), QColor(Qt::white));
      // The dialog is never shown in this test, so isVisible() would be false for each label;
      // isVisibleTo asks whether it would appear along with the dialog.
      EXPECT_EQ(name->isVisibleTo(&dialog), rows[row].Visible);
      EXPECT_EQ(kills->isVisibleTo(&dialog), rows[row].Visible);
      const QRect nameRect = RectIn(name, &dialog), killsRect = RectIn(kills, &dialog);
      EXPECT_LT(nameRect.right(), killsRect.left());
      // Hidden rows are measured too: a row keeps its place below the one before it even if it
      // does not appear.
      EXPECT_GT(nameRect.top(), previousTop);
      previousTop = nameRect.top();
    }
  }
  EXPECT_EQ(Child<QWidget>(dialog, "Label1")->parentWidget()->palette().color(QPalette::Window),
            QColor(Qt::black));
}

// The words above the ranking: the team with the fewest kills wins; shared fewest is a draw.
TEST(GameOverDialog, TheVerdictNamesTheTeamWithTheFewestKills) {
  struct Case {
    const char* What;
    GameOverRanking Rows;
    std::string Verdict;
  };
  // Kills are text but must be compared as numbers: "10" sorts before "2" as text, which would
  // make Red the first winner instead of Green. The hidden Yellow row with "0" would win if it
  // were counted, and the rows left as {} must not count either. With no team at all the verdict
  // is a draw.
  const Case cases[] = {
      {"a clear winner",
       {{{GreenTeam, "Green team", "2", true}, {RedTeam, "Red team", "10", true}, {}, {}}},
       "Green team wins"},
      {"the fewest shared",
       {{{BlueTeam, "Blue team", "4", true}, {RedTeam, "Red team", "4", true}, {}, {}}},
       "Draw"},
      {"an absent team in between does not count",
       {{{YellowTeam, "Yellow team", "0", false}, {BlueTeam, "Blue team", "3", true},
         {RedTeam, "Red team", "10", true}, {}}},
       "Blue team wins"},
      {"one team alone", {{{RedTeam, "Red team", "10", true}, {}, {}, {}}}, "Red team wins"},
      {"no team", {}, "Draw"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameOverVerdict(c.Rows), c.Verdict) << c.What;
}

TEST(GameOverDialog, CloseAccepts) {
  GameOverDialog dialog;
  dialog.show();
  auto* close = Child<QPushButton>(dialog, "BitBtn1");
  EXPECT_EQ(close->text(), "Close");
  // Label4 is the name in the last row, so the button lies below the whole ranking.
  EXPECT_GT(RectIn(close, &dialog).top(),
            RectIn(Child<QWidget>(dialog, "Label4"), &dialog).bottom());
  Click(close);
  EXPECT_FALSE(dialog.isVisible());
  // There is nothing to refuse here, so Close ends the dialog as accepted, just as in the About
  // dialog.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace detonia
