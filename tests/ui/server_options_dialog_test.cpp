/*
 * Drives a ServerOptionsDialog through its Qt widgets and checks its layout, what it shows and
 * what it hands back. The helpers at the top find widgets by name and turn the five check boxes
 * into one array, so a test can compare a whole state at once. Settings go in through Load, are
 * changed by mouse clicks or typed keys, and come out through Chosen, which is also given the
 * kills limit in force. Tests that click or type use ShownDialog, since the window has to be on
 * screen before it gets input.
 */
#include <gtest/gtest.h>

#include "ui/ui_test_support.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <stdexcept>
#include <string>

#include "game/server_options.h"
#include "ui/dialogs/server_options_dialog.h"

namespace detonia {
namespace {

QComboBox* GameType(const QWidget& dialog) { return Child<QComboBox>(dialog, "ComboBox1"); }
QLineEdit* KillsLimit(const QWidget& dialog) { return Child<QLineEdit>(dialog, "Edit1"); }

// The result is in check box order, CheckBox1 at index 0 to CheckBox5 at index 4. Settings, the
// preset table and the loaded states below use the same order, so a change here must be made there
// too.
std::array<bool, 5> Switches(const QWidget& dialog) {
  std::array<bool, 5> checked{};
  for (int n = 1; n <= 5; ++n)
    checked[n - 1] =
        Child<QCheckBox>(dialog, ("CheckBox" + std::to_string(n)).c_str())->isChecked();
  return checked;
}

// Turns the switches into text so that a failed comparison prints something readable: {true,
// false, false, true, false} gives "10010".
std::string Describe(const std::array<bool, 5>& switches) {
  std::string text;
  for (bool on : switches) text += on ? '1' : '0';
  return text;
}

// The inverse of Switches: on[0] belongs to CheckBox1 and on[4] to CheckBox5. Fields not set here
// keep the defaults of GameSettings.
GameSettings Settings(std::array<bool, 5> on, int32_t killsLimit) {
  GameSettings settings;
  settings.FlagsEnabled = on[0];
  settings.ScoreEnabled = on[1];
  settings.RandomBonuses = on[2];
  settings.ResetBonusesOnDeath = on[3];
  settings.MinesEnabled = on[4];
  settings.KillsLimit = killsLimit;
  return settings;
}

// Picks a game type as the mouse does: open the list, click the entry.
void Choose(QComboBox* box, int index) {
  box->showPopup();
  QAbstractItemView* list = box->view();
  // visualRect answers in viewport coordinates, which is why the click below goes to the viewport
  // and not to the list itself. The popup must be open first, so that the entries are laid out.
  const QRect entry = list->visualRect(list->model()->index(index, 0));
  // A fatal assertion only leaves this function; the calling test goes on and fails at its own
  // checks.
  ASSERT_TRUE(entry.isValid()) << index;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
}

// A shown dialog whose focus is in its kills limit box, as after a click there.
struct ShownDialog {
  ServerOptionsDialog Dialog;
  ShownDialog() {
    Dialog.show();
    // Has to be an EXPECT: a fatal assertion returns from the function, which a constructor
    // doesn't allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    KillsLimit(Dialog)->setFocus();
  }
};

TEST(ServerOptionsDialog, CaptionSizeAndControls) {
  ServerOptionsDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Server options");
  EXPECT_EQ(dialog.size(), QSize(306, 294));
  // Equal minimum and maximum sizes mean the user can't resize the dialog.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.font().family(), "Comic Sans MS");
  // font() gives the family that was asked for, QFontInfo the one Qt really found, so this checks
  // that the substitute font is in use.
  EXPECT_EQ(QFontInfo(dialog.font()).family(), "Comic Neue");

  struct Case {
    const char* Name;
    const char* Parent;
    QRect Geometry;  // in the parent; an empty size checks the position only
    QString Text;
    bool Bold;
  };
  const Case cases[] = {
      {"Panel1", "", {8, 8, 289, 41}, "", false},
      {"Label1", "Panel1", {8, 8, 0, 0}, "Choose game type", true},
      {"ComboBox1", "Panel1", {128, 8, 145, 0}, "Game type", false},
      {"Panel2", "", {8, 56, 289, 201}, "", false},
      {"CheckBox1", "Panel2", {8, 16, 0, 0}, "Flags enabled", false},
      {"CheckBox2", "Panel2", {8, 40, 0, 0}, "Score enabled", false},
      {"CheckBox3", "Panel2", {8, 64, 0, 0}, "Random bonuses appears", false},
      {"CheckBox4", "Panel2", {8, 88, 0, 0}, "Reset bonuses when die", false},
      {"CheckBox5", "Panel2", {8, 112, 0, 0}, "Bonus mine enabled", false},
      {"Label2", "Panel2", {168, 172, 0, 0}, "Kills limit", false},
      {"Edit1", "Panel2", {224, 168, 49, 0}, "", false},
      {"BitBtn1", "", {8, 264, 75, 25}, "Done", true},
      {"BitBtn2", "", {224, 264, 75, 25}, "Cnacel", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QWidget* control = Child<QWidget>(dialog, c.Name);
    const QWidget* parent = control->parentWidget();
    // Controls placed directly on the dialog are listed with an empty parent name, whatever object
    // name the dialog itself has.
    EXPECT_EQ(parent == &dialog ? QString() : parent->objectName(), c.Parent);
    EXPECT_EQ(control->pos(), c.Geometry.topLeft());
    // Width and height are checked separately, so a row may fix just one of them: ComboBox1 has a
    // width of 145 and leaves its height to the style.
    if (c.Geometry.width() > 0) {
      EXPECT_EQ(control->width(), c.Geometry.width());
    }
    if (c.Geometry.height() > 0) {
      EXPECT_EQ(control->height(), c.Geometry.height());
    }
    // Nothing may stick out of its panel or the dialog.
    EXPECT_TRUE(parent->rect().contains(control->geometry()));
    EXPECT_EQ(control->font().bold(), c.Bold);
    QString text;
    // At most one of these casts succeeds for a control. Check boxes and push buttons both match
    // QAbstractButton, and a panel matches none, so its text stays empty like its row in the
    // table.
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) text = button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control)) text = label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) text = edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(control)) text = box->currentText();
    EXPECT_EQ(text, c.Text);
  }
  // A label's text must fit the room it is given.
  for (const char* name : {"Label1", "Label2"}) {
    const auto* label = Child<QLabel>(dialog, name);
    EXPECT_GE(label->width(), label->sizeHint().width()) << name;
  }
  EXPECT_EQ(Switches(dialog), (std::array<bool, 5>{}));
  EXPECT_EQ(KillsLimit(dialog)->maxLength(), 3);
  EXPECT_TRUE(Child<QPushButton>(dialog, "BitBtn1")->isDefault());
}

TEST(ServerOptionsDialog, GameTypeListStartsWithNothingChosen) {
  ServerOptionsDialog dialog;
  QComboBox* box = GameType(dialog);
  EXPECT_TRUE(box->isEditable());
  // Index -1 together with a visible text means that "Game type" only stands in the edit line and
  // is not an entry of the list.
  EXPECT_EQ(box->currentIndex(), -1);
  EXPECT_EQ(box->currentText(), "Game type");
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "Death match once");
  EXPECT_EQ(box->itemText(1), "Death match");
  EXPECT_EQ(box->itemText(2), "Capture The Flag");
}

TEST(ServerOptionsDialog, ChoosingAGameTypeSetsItsSwitchesAndLimit) {
  struct Case {
    int Index;
    std::array<bool, 5> Switches;  // flags, score, random, reset, mines
    const char* Kills;
  };
  const Case cases[] = {
      {0, {false, false, false, false, false}, "10"},
      {1, {false, false, true, true, false}, "100"},
      {2, {true, true, false, true, true}, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    ShownDialog shown;
    ServerOptionsDialog& dialog = shown.Dialog;
    // Start from the opposite of the game type, so every switch has to move.
    std::array<bool, 5> opposite{};
    for (size_t n = 0; n < 5; ++n) opposite[n] = !c.Switches[n];
    // The limit 7 belongs to none of the presets, so the kills box has to change as well.
    dialog.Load(Settings(opposite, 7));
    Choose(GameType(dialog), c.Index);
    EXPECT_EQ(Describe(Switches(dialog)), Describe(c.Switches));
    EXPECT_EQ(KillsLimit(dialog)->text(), c.Kills);
    EXPECT_EQ(GameType(dialog)->currentText(), GameType(dialog)->itemText(c.Index));
    // The 7 passed here is the limit in force. Getting the preset's number back shows that the
    // text in the box wins over it.
    EXPECT_EQ(dialog.Chosen(7).KillsLimit, std::stoi(c.Kills));
  }
}

TEST(ServerOptionsDialog, SwitchesCanChangeAfterAGameType) {
  ShownDialog shown;
  ServerOptionsDialog& dialog = shown.Dialog;
  Choose(GameType(dialog), 2);
  auto* flags = Child<QCheckBox>(dialog, "CheckBox1");
  // Clicks near the left edge at half height, where the check box draws its mark.
  QTest::mouseClick(flags, Qt::LeftButton, {}, QPoint(6, flags->height() / 2));
  QLineEdit* kills = KillsLimit(dialog);
  kills->setFocus();
  // The preset has filled the box with "100". Without the selection the typed digits would be
  // added to a text that is already three characters long, and so be refused.
  kills->selectAll();
  QTest::keyClicks(kills, "25");
  const ServerOptions chosen = dialog.Chosen(7);
  EXPECT_FALSE(chosen.FlagsEnabled);
  EXPECT_TRUE(chosen.ScoreEnabled && chosen.ResetBonusesOnDeath && chosen.MinesEnabled);
  EXPECT_EQ(chosen.KillsLimit, 25);
}

// A game type typed in full counts once it is confirmed with Enter; anything else changes
// nothing. "Death match" is also the start of "Death match once" and must not become it.
TEST(ServerOptionsDialog, TypedGameType) {
  struct Case {
    const char* Typed;
    int Preset;  // -1: none
  };
  const Case cases[] = {{"Death match", 1},  {"Capture The Flag", 2}, {"Death match once", 0},
                        {"Free for all", -1}, {"Death", -1},          {"Death match 2", -1}};
  // Differs from every preset, as does the limit 42, so a preset applied by mistake can't go
  // unnoticed.
  const std::array<bool, 5> loaded{true, false, true, false, true};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    ShownDialog shown;
    ServerOptionsDialog& dialog = shown.Dialog;
    dialog.Load(Settings(loaded, 42));
    QComboBox* box = GameType(dialog);
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, c.Typed);
    // An editable combo box completes typed text by itself by default. This catches "Death"
    // growing into a longer entry before Enter is pressed.
    EXPECT_EQ(box->currentText(), c.Typed);
    QTest::keyClick(box, Qt::Key_Return);
    if (c.Preset < 0) {
      EXPECT_EQ(Describe(Switches(dialog)), Describe(loaded));
      EXPECT_EQ(KillsLimit(dialog)->text(), "42");
    } else {
      // The expected values come from ApplyServerPreset itself. Flags and random bonuses are
      // enough to tell the presets apart: false/false for 0, false/true for 1 and true/false for
      // 2.
      ServerOptions preset;
      std::string kills;
      ApplyServerPreset(c.Preset, preset, kills);
      EXPECT_EQ(dialog.Chosen(42).FlagsEnabled, preset.FlagsEnabled);
      EXPECT_EQ(dialog.Chosen(42).RandomBonuses, preset.RandomBonuses);
      EXPECT_EQ(KillsLimit(dialog)->text(), QString::fromStdString(kills));
    }
    // Typed text never becomes a game type of its own.
    EXPECT_EQ(box->count(), 3);
  }
}

TEST(ServerOptionsDialog, LoadShowsTheSettingsAndLeavesTheGameTypeAlone) {
  ServerOptionsDialog dialog;
  dialog.Load(Settings({true, false, false, true, false}, 55));
  EXPECT_EQ(Describe(Switches(dialog)), "10010");
  EXPECT_EQ(KillsLimit(dialog)->text(), "55");
  EXPECT_EQ(GameType(dialog)->currentText(), "Game type");

  {
    ShownDialog shown;
    Choose(GameType(shown.Dialog), 1);
    shown.Dialog.reject();
    // Loading after a closed dialog replaces the switches and the limit but keeps the chosen
    // entry, even though all switches on with a limit of 3 matches no preset.
    shown.Dialog.Load(Settings({true, true, true, true, true}, 3));
    EXPECT_EQ(GameType(shown.Dialog)->currentText(), "Death match");
    EXPECT_EQ(Describe(Switches(shown.Dialog)), "11111");
    EXPECT_EQ(KillsLimit(shown.Dialog)->text(), "3");
  }
}

TEST(ServerOptionsDialog, ALongerLimitInForceSurvivesDone) {
  // "$FFF" fits the box and gives a four-digit limit; opening and confirming must keep it.
  ServerOptionsDialog dialog;
  // A QLineEdit cuts a text set by code to its maximum length too, so with room for three
  // characters this would show "409".
  dialog.Load(Settings({}, 4095));
  EXPECT_EQ(KillsLimit(dialog)->text(), "4095");
  EXPECT_EQ(dialog.Chosen(4095).KillsLimit, 4095);
  // The extra room lasts only as long as it is needed: a short limit loaded afterwards brings the
  // box back to three characters.
  dialog.Load(Settings({}, 12));
  EXPECT_EQ(KillsLimit(dialog)->maxLength(), 3);
}

TEST(ServerOptionsDialog, ChosenReadsTheSwitchesAndTheLimit) {
  struct Case {
    const char* Typed;
    int32_t Current;
    int32_t Limit;
  };
  // Numbers below 1 become 1, so "0" and "-5" both give 1. A dollar sign starts a hexadecimal
  // number: "$FF" is 15 * 16 + 15 = 255. Text that is no number, or no text at all, keeps the
  // limit in force, as "abc" keeps 10 and "" keeps 33.
  const Case cases[] = {{"0", 10, 1},   {"-5", 10, 1},   {"abc", 10, 10},
                        {"$FF", 10, 255}, {"12", 10, 12}, {"", 33, 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    ShownDialog shown;
    ServerOptionsDialog& dialog = shown.Dialog;
    dialog.Load(Settings({false, true, false, true, false}, c.Current));
    QLineEdit* kills = KillsLimit(dialog);
    kills->selectAll();
    // Emptied with a key of its own, because the last case types nothing and would otherwise leave
    // the loaded limit in the box.
    QTest::keyClick(kills, Qt::Key_Backspace);
    QTest::keyClicks(kills, c.Typed);
    EXPECT_EQ(kills->text(), c.Typed);
    const ServerOptions chosen = dialog.Chosen(c.Current);
    EXPECT_EQ(chosen.KillsLimit, c.Limit);
    EXPECT_FALSE(chosen.FlagsEnabled);
    EXPECT_TRUE(chosen.ScoreEnabled);
    EXPECT_FALSE(chosen.RandomBonuses);
    EXPECT_TRUE(chosen.ResetBonusesOnDeath);
    EXPECT_FALSE(chosen.MinesEnabled);
  }
}

TEST(ServerOptionsDialog, TypingStopsAtThreeCharacters) {
  ShownDialog shown;
  QLineEdit* kills = KillsLimit(shown.Dialog);
  kills->selectAll();
  // The selection makes the first digit replace the old text; after "123" the box is full and
  // drops the 4 and the 5.
  QTest::keyClicks(kills, "12345");
  EXPECT_EQ(kills->text(), "123");
}

TEST(ServerOptionsDialog, DoneAcceptsCancelEscapeAndEnterDecide) {
  struct Case {
    const char* Action;
    QDialog::DialogCode Result;
  };
  const Case cases[] = {{"Done", QDialog::Accepted},
                        {"Cnacel", QDialog::Rejected},
                        {"Escape", QDialog::Rejected},
                        {"Enter", QDialog::Accepted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Action);
    ShownDialog shown;
    ServerOptionsDialog& dialog = shown.Dialog;
    // A new QDialog already has the result Rejected. Starting from -1, which is neither code,
    // proves that the action itself set the result.
    dialog.setResult(-1);
    const std::string action = c.Action;
    if (action == "Done") QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    if (action == "Cnacel") QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn2"), Qt::LeftButton);
    // Both keys go to the kills box, which has the focus, and are passed on to the dialog: Escape
    // rejects it, and Return presses the default button, BitBtn1.
    if (action == "Escape") QTest::keyClick(KillsLimit(dialog), Qt::Key_Escape);
    if (action == "Enter") QTest::keyClick(KillsLimit(dialog), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), c.Result);
    EXPECT_FALSE(dialog.isVisible());
  }
}

}  // namespace
}  // namespace detonia
