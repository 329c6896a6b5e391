// The map editor in the offscreen platform: painting with the mouse, picking, bases, undo and
// redo, the live checks, files in both formats and Test play into a real game window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/area_map.h"
#include "game/game_state.h"
#include "game/round.h"
#include "test_support.h"
#include "trace_support.h"
#include "game/map_text.h"
#include "record/match.h"
#include "ui/main_window.h"
#include "ui/editor/map_editor_files.h"
#include "ui/editor/map_editor_palette.h"
#include "ui/editor/map_editor_view.h"
#include "ui/editor/map_editor_window.h"
#include "ui/record_text.h"
#include "ui/ui_test_support.h"

namespace detonia {

// Drives the editor as a user would and reads the result back from its document. The palette
// chooses a tool, mouse events sent to the view apply it to the document's area record, and the
// problem list, title and undo actions are checked against that. The MapEditorTest fixture gives
// each test a fresh editor in its own temporary directory, and the overriding window classes
// answer dialogs so nothing waits for a person. TestPlayTest goes on to hand the map to a game
// window, whose ticks are called by hand where a test needs them. PrintTo sits in the cell type's
// own namespace so that gtest finds it for failure messages.
void PrintTo(const MapCell& cell, std::ostream* out) { *out << "(" << cell.Column << ", " << cell.Row << ")"; }

namespace {

namespace fs = std::filesystem;

// Options shared by the test's game window and the editor's GameOptions. The fixed seed makes runs
// repeatable, and no sound or joystick device is asked for.
StartOptions QuietGame() {
  StartOptions options;
  options.Seed = 1;
  options.Sound = false;
  options.Joystick = false;
  return options;
}

// The game window with its boxes answered by the test.
class QuietGameWindow : public MainWindow {
 public:
  QuietGameWindow() : MainWindow(QuietGame()) {}
  // Messages are collected instead of shown, so a test can check both that an error came up and
  // that none did.
  std::vector<QString> ErrorBoxes;
  QString ReplayFileToChoose;

 protected:
  // Returns without running the dialog, because a modal dialog would wait for input that never
  // comes. To the caller it looks as if the user had cancelled.
  int RunDialog(QDialog&) override { return QDialog::Rejected; }
  void ShowErrorBox(const QString& text) override { ErrorBoxes.push_back(text); }
  QString ChooseReplayFile() override { return ReplayFileToChoose; }
};

// The editor with its questions and file choices answered by the test.
class TestEditor : public MapEditorWindow {
 public:
  TestEditor() { GameOptions = QuietGame(); }
  QString FileToOpen;
  QString FileToSave;
  // One answer serves every question until the test changes it. The default is No, which refuses
  // to save a map with problems, so a save that succeeds with the default in place was not stopped
  // by that question.
  QMessageBox::StandardButton Answer = QMessageBox::No;
  // Texts in the order they were asked. The size tells how often the editor asked, which several
  // tests check as closely as the wording.
  std::vector<QString> Questions;
  std::vector<QString> ErrorBoxes;
  // Stands in for running a dialog: it gets the dialog already built, may fill in its child
  // widgets, and returns the result code. Unless a test replaces it, every dialog is cancelled.
  std::function<int(QDialog&)> DialogAnswer = [](QDialog&) { return int(QDialog::Rejected); };

  // Looks an action up by its object name, not by its menu text. The result is null if no action
  // has that name, and callers use it without checking, so names here must match the editor's.
  QAction* Item(const char* name) { return findChild<QAction*>(name); }

 protected:
  int RunDialog(QDialog& dialog) override { return DialogAnswer(dialog); }
  QString ChooseOpenFile() override { return FileToOpen; }
  QString ChooseSaveFile(MapFileFormat) override { return FileToSave; }
  // The offered buttons and the default button are ignored, so a test must set an Answer that
  // makes sense for the question it expects.
  QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons,
                                  QMessageBox::StandardButton) override {
    Questions.push_back(text);
    return Answer;
  }
  void ShowErrorBox(const QString& text) override { ErrorBoxes.push_back(text); }
};

// Compares the whole record, not just the visible map: whatever it holds outside the current width
// and height, or after the end of the name, must match too.
bool SameBytes(const AreaMap& a, const AreaMap& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Binary mode keeps every byte as it is on disk. A file that can't be opened gives an empty
// string, so comparing with expected contents still fails as it should.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MapDocument, AStrokeIsOneStepAndTheHistoryKeepsItsLimit) {
  MapDocument document;
  document.Reset(NewEditorArea("History", 20, 20));
  EXPECT_FALSE(document.Modified());
  // Between BeginStroke and EndStroke, all changes join one step. Two of the four paints below
  // change a cell, yet a single Undo takes both back and leaves nothing more to undo.
  document.BeginStroke();
  EXPECT_TRUE(document.Paint(BlockLayer, 2, 2, 3));
  EXPECT_FALSE(document.Paint(BlockLayer, 2, 2, 3));  // no change, no step
  EXPECT_TRUE(document.Paint(BlockLayer, 3, 2, 3));
  EXPECT_FALSE(document.Paint(BlockLayer, 21, 2, 3));  // outside the area
  document.EndStroke();
  EXPECT_TRUE(document.Modified());
  ASSERT_TRUE(document.Undo());
  EXPECT_FALSE(document.CanUndo());
  EXPECT_EQ(CellValue(document.Area(), BlockLayer, 2, 2), 0);
  EXPECT_FALSE(document.Modified());

  // One step more than the limit: the oldest goes.
  int steps = 0;
  // Each cell is painted 4 and then 5, so it gives two steps. Columns and rows 2 to 19 offer 18 *
  // 18 * 2 = 648 steps, and all three loops stop once one more than the limit has been made. Only
  // paints that change something are counted, and the assertion below confirms that the total was
  // reached.
  for (int x = 2; x <= 19 && steps <= static_cast<int>(MapDocument::HistoryLimit); ++x)
    for (int y = 2; y <= 19 && steps <= static_cast<int>(MapDocument::HistoryLimit); ++y)
      for (int code : {4, 5})
        if (steps <= static_cast<int>(MapDocument::HistoryLimit) && document.Paint(BlockLayer, x, y, static_cast<uint8_t>(code)))
          ++steps;
  ASSERT_EQ(steps, static_cast<int>(MapDocument::HistoryLimit) + 1);
  int undone = 0;
  while (document.Undo()) ++undone;
  EXPECT_EQ(undone, static_cast<int>(MapDocument::HistoryLimit));
  // The first two steps took this cell from 0 to 4 and from 4 to 5. The step from 0 to 4 was
  // dropped when the limit was passed, so undoing as far as possible ends at 4 and not at 0.
  EXPECT_EQ(CellValue(document.Area(), BlockLayer, 2, 2), 4);  // the first step stays done
  EXPECT_EQ(CellValue(document.Area(), BlockLayer, 3, 2), 0);
}

TEST(MapDocument, NewAreasKeepToTheSizesAMapCanHave) {
  // Every argument is out of range on purpose: a 70 character name is cut to the capacity, width 0
  // is raised to 1 and height 99 is lowered to the maximum. The result must still pass the header
  // check.
  const AreaMap area = NewEditorArea(std::string(70, 'n'), 0, 99);
  EXPECT_EQ(area.Width, 1);
  EXPECT_EQ(area.Height, MaxAreaSize);
  EXPECT_EQ(area.Name.Length, AreaNameCapacity);
  EXPECT_EQ(CheckAreaHeader(area), "");
  for (int team = 1; team <= TeamCount; ++team) EXPECT_FALSE(TeamInArea(area, team));
}

// Fixture for the tests that need a window. The editor is made in SetUp and not as a plain member,
// so that it starts after the working directory has changed and can be destroyed before it changes
// back.
class MapEditorTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Read while the fixture is constructed, which is before SetUp moves to the temporary directory,
  // so it holds the directory to return to.
  QString previous = QDir::currentPath();
  std::unique_ptr<TestEditor> editor;

  void SetUp() override {
    QDir::setCurrent(QString::fromStdString(dir.Path().string()));
    editor = std::make_unique<TestEditor>();
    editor->show();
  }
  void TearDown() override {
    // The editor goes first, while its working directory is still current. The directory is then
    // left before the fixture's destructor destroys the TempDir.
    editor.reset();
    QDir::setCurrent(previous);
  }

  // Refers to the live document, so its values change with every edit. A test that needs an
  // earlier state must copy the record.
  const AreaMap& Area() { return editor->Document().Area(); }
  MapEditorView& View() { return *editor->View(); }
  MapEditorPalette& Palette() { return *editor->Palette(); }
  // Columns and rows count from 1. On a new map the outermost cells hold the border code 101, so
  // on a 7 by 5 map the free cells are columns 2 to 6 and rows 2 to 4.
  uint8_t Block(int x, int y) { return CellValue(Area(), BlockLayer, x, y); }

  // A mouse event at the centre of a cell, straight to the view.
  void Mouse(QEvent::Type type, MapCell cell, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The position comes from the view's own cell rectangle, so the tests don't depend on the cell
    // size. sendEvent delivers at once, and the effect can be checked on the next line without
    // running the event loop.
    const QPointF at = QRectF(View().CellRect(cell)).center();
    QMouseEvent event(type, at, View().mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(&View(), &event);
  }
  // A press reports the button as held, and a release reports none held, since Qt gives the state
  // after the event. Both events are sent so that the stroke is closed and becomes a finished
  // step.
  void Click(MapCell cell, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, cell, button, button);
    Mouse(QEvent::MouseButtonRelease, cell, button, Qt::NoButton);
  }
  // Sends one press, one move for each later cell and one release at the last cell. Cells skipped
  // between two path entries get no event, so filling them in is left to the view. The path must
  // not be empty.
  void Drag(const std::vector<MapCell>& path, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton, modifiers);
    // In a move event no button has changed, so the button is NoButton while the left one is still
    // reported as held.
    for (size_t i = 1; i < path.size(); ++i)
      Mouse(QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton, modifiers);
  }
  // Reads the texts the user sees in the list widget. A map without problems still gives one
  // entry, starting with "None:", so a size of 1 alone does not mean there is a problem.
  QStringList Problems() {
    QStringList texts;
    auto* list = Child<QListWidget>(*editor, "Problems");
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  // A map that passes every check: two bases on the open field.
  void MakeGoodMap() {
    // Replaces whatever map is open. Red's base goes to column 2, row 2 and Blue's to column 6,
    // row 4, opposite corners inside the border, and each placement is a step in the history.
    editor->NewMap("Duel", 7, 5);
    Palette().ChooseTeam(RedTeam);
    Click({2, 2});
    Palette().ChooseTeam(BlueTeam);
    Click({6, 4});
    // A fatal assertion in a helper ends only the helper. The calling test goes on, so its later
    // failures may come from this one.
    ASSERT_EQ(Problems(), QStringList{"None: the map is ready to play"});
  }
};

TEST_F(MapEditorTest, AClickPaintsOneCellWithThePalettesCode) {
  editor->NewMap("Paint", 7, 5);
  Palette().ChooseCode(BlockLayer, 2);
  Click({3, 2});
  EXPECT_EQ(Block(3, 2), 2);
  EXPECT_EQ(Block(4, 2), 0);
  EXPECT_EQ(Block(3, 3), 0);
  // A palette button paints its own code on its own layer.
  Child<QToolButton>(Palette(), "Code_1_11")->click();
  Click({4, 3});
  EXPECT_EQ(CellValue(Area(), GroundLayer, 4, 3), 11);
  EXPECT_EQ(Block(4, 3), 0);
  EXPECT_TRUE(editor->isWindowModified());
}

TEST_F(MapEditorTest, ADragPaintsEveryCellOnItsWayAndUndoesAsOneStep) {
  editor->NewMap("Drag", 9, 7);
  Palette().ChooseCode(BlockLayer, 4);
  // The mouse jumps from column 2 to column 7 in one move: the cells between are painted too.
  Drag({{2, 2}, {7, 2}, {7, 5}});
  for (int x = 2; x <= 7; ++x) EXPECT_EQ(Block(x, 2), 4) << x;
  for (int y = 2; y <= 5; ++y) EXPECT_EQ(Block(7, y), 4) << y;
  // These two cells lie next to the path. They show that the stroke follows the straight lines and
  // does not fill the area they enclose.
  EXPECT_EQ(Block(2, 3), 0);
  EXPECT_EQ(Block(6, 3), 0);
  editor->Item("Undo")->trigger();
  for (int x = 2; x <= 7; ++x) EXPECT_EQ(Block(x, 2), 0) << x;
  EXPECT_EQ(Block(7, 5), 0);
  EXPECT_FALSE(editor->Item("Undo")->isEnabled());
}

TEST_F(MapEditorTest, AShiftDragFillsTheRectangleBetweenItsEnds) {
  editor->NewMap("Fill", 9, 7);
  Palette().ChooseCode(BlockLayer, 102);
  // The ends are given from bottom right to top left, so the corners have to be put in order. The
  // middle cell does not limit the result: from (5, 5) to (2, 2) the fill covers columns 2 to 5
  // and rows 2 to 5, which is 16 cells.
  Drag({{5, 5}, {4, 3}, {2, 2}}, Qt::ShiftModifier);
  for (int x = 1; x <= 9; ++x)
    for (int y = 1; y <= 7; ++y) {
      const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      const bool border = x == 1 || y == 1 || x == 9 || y == 7;
      EXPECT_EQ(Block(x, y), inside ? 102 : border ? 101 : 0) << x << ", " << y;
    }
  editor->Item("Undo")->trigger();
  EXPECT_EQ(Block(3, 3), 0);
  EXPECT_FALSE(editor->Item("Undo")->isEnabled());
}

TEST_F(MapEditorTest, TheRightButtonPicksTheCellsCodeOnTheToolsLayer) {
  editor->NewMap("Pick", 7, 5);
  Palette().ChooseCode(BlockLayer, 2);
  // Cell (1, 1) is a corner of the border, so it holds 101 without having been painted. The tool
  // was set to code 2 just before, so the checks below can't pass on an old value.
  Click({1, 1}, Qt::RightButton);
  EXPECT_EQ(Palette().Tool().Layer, BlockLayer);
  EXPECT_EQ(Palette().Tool().Code, 101);
  EXPECT_TRUE(Child<QToolButton>(Palette(), "Code_2_101")->isChecked());
  EXPECT_EQ(Child<QSpinBox>(Palette(), "CodeSpin")->value(), 101);
  EXPECT_EQ(Child<QLabel>(Palette(), "CodeMeaning")->text(), "Indestructible block");
  Click({3, 3});
  EXPECT_EQ(Block(3, 3), 101);
  EXPECT_EQ(CellValue(Area(), GroundLayer, 3, 3), 1);  // right-clicking changed nothing

  // A code no button has is picked all the same, with no button checked.
  Child<QSpinBox>(Palette(), "CodeSpin")->setValue(150);
  Click({4, 3});
  Palette().ChooseCode(BlockLayer, 0);
  Click({4, 3}, Qt::RightButton);
  EXPECT_EQ(Palette().Tool().Code, 150);
  EXPECT_EQ(Child<QSpinBox>(Palette(), "CodeSpin")->value(), 150);
  EXPECT_FALSE(Child<QToolButton>(Palette(), "Code_2_0")->isChecked());

  // On the ground page the ground's code.
  Palette().ShowPage(GroundLayer - 1);
  Click({4, 3}, Qt::RightButton);
  EXPECT_EQ(Palette().Tool().Layer, GroundLayer);
  EXPECT_EQ(Palette().Tool().Code, 1);
}

TEST_F(MapEditorTest, TheBonusPageShowsBonusesUnderBlocksAndTheSparePageItsCodes) {
  editor->NewMap("Hidden", 7, 5);
  Palette().ChooseCode(BonusLayer, BonusSpeed);
  Click({3, 2});
  Click({4, 2});
  Palette().ChooseCode(BlockLayer, 2);
  Click({3, 2});  // a crate over the bonus: the game shows the crate only
  Palette().ChooseCode(SpareLayer, 9);
  Click({5, 3});
  // The comma operator switches the page first and then takes the picture. The order matters,
  // because what the view draws depends on the page that is showing.
  const QImage blocks = (Palette().ShowPage(BlockLayer - 1), View().Picture());
  const QImage bonuses = (Palette().ShowPage(BonusLayer - 1), View().Picture());
  const QImage spare = (Palette().ShowPage(SpareLayer - 1), View().Picture());
  // Compares one cell of two pictures of the same view. QRect's right and bottom are the last
  // pixels inside it, so the loops include them.
  const auto differs = [](const QImage& a, const QImage& b, QRect rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
  };
  EXPECT_TRUE(differs(blocks, bonuses, View().CellRect({3, 2})));
  EXPECT_FALSE(differs(blocks, bonuses, View().CellRect({4, 2})));  // the game shows that one itself
  EXPECT_TRUE(differs(blocks, spare, View().CellRect({5, 3})));
  // The spare layer was painted only at (5, 3), so the crate's cell must look as it does on the
  // block page. The bonus beneath it must not show here either.
  EXPECT_FALSE(differs(blocks, spare, View().CellRect({3, 2})));
}

TEST_F(MapEditorTest, BasesArePlacedMovedPickedAndRemoved) {
  editor->NewMap("Bases", 7, 5);
  Palette().ChooseTeam(BlueTeam);
  Click({3, 2});
  // Teams count from 1 and the base arrays from 0, so a team's entry is at team - 1.
  EXPECT_EQ(Area().BaseX[BlueTeam - 1], 3);
  EXPECT_EQ(Area().BaseY[BlueTeam - 1], 2);
  Click({5, 4});  // a team has one base: it moves
  EXPECT_EQ(Area().BaseX[BlueTeam - 1], 5);
  EXPECT_EQ(Area().BaseY[BlueTeam - 1], 4);
  EXPECT_EQ(Block(3, 2), 0);
  Child<QToolButton>(Palette(), "Base_3")->click();
  Click({2, 2});
  EXPECT_TRUE(TeamInArea(Area(), YellowTeam));

  // On a cell with a base, the right button picks the base and its team instead of a code. The
  // tool was Yellow's base before this, so Blue must have come from the cell.
  Click({5, 4}, Qt::RightButton);
  EXPECT_EQ(Palette().Tool().What, EditorTool::Kind::PlaceBase);
  EXPECT_EQ(Palette().Tool().Team, BlueTeam);

  Child<QToolButton>(Palette(), "RemoveBase")->click();
  Click({5, 4});
  EXPECT_FALSE(TeamInArea(Area(), BlueTeam));
  // A missing base is marked in the record by AbsentTeam in the row. The team's entry stays in the
  // array, and no other team's entry moves.
  EXPECT_EQ(Area().BaseY[BlueTeam - 1], AbsentTeam);
  EXPECT_TRUE(TeamInArea(Area(), YellowTeam));
  Click({4, 4});  // no base there: nothing changes
  EXPECT_TRUE(TeamInArea(Area(), YellowTeam));
  // One undo brings Blue's base back. That also proves that the click on the empty cell above made
  // no step of its own, because otherwise this undo would have used that step up.
  editor->Item("Undo")->trigger();
  EXPECT_EQ(Area().BaseX[BlueTeam - 1], 5);
}

TEST_F(MapEditorTest, UndoAndRedoWalkTheHistoryFromTheKeyboardAndTheMenu) {
  editor->NewMap("History", 7, 5);
  Palette().ChooseCode(BlockLayer, 2);
  Click({2, 2});
  Click({3, 2});
  EXPECT_EQ(editor->Item("Undo")->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
  EXPECT_EQ(editor->Item("Redo")->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
  // Qt triggers window shortcuts only in the active window, so the key clicks below would do
  // nothing without this wait.
  editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));

  QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Block(3, 2), 0);
  EXPECT_EQ(Block(2, 2), 2);
  QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Block(2, 2), 0);
  EXPECT_FALSE(editor->Item("Undo")->isEnabled());
  // The modified flag follows the position in the history. Undoing back to the starting state
  // clears it, although edits were made and can still be redone.
  EXPECT_FALSE(editor->isWindowModified());  // back where the map began
  QTest::keyClick(&View(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Block(2, 2), 2);
  QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Block(3, 2), 2);
  EXPECT_FALSE(editor->Item("Redo")->isEnabled());

  // A new edit after an undo drops what could have been redone.
  editor->Item("Undo")->trigger();
  EXPECT_TRUE(editor->Item("Redo")->isEnabled());
  Click({4, 3});
  EXPECT_FALSE(editor->Item("Redo")->isEnabled());
  EXPECT_EQ(Block(3, 2), 0);
}

TEST_F(MapEditorTest, RenamingIsAStepOfTheHistory) {
  editor->NewMap("Old", 7, 5);
  auto* name = Child<QLineEdit>(*editor, "MapName");
  EXPECT_EQ(name->text(), "Old");
  // setText does not emit editingFinished, so the signal is sent by hand as if the user had
  // pressed Enter. Only then does the name reach the document.
  name->setText("Caf\u00e9 run");
  emit name->editingFinished();
  EXPECT_EQ(Area().Name.Text(), "Caf\xe9 run");  // Latin-1, as the record holds it
  EXPECT_TRUE(editor->windowTitle().contains("Caf\u00e9 run"));
  editor->Item("Undo")->trigger();
  EXPECT_EQ(Area().Name.Text(), "Old");
  EXPECT_EQ(name->text(), "Old");
}

TEST_F(MapEditorTest, ANameBeingTypedOutlivesEditsUntilItIsFinished) {
  editor->NewMap("Old", 7, 5);
  auto* name = Child<QLineEdit>(*editor, "MapName");
  name->selectAll();
  QTest::keyClicks(name, "Typed");
  Palette().ChooseCode(BlockLayer, 2);
  // This edit refreshes the window while the document still has the old name. The refresh must not
  // put "Old" back over the text being typed.
  Click({3, 3});  // the map changes while the name is half typed
  EXPECT_EQ(name->text(), "Typed");
  EXPECT_EQ(Area().Name.Text(), "Old");
  emit name->editingFinished();
  EXPECT_EQ(Area().Name.Text(), "Typed");
  // The finished name is a step of its own after the painted cell, so one undo restores the name
  // and the line edit follows.
  editor->Item("Undo")->trigger();
  EXPECT_EQ(name->text(), "Old");
}

TEST_F(MapEditorTest, ChecksRunOnEveryChangeAndOutlineTheirCells) {
  editor->NewMap("Checks", 7, 5);
  EXPECT_EQ(Problems(), QStringList{"no team has a base: a game needs two teams"});
  EXPECT_TRUE(View().ProblemCells().empty());
  MakeGoodMap();
  EXPECT_TRUE(View().ProblemCells().empty());
  // Kept as the reference for the end of the test, where the view must be pixel for pixel the same
  // after all edits are undone.
  const QImage clean = View().Picture();

  // A hole in the border appears at once, with its cell outlined; undoing it clears both.
  Palette().ChooseCode(BlockLayer, 0);
  Click({4, 1});
  ASSERT_EQ(Problems().size(), 1);
  EXPECT_TRUE(Problems()[0].startsWith("the border of the area is open")) << Problems()[0].toStdString();
  EXPECT_EQ(View().ProblemCells(), (std::vector<MapCell>{MapCell{4, 1}}));
  const QImage outlined = View().Picture();
  const QRect cell = View().CellRect({4, 1});
  // Samples a pixel two columns inside the cell's left edge at half height, where the outline
  // runs. The same pixel in the earlier picture shows that the colour comes from the outline and
  // not from the block.
  EXPECT_EQ(outlined.pixelColor(cell.left() + 2, cell.center().y()), QColor(230, 30, 30));
  EXPECT_NE(clean.pixelColor(cell.left() + 2, cell.center().y()), QColor(230, 30, 30));

  // Two problems at once; picking one in the list marks its cells out.
  Palette().ChooseCode(BlockLayer, 101);
  // Red's base at (2, 2) has the border to its left and above it. With (3, 2) blocked as well, the
  // free cell (2, 3) below is still open, so this click adds no problem and only the next one
  // does.
  Click({3, 2});  // next to Red's base, which still has a way out
  Click({2, 2});  // Red's base is now in a wall
  ASSERT_EQ(Problems().size(), 2);
  EXPECT_NE(Problems().join("\n").indexOf("the base of Red at column 2, row 2 stands on block code 101"), -1);
  auto* list = Child<QListWidget>(*editor, "Problems");
  // The row is searched for, so the test does not depend on the order of the problems. indexOf
  // with a regular expression has to match the whole entry, which is why the pattern ends in ".*".
  list->setCurrentRow(Problems().indexOf(QRegularExpression("^the base of Red.*")));
  EXPECT_EQ(View().Picture().pixelColor(View().CellRect({2, 2}).left() + 3, View().CellRect({2, 2}).center().y()),
            QColor(255, 220, 0));

  // Three undos for the three clicks since the clean picture: the hole in the border and the two
  // blocks. The bases placed by MakeGoodMap come earlier in the history and stay.
  editor->Item("Undo")->trigger();
  editor->Item("Undo")->trigger();
  editor->Item("Undo")->trigger();
  EXPECT_EQ(Problems(), QStringList{"None: the map is ready to play"});
  EXPECT_TRUE(View().ProblemCells().empty());
  EXPECT_EQ(View().Picture(), clean);
}

TEST_F(MapEditorTest, MapFilesAndMapTextsComeBackAsTheyWereSaved) {
  MakeGoodMap();
  Palette().ChooseCode(BonusLayer, BonusRange);
  Click({3, 3});
  Palette().ChooseCode(SpareLayer, 7);
  Click({4, 3});
  // A copy and not a reference, because the editor's document is replaced further down while this
  // is still the expected content.
  const AreaMap made = Area();

  const fs::path mapFile = dir / "duel.dtm";
  ASSERT_TRUE(editor->SaveTo(QString::fromStdString(mapFile.string()), MapFileFormat::MapFile));
  // A map file is the record's bytes and nothing else, with no header or checksum, so the layout
  // of AreaMap is the file format.
  EXPECT_EQ(ReadAll(mapFile), std::string(reinterpret_cast<const char*>(&made), sizeof made));
  EXPECT_FALSE(editor->isWindowModified());
  EXPECT_TRUE(editor->windowTitle().contains("duel.dtm"));
  EXPECT_TRUE(editor->Questions.empty());  // no problems, no question

  const fs::path textFile = dir / "duel.txt";
  ASSERT_TRUE(editor->SaveTo(QString::fromStdString(textFile.string()), MapFileFormat::MapText));
  EXPECT_EQ(ReadAll(textFile), FormatMapText(made));

  for (const fs::path& file : {mapFile, textFile}) {
    // A second editor with no earlier map shows that everything came from the file. It is told no
    // format, so OpenFile has to tell the two kinds apart itself.
    TestEditor other;
    ASSERT_TRUE(other.OpenFile(QString::fromStdString(file.string()))) << file;
    EXPECT_TRUE(SameBytes(other.Document().Area(), made)) << file;
    EXPECT_FALSE(other.isWindowModified());
    EXPECT_TRUE(other.ErrorBoxes.empty());
  }

  // Save writes back to the file in its own format.
  editor->NewMap("Unused", 3, 3);
  editor->FileToOpen = QString::fromStdString(textFile.string());
  editor->Item("OpenMap")->trigger();
  Palette().ChooseCode(BlockLayer, 3);
  Click({4, 2});
  // No file choice is set for saving, so the target must be the file just opened. Reading it back
  // as map text shows that Save kept the text format and didn't write a binary record.
  editor->Item("SaveMap")->trigger();
  const MapTextParse reread = ParseMapText(ReadAll(textFile));
  ASSERT_TRUE(reread.Ok);
  EXPECT_EQ(CellValue(reread.Area, BlockLayer, 4, 2), 3);
}

TEST_F(MapEditorTest, ADamagedFileGivesAClearMessageAndLeavesTheMapAlone) {
  MakeGoodMap();
  const AreaMap before = Area();
  AreaMap wide = before;
  // Only the width is wrong and the file has its full length, so this case reaches the range
  // check. The short file instead holds the first 1000 bytes of a good map and fails on its size.
  wide.Width = 21;
  const std::string shortFile = (dir / "short.dtm").string();
  const std::string wideFile = (dir / "wide.dtm").string();
  const std::string badText = (dir / "bad.txt").string();
  test::WriteBytes(shortFile, &before, 1000);
  test::WriteBytes(wideFile, &wide, sizeof wide);
  std::ofstream(badText) << "name \"Bad\"\nsize 3 2\nground\n...\n..\n";
  const std::string fifo = (dir / "fifo.dtm").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string File;
    QString Fragment;
  } cases[] = {
      {shortFile, "a map holds 1675 bytes, this one 1000"},
      {wideFile, "width is 21, not 1 to 20"},
      {badText, "bad.txt:5: row 2 of the ground grid has 2 characters"},
      {(dir / "missing.dtm").string(), "No such file"},
      {dir.Path().string(), "is a directory"},
      {"/dev/zero", "/dev/zero: is a device, not a file"},
      {fifo, "fifo.dtm: is a FIFO, not a file"},  // read, it would wait for a writer for ever
  };
  for (const auto& c : cases) {
    // Cleared for every case, so the size check below means exactly one message per file.
    editor->ErrorBoxes.clear();
    EXPECT_FALSE(editor->OpenFile(QString::fromStdString(c.File))) << c.File;
    ASSERT_EQ(editor->ErrorBoxes.size(), 1u) << c.File;
    EXPECT_TRUE(editor->ErrorBoxes[0].contains(c.Fragment)) << editor->ErrorBoxes[0].toStdString();
    // The map from before must survive each failure to the last byte, so a file has to be read and
    // checked in full before it replaces the document.
    EXPECT_TRUE(SameBytes(Area(), before)) << c.File;
  }
}

TEST_F(MapEditorTest, SavingAMapWithProblemsAsksFirst) {
  editor->NewMap("Lonely", 7, 5);  // no bases
  const QString file = QString::fromStdString((dir / "lonely.dtm").string());
  editor->Answer = QMessageBox::No;
  EXPECT_FALSE(editor->SaveTo(file, MapFileFormat::MapFile));
  ASSERT_EQ(editor->Questions.size(), 1u);
  EXPECT_TRUE(editor->Questions[0].contains("no team has a base")) << editor->Questions[0].toStdString();
  EXPECT_TRUE(editor->Questions[0].contains("Save it anyway?"));
  // Refusing must leave no file behind, not even an empty one, so the question has to come before
  // the file is created.
  EXPECT_FALSE(fs::exists(dir / "lonely.dtm"));

  editor->Answer = QMessageBox::Yes;
  EXPECT_TRUE(editor->SaveTo(file, MapFileFormat::MapFile));
  EXPECT_EQ(editor->Questions.size(), 2u);
  EXPECT_EQ(fs::file_size(dir / "lonely.dtm"), AreaMapSize);
}

TEST_F(MapEditorTest, ClosingWithUnsavedChangesAsks) {
  MakeGoodMap();
  // The map has no problems, so the one question counted below can only be about the unsaved
  // changes.
  editor->Answer = QMessageBox::Cancel;
  EXPECT_FALSE(editor->close());
  EXPECT_EQ(editor->Questions.size(), 1u);
  EXPECT_TRUE(editor->isVisible());
  editor->Answer = QMessageBox::Save;
  // The map has never been saved, so choosing Save leads on to the file choice, which this
  // answers. Closing succeeds only after the file is written.
  editor->FileToSave = QString::fromStdString((dir / "kept.dtm").string());
  EXPECT_TRUE(editor->close());
  EXPECT_EQ(fs::file_size(dir / "kept.dtm"), AreaMapSize);
}

TEST(MapEditorFiles, SaveSuggestsAFileNameFromTheMapsName) {
  // Letters become lower case, digits and underscores stay, and each run of other characters
  // becomes one hyphen, with none at either end. In the fourth case the byte E9, the spaces and
  // the slash together give one hyphen and the final "!" gives nothing. A name with nothing left
  // becomes "map".
  const std::pair<const char*, const char*> cases[] = {
      {"Four Keeps", "four-keeps"}, {"  The  Pit ", "the-pit"}, {"Arena_2", "arena_2"},
      {"Caf\xE9 / Bar!", "caf-bar"}, {"", "map"},         {"???", "map"},
      {"../../etc", "etc"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(SuggestedMapFileName(name), file) << name;
}

TEST_F(MapEditorTest, NewMapTakesTheDialogsNameAndSize) {
  editor->DialogAnswer = [](QDialog& dialog) {
    Child<QLineEdit>(dialog, "NewMapName")->setText("Tiny");
    Child<QSpinBox>(dialog, "NewMapWidth")->setValue(3);
    Child<QSpinBox>(dialog, "NewMapHeight")->setValue(25);  // the box keeps to 1..20
    return int(QDialog::Accepted);
  };
  editor->Item("NewMap")->trigger();
  EXPECT_EQ(Area().Name.Text(), "Tiny");
  EXPECT_EQ(Area().Width, 3);
  EXPECT_EQ(Area().Height, MaxAreaSize);
  // The view is 40 pixels per cell, and its size follows the map's at once. Width 3 and height 20
  // give 120 by 800.
  EXPECT_EQ(View().size(), QSize(3 * 40, 20 * 40));
  EXPECT_FALSE(editor->Item("Undo")->isEnabled());
}

TEST_F(MapEditorTest, MapSizeGrowsAndShrinksTheAreaAndDropsBasesLeftOutside) {
  MakeGoodMap();  // 7 by 5, Blue's base at column 6, row 4
  const auto resize = [this](int width, int height) {
    // Width and height are captured by value, because the editor keeps this function after resize
    // has returned.
    editor->DialogAnswer = [width, height](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Map size");
      Child<QSpinBox>(dialog, "NewMapWidth")->setValue(width);
      Child<QSpinBox>(dialog, "NewMapHeight")->setValue(height);
      return int(QDialog::Accepted);
    };
    editor->Item("MapSize")->trigger();
  };
  resize(9, 5);
  EXPECT_EQ(Area().Width, 9);
  EXPECT_EQ(View().size(), QSize(9 * 40, 5 * 40));
  // The added columns get floor but no border. The old border now stands inside the map at column
  // 7, so the new edge is open and the check reports it.
  EXPECT_EQ(CellValue(Area(), GroundLayer, 9, 3), 1);
  EXPECT_EQ(Block(7, 3), 101);  // the old border stays where it was
  EXPECT_NE(Problems().join("\n").indexOf("the border of the area is open"), -1);

  resize(5, 5);
  EXPECT_EQ(Area().Width, 5);
  // Blue's base was at column 6 and falls outside a width of 5. It must be dropped with the cells,
  // or the record would fail the header check. Red's at column 2 stays.
  EXPECT_FALSE(TeamInArea(Area(), BlueTeam));
  EXPECT_EQ(CheckAreaHeader(Area()), "");
  EXPECT_TRUE(TeamInArea(Area(), RedTeam));
  // Each resize is one step. The first undo brings back the nine columns together with Blue's
  // base, and the second brings back the original seven.
  editor->Item("Undo")->trigger();
  editor->Item("Undo")->trigger();
  EXPECT_EQ(Area().Width, 7);
  EXPECT_EQ(Area().BaseX[BlueTeam - 1], 6);
  EXPECT_EQ(Problems(), QStringList{"None: the map is ready to play"});
}

TEST_F(MapEditorTest, ThePaletteShowsEachCodesMeaning) {
  // Buttons are named Code_, then the layer, then the code. The layers are 1 for ground, 2 for
  // blocks, 3 for spare and 4 for bonus.
  const struct {
    const char* Button;
    QString Tip;
  } cases[] = {
      {"Code_1_10", "Ground 10: Territory of Red"},
      {"Code_1_0", "Ground 0: No floor tile"},
      {"Code_2_0", "Blocks 0: Free floor"},
      {"Code_2_101", "Blocks 101: Indestructible block"},
      {"Code_2_105", "Blocks 105: Finished building: three blasts break it"},
      {"Code_2_200", "Blocks 200: Mine cell: grows bonuses while mines are on"},
      {"Code_3_4", "Spare 4: Spare code: kept in the map, the game does not use it"},
      {"Code_4_2", "Bonus 2: Bonus: a longer blast"},
  };
  for (const auto& c : cases) EXPECT_EQ(Child<QToolButton>(Palette(), c.Button)->toolTip(), c.Tip) << c.Button;
  // The bombs of a running game are no tools.
  EXPECT_EQ(Palette().findChild<QToolButton*>("Code_2_1"), nullptr);
  EXPECT_EQ(Palette().findChild<QToolButton*>("Code_2_107"), nullptr);
}

class TestPlayTest : public MapEditorTest {
 protected:
  // Counts every slot in use, of whatever kind. In these tests that equals the number of computer
  // players, because nobody else joins. Slots count from 1.
  int ComputerPlayers(const GameState& state) {
    int count = 0;
    for (int slot = 1; slot <= PlayerSlotCount; ++slot) count += state.Players[slot].InUse;
    return count;
  }
  // The area is compared byte for byte with the editor's, so the tests call this straight after
  // the load and before any tick has run.
  void ExpectPlaying(MainWindow& game, const AreaMap& area) {
    EXPECT_TRUE(game.isVisible());
    EXPECT_TRUE(SameBytes(game.State().Area, area));
    EXPECT_TRUE(game.State().MapFileLoaded);
    EXPECT_EQ(game.findChild<QLabel*>("Label1")->text(), "Bomber area: " + ShownText(area.Name.View()));
    EXPECT_EQ(game.View()->size(), QSize(area.Width * 40, area.Height * 40));
  }
};

TEST_F(TestPlayTest, LoadsTheMapIntoTheGameWindowWithComputerPlayers) {
  QuietGameWindow game;
  // Makes the editor use this window, so the test can look at its state and collected errors
  // instead of having the editor open one of its own.
  editor->GameWindow = [&game] { return &game; };
  MakeGoodMap();
  Child<QSpinBox>(*editor, "TestPlayComputerPlayers")->setValue(3);
  editor->Item("TestPlay")->trigger();
  ExpectPlaying(game, Area());
  EXPECT_EQ(ComputerPlayers(game.State()), 3);
  EXPECT_TRUE(game.ErrorBoxes.empty());
  EXPECT_TRUE(editor->ErrorBoxes.empty());

  // Again after a change, now with one computer player: the game follows the editor.
  Palette().ChooseCode(BlockLayer, 2);
  Click({4, 3});
  Child<QSpinBox>(*editor, "TestPlayComputerPlayers")->setValue(1);
  editor->Item("TestPlay")->trigger();
  ExpectPlaying(game, Area());
  // One and not four: loading the map again starts over, and the three players from the first run
  // are gone.
  EXPECT_EQ(ComputerPlayers(game.State()), 1);
  for (int i = 0; i < 10; ++i) game.Tick();
  EXPECT_EQ(ComputerPlayers(game.State()), 1);
  EXPECT_EQ(CellValue(game.State().Area, BlockLayer, 4, 3), 2);
}

// Test play is the game's own "Load map" and "Add computer player": the round it starts is
// recorded from its load with its computer players, and plays back as it was played.
TEST_F(TestPlayTest, TheRoundItStartsIsRecordedFromItsLoadWithItsComputerPlayers) {
  QuietGameWindow game;
  editor->GameWindow = [&game] { return &game; };
  std::ostringstream live;
  // Attached before the first load, so the trace covers both rounds. The part belonging to the
  // second round is cut out by tick further down.
  game.Loop().TraceSent(&live);
  MakeGoodMap();
  Child<QSpinBox>(*editor, "TestPlayComputerPlayers")->setValue(1);
  editor->Item("TestPlay")->trigger();
  for (int i = 0; i < 10; ++i) game.Tick();
  // Again after a change: a new round, begun by the load.
  Palette().ChooseCode(BlockLayer, 2);
  Click({4, 3});
  Child<QSpinBox>(*editor, "TestPlayComputerPlayers")->setValue(2);
  editor->Item("TestPlay")->trigger();
  // The tick at which the second load took place. The saved round must start here, which shows
  // that the first round's ticks are not part of it.
  const int64_t loaded = game.Loop().Ticks();
  for (int i = 0; i < 60; ++i) game.Tick();

  const std::string file = (dir / "test-play.dtr").string();
  game.ReplayFileToChoose = QString::fromStdString(file);
  game.findChild<QAction*>("SaveReplay1")->trigger();
  const MatchParse parse = ReadMatchFile(file);
  ASSERT_TRUE(parse.Parsed) << (parse.Errors.empty() ? "not saved" : parse.Errors.front());
  const Match& round = *parse.Parsed;
  EXPECT_EQ(round.StartTick, loaded);
  // The first Test play added one computer player and the second two. A count of two means that
  // only the players of the recorded round are in it.
  const auto bots = std::count_if(round.Events.begin(), round.Events.end(),
                                  [](const MatchEvent& event) { return event.What == MatchEvent::Kind::Bot; });
  EXPECT_EQ(bots, 2);
  std::ostringstream replayed;
  EXPECT_TRUE(RunMatch(round, &replayed).Problems.empty());
  // The replay has to send the same data as the live game in every tick of the round. The
  // comparison is made inside EXPECT_TRUE, so a failure does not print two long traces.
  EXPECT_TRUE(test::TicksBetween(replayed.str(), round.StartTick, round.Ticks) ==
              test::TicksBetween(live.str(), round.StartTick, round.Ticks));
  // Two empty strings would also be equal, so this makes sure that there was something to compare.
  EXPECT_NE(test::TicksBetween(live.str(), round.StartTick, round.Ticks), "");
}

TEST_F(TestPlayTest, AClientInASessionLoadsNoMap) {
  QuietGameWindow game;
  editor->GameWindow = [&game] { return &game; };
  game.show();
  // The client role is set directly in the state, so no network session is needed.
  game.State().HostRole = false;
  game.State().ClientRole = true;
  MakeGoodMap();
  editor->TestPlay();
  ASSERT_EQ(editor->ErrorBoxes.size(), 1u);
  EXPECT_TRUE(editor->ErrorBoxes[0].contains("only the host loads maps"));
  EXPECT_FALSE(game.State().MapFileLoaded);
}

TEST_F(TestPlayTest, WithoutAGameWindowTheEditorOpensOneAndAnotherOnceItIsClosed) {
  MakeGoodMap();
  Child<QSpinBox>(*editor, "TestPlayComputerPlayers")->setValue(0);
  editor->TestPlay();
  // The editor has no window supplied here and opens its own, so the test has to find it among the
  // application's top-level widgets. Only a visible one counts.
  auto games = QApplication::topLevelWidgets();
  MainWindow* game = nullptr;
  for (QWidget* widget : games)
    if (auto* window = qobject_cast<MainWindow*>(widget); window && window->isVisible()) game = window;
  ASSERT_NE(game, nullptr);
  // QPointer turns null when the window is deleted, so it can be checked after closing, when the
  // plain pointer no longer may be used.
  QPointer<MainWindow> first = game;
  ExpectPlaying(*game, Area());
  EXPECT_EQ(ComputerPlayers(game->State()), 0);
  EXPECT_EQ(game->MapEditor(), editor.get());  // its "Map editor..." comes back here

  game->close();
  // The window is deleted some time after close returns, so this keeps processing events for up to
  // ten seconds. The second Test play must come after that, when the editor can no longer reuse
  // the first window.
  QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 10000);
  editor->TestPlay();
  MainWindow* second = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<MainWindow*>(widget); window && window->isVisible()) second = window;
  ASSERT_NE(second, nullptr);
  ExpectPlaying(*second, Area());
  second->close();
  QTRY_VERIFY_WITH_TIMEOUT(QPointer<MainWindow>(second).isNull() || !second->isVisible(), 10000);
}

TEST_F(TestPlayTest, TheGameWindowsMenuOpensAnEditorThatPlaysInIt) {
  // The fixture's editor is removed so that the only one left is the one the game window opens.
  editor.reset();
  QuietGameWindow game;
  game.show();
  const std::string keeps = std::string(DETONIA_SOURCE_DIR) + "/maps/keeps.dtm";
  // Loaded before the menu item is used, because the new editor is expected to open with the file
  // the game is playing.
  ASSERT_TRUE(LoadMapCommand(game.State(), game.Loop(), keeps));
  QAction* item = game.findChild<QAction*>("MapEditor1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  MapEditorWindow* opened = game.MapEditor();
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->isVisible());
  EXPECT_EQ(QFileInfo(opened->CurrentFile()), QFileInfo(QString::fromStdString(keeps))) << "the map being played";
  EXPECT_FALSE(opened->Document().Modified());
  item->trigger();
  EXPECT_EQ(game.MapEditor(), opened);  // one editor, shown again

  opened->NewMap("From the menu", 6, 6);
  opened->Document().PlaceBase(RedTeam, 2, 2);
  opened->Document().PlaceBase(GreenTeam, 5, 5);
  // This editor is not a TestEditor, so nothing here would answer a question about unsaved
  // changes. Marked as saved, it can be closed at the end without one.
  opened->Document().MarkSaved();
  opened->TestPlay();
  ExpectPlaying(game, opened->Document().Area());
  EXPECT_TRUE(TeamInArea(game.State().Area, GreenTeam));

  // Closing the game window closes its editor too.
  game.close();
  EXPECT_FALSE(opened->isVisible());
}

}  // namespace
}  // namespace detonia
