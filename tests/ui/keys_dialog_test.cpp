/*
 * Drives a shown KeysDialog with clicks on table cells and key presses, and reads the result back
 * both as cell text and as the KeyAssignment the dialog holds. The fixture gives it the default
 * assignment and a pad source that returns the member pads. A test plugs in a pad or presses a
 * button by changing that member, then uses WaitFor until the dialog's own polling has noticed.
 * Clicks and keys need no such wait, because QTest delivers them before it returns.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <functional>

#include "ui/dialogs/keys_dialog.h"
#include "ui/ui_test_support.h"

// GoogleTest finds this by the argument's type and prints a QString in a failed comparison as
// quoted text. It stands in the global namespace because QString does.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace detonia {
namespace {

// Row numbers in either player's table. The rows run up, down, left, right, first action, second
// action.
constexpr int Up = 0, Down = 1, ActionOne = 4, ActionTwo = 5;

class KeysDialogTest : public ::testing::Test {
 protected:
  KeysDialog dialog;
  PadStatus pads;  // what the pads show and hold, as the dialog asks for it
  int polls = 0;   // how often the dialog has asked

  void SetUp() override {
    dialog.SetAssignment(DefaultKeyAssignment());
    // The lambda gives back a copy of pads at each call, so what a test changes there reaches the
    // dialog at its next poll.
    dialog.SetPadSource([this] {
      ++polls;
      return pads;
    });
    dialog.show();
    // Clicks are aimed at real cell positions, so the window has to be laid out and on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }
  QTableWidget* Table(int player) { return Child<QTableWidget>(dialog, player == 1 ? "PlayerOneKeys" : "PlayerTwoKeys"); }
  QString Text(int player, int row, int column) { return Table(player)->item(row, column)->text(); }
  // Compares with the exact colour of the mark; another shade or an unset background counts as not
  // red.
  bool Red(int player, int row, int column) {
    return Table(player)->item(row, column)->background().color() == QColor(255, 150, 150);
  }
  void ClickCell(int player, int row, int column) {
    QTableWidget* table = Table(player);
    // The rectangle from visualItemRect is in the viewport's coordinates, so the click has to go
    // to the viewport and not to the table.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, column)).center());
  }
  void Key(int player, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Table(player), static_cast<Qt::Key>(key), modifiers);
  }
  QString Note() { return Child<QLabel>(dialog, "ConflictNote")->text(); }
  bool NoteShown() { return Child<QLabel>(dialog, "ConflictNote")->isVisible(); }
  // The dialog polls the pads from a timer; wait (generously) until it has seen them.
  bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // qWait runs the event loop, which the dialog's timer needs. A plain sleep would keep the
      // polls from happening at all.
      QTest::qWait(10);
    }
    return true;
  }
};

TEST_F(KeysDialogTest, ShowsTheDefaultTable) {
  // Columns 0 and 1 are the two keys and column 2 is the pad button; an empty string is a free
  // place.
  const char* one[6][3] = {{"K", "Up", "Pad up"},          {"J", "Down", "Pad down"},
                           {"H", "Left", "Pad left"},      {"L", "Right", "Pad right"},
                           {"Space", "", "Pad A"},         {"Enter", "", "Pad B"}};
  const char* two[6][3] = {{"Keypad 8", "S", "Pad up"},    {"Keypad 2", "X", "Pad down"},
                           {"Keypad 4", "Z", "Pad left"},  {"Keypad 6", "C", "Pad right"},
                           {"Keypad 7", "Q", "Pad A"},     {"Keypad 9", "A", "Pad B"}};
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(Text(1, row, column), one[row][column]) << row << "," << column;
      EXPECT_EQ(Text(2, row, column), two[row][column]) << row << "," << column;
    }
  }
  EXPECT_FALSE(NoteShown());
}

TEST_F(KeysDialogTest, ACellTakesTheNextKeyPressed) {
  ClickCell(1, ActionOne, 0);
  // The dots mean that the cell waits for a key.
  EXPECT_EQ(Text(1, ActionOne, 0), "...");
  Key(1, Qt::Key_B);
  EXPECT_EQ(Text(1, ActionOne, 0), "B");
  EXPECT_EQ(dialog.Assignment().At(1, KeyAction::ActionOne).Keys[0], (PhysicalKey{Qt::Key_B, false}));

  // Keypad keys by their digit whatever Num Lock says; the second column too.
  ClickCell(1, ActionOne, 1);
  Key(1, Qt::Key_Home, Qt::KeypadModifier);
  EXPECT_EQ(Text(1, ActionOne, 1), "Keypad 7");
  EXPECT_EQ(dialog.Assignment().At(1, KeyAction::ActionOne).Keys[1], (PhysicalKey{Qt::Key_7, true}));

  // Enter on the current cell starts the waiting without the mouse.
  Table(2)->setFocus();
  Table(2)->setCurrentCell(ActionTwo, 1);
  // This Return only starts the waiting and is not taken as the new key; the F5 after it is.
  Key(2, Qt::Key_Return);
  EXPECT_EQ(Text(2, ActionTwo, 1), "...");
  Key(2, Qt::Key_F5);
  EXPECT_EQ(Text(2, ActionTwo, 1), "F5");
  EXPECT_TRUE(dialog.isVisible()) << "Enter closed the dialog";
}

TEST_F(KeysDialogTest, DeleteClearsEscapeCancelsAndTheGamesOwnKeysAreRefused) {
  ClickCell(1, Up, 1);
  // While a cell waits, Delete is a command and not a key to bind, so the cell ends up empty.
  Key(1, Qt::Key_Delete);
  EXPECT_EQ(Text(1, Up, 1), "");
  EXPECT_TRUE(dialog.Assignment().At(1, KeyAction::Up).Keys[1].Empty());

  ClickCell(1, Up, 0);
  Key(1, Qt::Key_Escape);
  EXPECT_EQ(Text(1, Up, 0), "K");
  EXPECT_TRUE(dialog.isVisible()) << "Escape while a cell waits closed the dialog";

  ClickCell(1, Down, 0);
  // Tab, Ctrl alone and Alt+S are each refused without ending the waiting, so the N further down
  // still lands in this cell.
  for (int key : {int(Qt::Key_Tab), int(Qt::Key_Control)}) Key(1, key);
  Key(1, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(Text(1, Down, 0), "...");
  EXPECT_TRUE(Child<QLabel>(dialog, "Hint")->text().contains("the game's own"));
  Key(1, Qt::Key_N);
  EXPECT_EQ(Text(1, Down, 0), "N");

  // Not waiting: Escape is the dialog's Cancel again.
  Key(1, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(KeysDialogTest, ConflictsAreMarkedAndDefaultsUndoEverything) {
  ClickCell(2, Up, 1);
  Key(2, Qt::Key_K);  // player one's up already has K
  // Both sides of the conflict turn red, the cell just changed and the one that had K before. The
  // arrow beside it shares its key with nobody.
  EXPECT_TRUE(Red(2, Up, 1));
  EXPECT_TRUE(Red(1, Up, 0));
  EXPECT_FALSE(Red(1, Up, 1));
  EXPECT_TRUE(NoteShown());
  EXPECT_TRUE(Note().contains("Player one, up")) << Note().toStdString();
  EXPECT_TRUE(Note().contains("Player two, up")) << Note().toStdString();

  // The same pad button on two actions of one player; on two players it is two pads.
  pads.Names = {"", "Second Pad"};
  ClickCell(2, ActionTwo, 2);
  // Index 1 is player two's pad. A is already that player's first action by default, so putting it
  // on the second makes a conflict.
  pads.Held[1] = PadButtons().set(static_cast<size_t>(PadButton::A));
  ASSERT_TRUE(WaitFor([&] { return Text(2, ActionTwo, 2) == "Pad A"; }));
  EXPECT_TRUE(Red(2, ActionTwo, 2));
  EXPECT_TRUE(Red(2, ActionOne, 2));
  EXPECT_FALSE(Red(1, ActionOne, 2));

  QTest::mouseClick(Child<QPushButton>(dialog, "Defaults"), Qt::LeftButton);
  EXPECT_EQ(dialog.Assignment(), DefaultKeyAssignment());
  EXPECT_EQ(Text(2, Up, 1), "S");
  EXPECT_FALSE(Red(2, Up, 1) || Red(1, Up, 0) || Red(2, ActionTwo, 2));
  EXPECT_FALSE(NoteShown());
}

TEST_F(KeysDialogTest, APadCellTakesANewlyPressedPadButton) {
  pads.Names = {"Xbox Wireless Controller", ""};
  pads.Held[0] = PadButtons().set(static_cast<size_t>(PadButton::Start));
  // This text can only appear after a poll, so from here on the dialog has seen Start held down.
  ASSERT_TRUE(WaitFor([&] { return Child<QLabel>(dialog, "PlayerOnePad")->text() == "Player one: Xbox Wireless Controller"; }));
  EXPECT_EQ(Child<QLabel>(dialog, "PlayerTwoPad")->text(), "Player two: no pad");

  ClickCell(1, ActionOne, 2);
  Key(1, Qt::Key_B);  // a key does not go into the pad column
  // A few polls: Start was held before, so it does not count.
  const int before = polls;
  ASSERT_TRUE(WaitFor([&] { return polls >= before + 3; }));
  EXPECT_EQ(Text(1, ActionOne, 2), "...");
  // Start stays down while Y is added, so a choice of any held button instead of the new one would
  // show here.
  pads.Held[0].set(static_cast<size_t>(PadButton::Y));
  ASSERT_TRUE(WaitFor([&] { return Text(1, ActionOne, 2) == "Pad Y"; }));
  EXPECT_EQ(dialog.Assignment().At(1, KeyAction::ActionOne).Pad, PadButton::Y);

  // Delete clears a pad cell too.
  ClickCell(1, ActionOne, 2);
  Key(1, Qt::Key_Delete);
  EXPECT_EQ(dialog.Assignment().At(1, KeyAction::ActionOne).Pad, PadButton::None);
  EXPECT_EQ(Text(1, ActionOne, 2), "");

  // A pad pulled out shows at once.
  pads.Names = {"", ""};
  ASSERT_TRUE(WaitFor([&] { return Child<QLabel>(dialog, "PlayerOnePad")->text() == "Player one: no pad"; }));
}

}  // namespace
}  // namespace detonia
