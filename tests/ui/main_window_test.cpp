/*
 * Runs the main window with its menu items triggered by name, its dialogs answered by a function
 * and ticks made by hand. TestWindow overrides the places where the window would wait for a
 * person: RunDialog notes the title and calls Answer, the file choosers return preset paths, and
 * error texts are collected in a list. The window's own timers still run whenever a test enters
 * the Qt event loop, so a waiting test sees more ticks than it asked for. The network tests put a
 * second machine on loopback and serve it from the same thread.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <functional>
#include <future>

#include "game/area_map.h"
#include "game/bombs.h"
#include "game/computer_players.h"
#include "game/players.h"
#include "game/round.h"
#include "game/tick.h"
#include "test_support.h"
#include "trace_support.h"
#include "game/scores.h"
#include "record/match.h"
#include "net/messages.h"
#include "net_support.h"
#include "ui/dialogs/chat_window.h"
#include "ui/dialogs/computer_player_dialog.h"
#include "ui/dialogs/create_player_dialog.h"
#include "ui/loopback_host.h"
#include "ui/dialogs/session_dialog.h"
#include "ui/sound.h"
#include "ui/view/text_colours.h"
#include "ui/dialogs/game_over_dialog.h"
#include "ui/main_window.h"
#include "ui/dialogs/keys_dialog.h"
#include "ui/view/view_options.h"
#include "ui/dialogs/visual_options_dialog.h"
#include "ui/ui_test_support.h"
#include <QTableWidget>
#include <fstream>

// Lets GoogleTest print window texts as quoted strings when a comparison fails.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace detonia {
namespace {

// The window with its dialogs answered by the test instead of a person.
class TestWindow : public MainWindow {
 public:
  explicit TestWindow(StartOptions options = QuietStart()) : MainWindow(std::move(options)) {}
  static StartOptions QuietStart() {
    StartOptions options;
    // A fixed seed gives the same random choices on each run, and without sound and joystick the
    // devices of the machine play no part.
    options.Seed = 1;
    options.Sound = false;
    options.Joystick = false;
    return options;
  }
  // Until a test sets its own function, each dialog is cancelled. The function runs in place of
  // the dialog's own event loop, so it has to fill or read the controls and return the result code
  // itself.
  std::function<int(QDialog&)> Answer = [](QDialog&) { return int(QDialog::Rejected); };
  std::vector<QString> DialogsShown;
  QString MapFileToChoose;
  QString ReplayFileToChoose;
  std::vector<QString> ErrorBoxes;

  // Looks the action up by object name, which is not the text shown in the menu. An unknown name
  // gives null.
  QAction* Item(const char* name) { return findChild<QAction*>(name); }
  QMenu* Menu(const char* name) { return findChild<QMenu*>(name); }
  // Sends the signal that a menu gives just before it opens, without showing it. The window brings
  // its items up to date in answer, so the tests call this before they look at enabled states that
  // have changed.
  void Open(const char* menu) { emit Menu(menu)->aboutToShow(); }

 protected:
  int RunDialog(QDialog& dialog) override {
    // The title is noted before the answer runs, so an answer that waits or looks at the list
    // finds its own dialog in it.
    DialogsShown.push_back(dialog.windowTitle());
    return Answer(dialog);
  }
  QString ChooseMapFile() override { return MapFileToChoose; }
  QString ChooseReplayFile() override { return ReplayFileToChoose; }
  void ShowErrorBox(const QString& text) override { ErrorBoxes.push_back(text); }
};

class MainWindowTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Read while the fixture is built, before SetUp changes the folder, so that TearDown can go
  // back.
  QString previous = QDir::currentPath();
  std::unique_ptr<TestWindow> window;

  void SetUp() override {
    // The window keeps bomber.cfg and keys.cfg in the current folder. Changing to the temporary
    // one first keeps each test away from the files of others and of the user.
    QDir::setCurrent(QString::fromStdString(dir.Path().string()));
    window = std::make_unique<TestWindow>();
    window->show();
  }
  void TearDown() override {
    // The window goes while the temporary folder is still the current one, so anything it writes
    // on its way out lands there.
    window.reset();
    QDir::setCurrent(previous);
  }
  std::string WriteMap(const AreaMap& area, const std::string& name = "area.dtm") {
    const auto file = dir / name;
    // The bytes of an AreaMap in memory are the contents of a map file, so the struct is written
    // as it stands.
    test::WriteBytes(file, &area, sizeof area);
    return file.string();
  }
  // Asks the window at each call, so it stays right when a test replaces the window by another.
  GameState& State() { return window->State(); }
};

// Changes the two size fields and leaves the cells of the open field as they are. Each size is one
// byte, so it has to stay within 255.
AreaMap AreaOfSize(int width, int height) {
  AreaMap area = test::OpenField();
  area.Width = static_cast<uint8_t>(width);
  area.Height = static_cast<uint8_t>(height);
  return area;
}

TEST_F(MainWindowTest, ClientAreaFitsTheView) {
  // The client area is the view plus 16 pixels across and 138 down. Before a map is loaded the
  // view is 250 by 160, which gives 266 by 298. An area of 15 by 11 cells of 40 pixels makes a
  // view of 600 by 440, which gives 616 by 578.
  EXPECT_EQ(window->Client()->size(), QSize(266, 298));
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "No area loaded");
  window->MapFileToChoose = QString::fromStdString(WriteMap(AreaOfSize(15, 11)));
  window->Open("Bomber1");
  window->Item("N1")->trigger();
  EXPECT_EQ(window->Client()->size(), QSize(616, 578));
  EXPECT_EQ(window->View()->size(), QSize(600, 440));
  EXPECT_EQ(window->View()->pos(), QPoint(8, 89));
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "Bomber area: Test area");
}

TEST_F(MainWindowTest, MenusFollowTheRoleAndTheLocalPlayers) {
  window->Open("View1");
  // Full screen cannot be chosen until an area is loaded.
  EXPECT_FALSE(window->Item("Fullscreen1")->isEnabled());
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  window->Open("View1");
  EXPECT_TRUE(window->Item("Fullscreen1")->isEnabled());

  // Plays the person in the Create player dialog: a name, the second team, then Ok. The checks on
  // slot 1 further down show where the two values end up.
  window->Answer = [](QDialog& dialog) {
    auto& create = static_cast<CreatePlayerDialog&>(dialog);
    create.findChild<QLineEdit*>("Edit1")->setText("Ann");
    create.findChild<QRadioButton*>("RadioButton2")->setChecked(true);
    return int(QDialog::Accepted);
  };
  window->Item("Create1")->trigger();
  window->Open("Bomber1");
  EXPECT_FALSE(window->Item("Create1")->isEnabled());
  // The first local player exists now, so it can be removed but not created again. The second
  // player's pair of items is independent of it.
  EXPECT_TRUE(window->Item("Destroy1")->isEnabled());
  EXPECT_TRUE(window->Item("Create2")->isEnabled());
  EXPECT_FALSE(window->Item("Destroy2")->isEnabled());
  EXPECT_TRUE(window->Item("N1")->isEnabled());
  // LocalSlot goes from the number of the local player to its slot, with 0 for none. The first
  // player created gets slot 1.
  ASSERT_EQ(State().LocalSlot[1], 1);
  EXPECT_EQ(State().Players[1].Team, BlueTeam);
  EXPECT_EQ(State().Players[1].Name.Text(), "Ann");

  window->Item("Destroy1")->trigger();
  window->Open("Bomber1");
  EXPECT_TRUE(window->Item("Create1")->isEnabled());
  EXPECT_FALSE(window->Item("Destroy1")->isEnabled());

  // The roles are switched by hand and there is no session behind them, which is enough for the
  // menus to follow.
  State().HostRole = false;
  State().ClientRole = true;
  window->Open("Bomber1");
  window->Open("Multiplayer1");
  EXPECT_FALSE(window->Item("N1")->isEnabled());
  EXPECT_FALSE(window->Item("Server1")->isEnabled());
  // The chat stays open to a client, though loading a map is left to the host.
  EXPECT_TRUE(window->Item("EchooftheDaBoom1")->isEnabled());
}

TEST_F(MainWindowTest, CancelledDialogsChangeNothing) {
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  // Answer still has its default, which rejects, so the dialog is run but no player may come of
  // it.
  window->Item("Create1")->trigger();
  EXPECT_FALSE(State().Players[1].InUse);
  EXPECT_TRUE(window->Item("Create1")->isEnabled());
  // An empty path stands for a cancelled file chooser. The player created next has to be there
  // still after the command.
  window->MapFileToChoose.clear();
  CreateLocalPlayer(State(), window->Loop(), 2, "Bo", RedTeam, ClassBomber);
  window->Item("N1")->trigger();  // the file dialog cancelled
  EXPECT_TRUE(State().Players[1].InUse);
}

TEST_F(MainWindowTest, AMapThatCannotBeReadShowsItsErrorAfterTheCommand) {
  window->MapFileToChoose = QString::fromStdString((dir / "missing.dtm").string());
  window->Item("N1")->trigger();
  // The error box comes through the event loop after the command has returned, so it has to be
  // waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ErrorBoxes.empty(); }, 30000));
  ASSERT_EQ(window->ErrorBoxes.size(), 1u);
  EXPECT_TRUE(window->ErrorBoxes[0].contains("missing.dtm"));
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "No area loaded");
}

TEST_F(MainWindowTest, GameOverOpensAfterTheTickAndTicksGoOn) {
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  CreateLocalPlayer(State(), window->Loop(), 1, "Ann", RedTeam, ClassBomber);
  // Sets up the end of a round directly, with red ahead on kills, so that the next tick finds a
  // finished round without one being played.
  State().Scores[RedTeam].Kills = 10;
  State().RoundOver = true;
  int ticksWhileOpen = -1;
  window->Answer = [&](QDialog& dialog) {
    // Either counter moving changes this number, and a change means that a tick has run while the
    // dialog was open.
    const int before = State().BombTicks + State().GrowthTicks * 1000;
    // The dialog is open; the tick timer keeps running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return State().BombTicks + State().GrowthTicks * 1000 != before; }, 30000));
    ticksWhileOpen = State().BombTicks + State().GrowthTicks * 1000 - before;
    EXPECT_FALSE(dialog.findChild<QLabel*>("Label1")->text().isEmpty());
    return int(QDialog::Accepted);
  };
  window->Tick();
  EXPECT_TRUE(window->DialogsShown.empty());  // not from inside the tick
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->DialogsShown.empty(); }, 30000));
  // Ticks ran on while the dialog was open, and still the one finished round may open one dialog
  // only.
  ASSERT_EQ(window->DialogsShown.size(), 1u);
  EXPECT_EQ(window->DialogsShown[0], "Game over");
  EXPECT_NE(ticksWhileOpen, 0);
}

TEST_F(MainWindowTest, VisualOptionsApplyOnOkAndReachTheFileAtClose) {
  // Each value differs from its default, so an option that gets lost on the way to the game or to
  // the file shows up.
  VisualOptions chosen{true, true, false};
  chosen.PlayOn = false;
  chosen.Volume = 30;
  chosen.TeamMarks = true;
  window->Answer = [&](QDialog& dialog) {
    static_cast<VisualOptionsDialog&>(dialog).SetOptions(chosen);
    return int(QDialog::Accepted);
  };
  window->Item("Options1")->trigger();
  EXPECT_TRUE(State().ShowProfessions);
  EXPECT_FALSE(State().PlaySounds);
  EXPECT_FALSE(State().PlayOn);
  EXPECT_TRUE(State().TeamMarks);
  EXPECT_EQ(window->Visual(), chosen);
  // Closing the window writes the options file, which is read back below.
  window->close();
  std::ifstream file(dir / "bomber.cfg", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // One line for each option, ended by CR LF: the three flags in the braces above, then PlayOn as
  // NO, the volume 30 and the team marks as YES.
  EXPECT_EQ(text, "YES\r\nYES\r\nNO\r\nNO\r\n30\r\nYES\r\n");
}

// What bomber.cfg says at start-up reaches the game, and the volume the sound cues.
TEST_F(MainWindowTest, TheOptionsFileIsReadAtStartUp) {
  struct Case {
    const char* Text;
    bool PlayOn;
    int Volume;
    bool TeamMarks;
  };
  const Case cases[] = {
      {nullptr, true, 100, false},                    // no file: the defaults
      {"NO\r\nNO\r\nYES\r\n", true, 100, false},  // written before the newer lines
      {"NO\r\nNO\r\nYES\r\nNO\r\n20\r\nYES\r\n", false, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text ? c.Text : "no file");
    // SetUp has already made a window. It has to go before the file is laid out, so that nothing
    // it writes can take the place of the text under test.
    window.reset();
    std::filesystem::remove(dir / "bomber.cfg");
    if (c.Text) std::ofstream(dir / "bomber.cfg", std::ios::binary) << c.Text;
    StartOptions options = TestWindow::QuietStart();
    // QuietStart turns the sound off, but the volume can only be checked on the cues when the
    // window has a sound object.
    options.Sound = true;
    window = std::make_unique<TestWindow>(options);
    window->show();
    EXPECT_EQ(State().PlayOn, c.PlayOn);
    EXPECT_EQ(State().TeamMarks, c.TeamMarks);
    EXPECT_EQ(window->Visual().Volume, c.Volume);
    // On a machine without usable audio this one check is left out; the option itself has been
    // compared above.
    if (window->Sound() && window->Sound()->Available()) {
      EXPECT_EQ(window->Sound()->Volume(), c.Volume);
    }
  }
}

// Switching the marks repaints the claimed floor at the next frame, though nothing else changed.
TEST_F(MainWindowTest, TeamMarksRepaintTheClaimedFloor) {
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  // Claims one floor cell for blue. Cells are counted from 1, so cell 3, 3 begins at pixel (3 - 1)
  // * 40 = 80 both ways, the corner that the copy below uses.
  SetCell(State(), window->Loop(), GroundLayer, 3, 3, TerritoryOf(BlueTeam));
  window->Display().DrawFrame();
  const QImage atlas = LoadAtlas().convertToFormat(QImage::Format_RGB32);
  // Both sides of the comparison are brought to RGB32, since images in different formats do not
  // compare equal even when they look the same.
  const auto cell = [&] { return window->Drawing().View().copy(80, 80, CellPixels, CellPixels).convertToFormat(QImage::Format_RGB32); };
  // In the atlas the plain claimed floor is in the second row, in the column of its ground value.
  // The marked one is in the fifth row, in the column three past the team's number.
  const QImage plain = atlas.copy(TerritoryOf(BlueTeam) * CellPixels, CellPixels, CellPixels, CellPixels);
  const QImage marked = atlas.copy((BlueTeam + 3) * CellPixels, 4 * CellPixels, CellPixels, CellPixels);
  ASSERT_EQ(cell(), plain);
  // First on, then off. The value of the cell stays the same throughout, so a drawing step that
  // repaints only changed cells would leave the old picture.
  for (const bool marks : {true, false}) {
    window->Answer = [&](QDialog& dialog) {
      // Starts from the options in force, so that the team marks are the one thing that changes.
      VisualOptions options = window->Visual();
      options.TeamMarks = marks;
      static_cast<VisualOptionsDialog&>(dialog).SetOptions(options);
      return int(QDialog::Accepted);
    };
    window->Item("Options1")->trigger();
    window->Display().DrawFrame();
    EXPECT_EQ(cell(), marks ? marked : plain) << (marks ? "on" : "off");
  }
}

// Full screen hides the score panel and the status line only: the menu bar stays, and
// "Full screen" chosen again from it is one way back, Escape the other.
TEST_F(MainWindowTest, FullScreenAndBack) {
  // 9 by 7 cells of 40 pixels make the 360 by 280 that the zoom factor is worked out from below.
  window->MapFileToChoose = QString::fromStdString(WriteMap(AreaOfSize(9, 7)));
  window->Item("N1")->trigger();
  QApplication::processEvents();  // the window takes the new area's size
  const QSize clientBefore = window->Client()->size();
  const QRect placeBefore = window->geometry();
  QTest::keyClick(window.get(), Qt::Key_Escape);  // windowed: nothing happens
  EXPECT_FALSE(window->IsFullScreen());

  // Both ways back are stored as std::function because the braced list in the loop needs one
  // common type, and each lambda has a type of its own.
  const std::function<void()> leaveByMenu = [this] {
    window->Open("View1");
    window->Item("Fullscreen1")->trigger();
  };
  const std::function<void()> leaveByEscape = [this] { QTest::keyClick(window.get(), Qt::Key_Escape); };
  for (const auto& leave : {leaveByMenu, leaveByEscape}) {
    window->Open("View1");
    window->Item("Fullscreen1")->trigger();
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_FALSE(window->Client()->findChild<QWidget*>("Panel1")->isVisible());
    EXPECT_FALSE(window->findChild<QLabel*>("Label1")->isVisible());
    // The largest factor that fits the screen, clear of the menu bar above and below.
    const QSize screen = window->screen()->geometry().size();
    const int menu = window->menuWidget()->sizeHint().height();
    // Whole factors only. 16 pixels of margin come off each direction, and the height of the menu
    // bar comes off twice. On a screen of 1920 by 1080 with a menu of 22 pixels this is the
    // smaller of 1904 / 360 = 5 and 1020 / 280 = 3, so the factor is 3.
    const int factor = std::min((screen.width() - 16) / 360, (screen.height() - 2 * menu - 16) / 280);
    ASSERT_GE(factor, 2) << "this test needs a screen that takes 2x";
    const QSize view(360 * factor, 280 * factor);
    EXPECT_EQ(window->View()->size(), view);
    // Centred on the whole screen and then moved by the 8 pixel margin. With the factor 3 of that
    // example the view is 1080 by 840 and lies at 420 + 8 = 428 across and 120 + 8 = 128 down.
    EXPECT_EQ(window->View()->pos(),
              QPoint((screen.width() - view.width()) / 2 + 8, (screen.height() - view.height()) / 2 + 8));
    // The view has a new size, so the ground has to be marked for painting again.
    EXPECT_TRUE(State().GroundDirty);

    leave();
    // Lets the pending resize and layout events through before sizes and places are compared with
    // those from before.
    QApplication::processEvents();
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_FALSE(window->Item("Fullscreen1")->isChecked());
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_TRUE(window->Client()->findChild<QWidget*>("Panel1")->isVisible());
    EXPECT_TRUE(window->findChild<QLabel*>("Label1")->isVisible());
    EXPECT_EQ(window->Client()->size(), clientBefore);
    EXPECT_EQ(window->View()->pos(), QPoint(8, 89));
    EXPECT_EQ(window->geometry(), placeBefore);
  }
}

TEST_F(MainWindowTest, ChatOpensCentredOnTheWindowAndStaysWherePutWhileOpen) {
  ChatWindow* chat = window->Chat();
  // Two places, because a chat window that simply kept its first position would pass the first
  // round and fail the second.
  for (const QPoint place : {QPoint(120, 90), QPoint(260, 210)}) {
    window->move(place);
    window->Open("Multiplayer1");
    window->Item("EchooftheDaBoom1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat));
    EXPECT_EQ(chat->frameGeometry().center(), window->frameGeometry().center());

    // Chosen again while open, it only comes forward.
    chat->move(chat->pos() + QPoint(30, 20));
    // Read back and not calculated, since the window system may adjust a position it is asked for.
    const QPoint moved = chat->pos();
    window->Item("EchooftheDaBoom1")->trigger();
    EXPECT_EQ(chat->pos(), moved);
    // The next round has to open the chat anew, as centring happens on opening only.
    chat->close();
  }
}

// The score panel's headings and the dialog's team buttons: each team's colour, as it reads on
// black and on the light button panel.
TEST_F(MainWindowTest, CreatePlayerTeamsWearTheScorePanelColours) {
  // In the order of the team numbers, which start at 1, hence the minus one in each index.
  const char* headings[TeamCount] = {"Red", "Blue", "Yellow", "Green"};
  const auto* dialog = &window->CreatePlayer();
  ASSERT_NE(dialog, nullptr);
  for (int team = 1; team <= TeamCount; ++team) {
    SCOPED_TRACE(headings[team - 1]);
    QLabel* heading = nullptr;
    // Looks inside Panel1 only, so a label elsewhere in the window that happens to show the same
    // word is not taken.
    for (QLabel* label : window->Client()->findChild<QWidget*>("Panel1")->findChildren<QLabel*>())
      if (label->text() == headings[team - 1]) heading = label;
    ASSERT_NE(heading, nullptr);
    // Applies the style and palette now instead of at the label's first showing, so the colour
    // read next is the final one.
    heading->ensurePolished();
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), ToColour(TeamOnDark(team)));
    const auto* button = dialog->findChild<QRadioButton*>(QString("RadioButton%1").arg(team));
    ASSERT_NE(button, nullptr);
    const QColor onLight = ToColour(TeamOnLight(team));
    EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::WindowText), onLight);
    // Qt takes the inactive group when the window does not have the focus. A colour set for the
    // active group alone would change as soon as another window came forward.
    EXPECT_EQ(button->palette().color(QPalette::Inactive, QPalette::WindowText), onLight);
  }
}

// A client beside the window, joined over loopback while the window's receive timer serves it.
struct Guest : test::Machine {
  // Both ends live in this thread. Join only starts the attempt; while the wait runs the event
  // loop, the window's timer answers and the lambda serves the guest's side. The wait ends on a
  // session or on a failure text, so a refusal is reported at once and not after 30 seconds.
  void JoinWindow(uint16_t port, const std::string& name) {
    JoinOptions options;
    options.Address = "127.0.0.1";
    options.Port = port;
    options.PlayerName = name;
    ASSERT_EQ(Loop.Join(options), "");
    (void)QTest::qWaitFor([&] {
      Tick();
      Loop.ReceiveStep();
      return Loop.Current() || !JoinFailure.empty();
    }, 30000);
    ASSERT_NE(Loop.Current(), nullptr) << JoinFailure;
    Link = Loop.Current();
  }
  // Serves the window too, until the condition holds or a generous deadline passes.
  bool Until(const std::function<bool()>& done) {
    // The guest has no timer of its own and receives only when this lambda runs. The window needs
    // no call, because the wait keeps its timers going.
    return QTest::qWaitFor([&] {
      Loop.ReceiveStep();
      return done();
    }, 30000);
  }
};

// Names are typed as people write them, travel as Latin-1 and come back out unchanged: in the
// session dialog, the chat on both sides, the Create player dialog and the status line.
TEST_F(MainWindowTest, AnAccentedNameIsTheSameEverywhere) {
  AreaMap area = test::OpenField();
  // E8 is the accented letter in Latin-1, the encoding of names in maps and messages. The labels
  // and input fields hold Unicode, so each crossing converts.
  area.Name.Assign("Ar\xE8ne");
  window->MapFileToChoose = QString::fromStdString(WriteMap(area));
  window->Item("N1")->trigger();
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), QString::fromUtf8("Bomber area: Ar\u00e8ne"));

  const uint16_t port = FreeLoopbackPort();
  // Leaves the dialog on hosting, which needs only a name and a port that is free.
  window->Answer = [port](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("PlayerName")->setText(QString::fromUtf8("Zo\u00e9"));
    dialog.findChild<QLineEdit*>("HostPort")->setText(QString::number(port));
    return int(QDialog::Accepted);
  };
  window->Open("Multiplayer1");
  window->Item("Runserver1")->trigger();
  ASSERT_NE(window->CurrentSession(), nullptr);
  // The accented letter is the single byte E9 here; in UTF-8 it would be two bytes, and the
  // comparison would fail.
  EXPECT_EQ(window->CurrentSession()->OwnPlayer().Name, "Zo\xE9");

  Guest guest;
  guest.JoinWindow(port, "J\xFCrgen");
  window->Open("Multiplayer1");
  window->Item("EchooftheDaBoom1")->trigger();
  QLineEdit* line = window->Chat()->findChild<QLineEdit*>("Edit1");
  line->insert(QString::fromUtf8("Gr\u00fc\u00dfe"));
  QTest::keyClick(line, Qt::Key_Return);
  ASSERT_TRUE(guest.Until([&] { return guest.Chats.size() == 1; }));
  EXPECT_EQ(guest.Chats[0].Sender.View(), "Zo\xE9");
  // The literal is in two pieces because a hex escape swallows each hex digit that follows it:
  // written together, the final e would become part of the number.
  EXPECT_EQ(guest.Chats[0].Text.View(), "Gr\xFC\xDF" "e");

  MsgChat answer;
  // The message carries its sender's name, so the guest fills in the one its session knows it by.
  answer.Sender.Assign(guest.Link->OwnPlayer().Name);
  answer.Text.Assign("Tsch\xFC\xDF");
  guest.Loop.SendMessage({RecipientKind::All, 0}, answer);
  // Each message takes two lines in the log, the sender and then the text, and the window's own
  // message is listed like the guest's.
  const QString expected = QString::fromUtf8("Zo\u00e9 says:\nGr\u00fc\u00dfe\nJ\u00fcrgen says:\nTsch\u00fc\u00df");
  ASSERT_TRUE(guest.Until([&] { return window->Chat()->LogText() == expected; }))
      << window->Chat()->LogText().toStdString();

  QString offered;
  window->Answer = [&offered](QDialog& dialog) {
    // Reads the proposed name without changing the field, so the player created below gets exactly
    // this proposal, the name given for the session.
    offered = dialog.findChild<QLineEdit*>("Edit1")->text();
    dialog.findChild<QRadioButton*>("RadioButton1")->setChecked(true);
    return int(QDialog::Accepted);
  };
  window->Item("Create1")->trigger();
  EXPECT_EQ(offered, QString::fromUtf8("Zo\u00e9"));
  ASSERT_EQ(State().LocalSlot[1], 1);
  EXPECT_EQ(State().Players[1].Name.View(), "Zo\xE9");
  // The new player reaches the guest by message and has the same slot number on both machines.
  ASSERT_TRUE(guest.Until([&] { return guest.State.Players[1].InUse; }));
  EXPECT_EQ(guest.State.Players[1].Name.View(), "Zo\xE9");
}

TEST_F(MainWindowTest, AnErrorBoxShowsTheSessionNameAsTyped) {
  const uint16_t port = FreeLoopbackPort();
  test::Machine other;
  // Another machine takes the port first, so opening the window's session on it has to fail.
  other.Host(port, "Other");
  window->Answer = [port](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("PlayerName")->setText("Ann");
    dialog.findChild<QLineEdit*>("SessionName")->setText(QString::fromUtf8("Caf\u00e9"));
    dialog.findChild<QLineEdit*>("HostPort")->setText(QString::number(port));
    return int(QDialog::Accepted);
  };
  window->Item("Runserver1")->trigger();
  EXPECT_EQ(window->CurrentSession(), nullptr);
  EXPECT_EQ(window->ErrorBoxes,
            std::vector<QString>{QString::fromUtf8("Session Caf\u00e9 cannot be opened: port %1 is not free").arg(port)});
}

TEST_F(MainWindowTest, FramesShowTheTitleThenTheArea) {
  // Without an area the frame is the title picture of 250 by 160. The open field, 9 by 7 cells of
  // 40 pixels, then gives 360 by 280.
  window->Tick();
  EXPECT_EQ(window->Drawing().View().size(), QSize(250, 160));
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  window->Tick();
  EXPECT_EQ(window->Drawing().View().size(), QSize(360, 280));
  // Drawing the frame uses up the mark, so ground that has not changed is not painted again.
  EXPECT_FALSE(State().GroundDirty);
}

// The keys as a person at the keyboard presses them, into the active window, and the words
// each tick reads from them. The window's own timer ticks only while the test waits for a
// window; between the keys and the test's tick nothing else runs.
class WindowKeysTest : public MainWindowTest {
 protected:
  // Loads an area and then makes the window the active one, because keys count for the game only
  // there. If it never becomes active, the failed ASSERT keeps the test body from running.
  void SetUp() override {
    MainWindowTest::SetUp();
    window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
    window->Item("N1")->trigger();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void Send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
    // sendEvent delivers before it returns and does not run the event loop, so no timer tick can
    // slip in between two keys.
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(window.get(), &event);
  }
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { Send(QEvent::KeyPress, key, modifiers); }
  void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { Send(QEvent::KeyRelease, key, modifiers); }
  // The pair that key repeat can send for a held key, both halves flagged as repeats.
  void Repeat(int key) {
    Send(QEvent::KeyRelease, key, Qt::NoModifier, true);
    Send(QEvent::KeyPress, key, Qt::NoModifier, true);
  }
  // One tick; the key bits it wrote into the local player's word.
  uint16_t TickWord(int localPlayer) {
    // Each call is a tick for both players, so asking for player one and then player two reads two
    // different ticks.
    window->Tick();
    // The mask leaves the key bits; whatever else the word carries does not disturb the
    // comparison.
    return State().Players[State().LocalSlot[localPlayer]].InputWord & InputKeyBits;
  }
  void CreateBoth() {
    CreateLocalPlayer(State(), window->Loop(), 1, "Ann", RedTeam, ClassBomber);
    CreateLocalPlayer(State(), window->Loop(), 2, "Bo", BlueTeam, ClassBomber);
  }
};

TEST_F(WindowKeysTest, ADirectionStaysOnWhileAnyOfItsKeysIsHeld) {
  CreateBoth();
  Press(Qt::Key_K);
  EXPECT_EQ(TickWord(1), InputUp);
  Press(Qt::Key_Up);
  Release(Qt::Key_Up);
  EXPECT_EQ(TickWord(1), InputUp);
  Press(Qt::Key_Up);
  Release(Qt::Key_K);
  EXPECT_EQ(TickWord(1), InputUp);
  for (int i = 0; i < 3; ++i) Repeat(Qt::Key_Up);  // key repeat changes nothing
  EXPECT_EQ(TickWord(1), InputUp);
  Release(Qt::Key_Up);
  EXPECT_EQ(TickWord(1), 0);

  // Player two's keypad keys, with Num Lock on and off, beside its letters.
  Press(Qt::Key_8, Qt::KeypadModifier);
  Press(Qt::Key_S);
  Release(Qt::Key_Up, Qt::KeypadModifier);  // the same keypad key, read without Num Lock
  // Keypad 8 has been let go under its other code, so S alone holds the direction, and its repeats
  // must not end it.
  for (int i = 0; i < 3; ++i) Repeat(Qt::Key_S);
  EXPECT_EQ(TickWord(2), InputUp);
  Release(Qt::Key_S);
  EXPECT_EQ(TickWord(2), 0);
  Press(Qt::Key_Left, Qt::KeypadModifier);
  Press(Qt::Key_Z);
  // Z comes and goes between two ticks while the keypad key for the same direction stays down, so
  // left goes on.
  Release(Qt::Key_Z);
  EXPECT_EQ(TickWord(2), InputLeft);
  // Went down as Left and comes up as 4, the same key with Num Lock changed in between.
  Release(Qt::Key_4, Qt::KeypadModifier);
  EXPECT_EQ(TickWord(2), 0);
  // Up and Left from the keypad carry the codes of player one's arrows, but none of them may reach
  // player one.
  EXPECT_EQ(TickWord(1), 0);
}

TEST_F(WindowKeysTest, ATapBetweenTwoTicksCountsForTheNextTick) {
  CreateBoth();
  Press(Qt::Key_Space);
  Release(Qt::Key_Space);
  Press(Qt::Key_Q);
  Release(Qt::Key_Q);
  // One tick and then both words. TickWord for each player would tick twice: the first tick would
  // use up both taps, and player two would read as 0 in the second.
  window->Tick();
  EXPECT_EQ(State().Players[State().LocalSlot[1]].InputWord & InputKeyBits, InputActionOne);
  EXPECT_EQ(State().Players[State().LocalSlot[2]].InputWord & InputKeyBits, InputActionOne);
  EXPECT_EQ(TickWord(1), 0);
  EXPECT_EQ(TickWord(2), 0);

  // A key held across ticks gives the words it always gave: on from the first tick that
  // sees it held, off from the first tick after its release.
  Press(Qt::Key_L);
  EXPECT_EQ(TickWord(1), InputRight);
  EXPECT_EQ(TickWord(1), InputRight);
  Release(Qt::Key_L);
  EXPECT_EQ(TickWord(1), 0);
  // Released and pressed again between two ticks: still held.
  Press(Qt::Key_L);
  // On from the first tick that sees the key, before the release and new press that follow.
  EXPECT_EQ(TickWord(1), InputRight);
  Release(Qt::Key_L);
  Press(Qt::Key_L);
  EXPECT_EQ(TickWord(1), InputRight);
  Release(Qt::Key_L);
  EXPECT_EQ(TickWord(1), 0);
}

TEST_F(WindowKeysTest, NothingIsHeldOrTappedOnceTheWindowLosesTheInput) {
  CreateBoth();
  // One key held and one tapped, so that losing the focus has both kinds of input to forget.
  Press(Qt::Key_J);
  Press(Qt::Key_Space);
  Release(Qt::Key_Space);
  // A second window of the same program takes the focus from the game's window.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(TickWord(1), 0);
  Press(Qt::Key_X);  // not the active window: its keys are not the game's
  EXPECT_EQ(TickWord(2), 0);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(TickWord(1), 0);  // J went down before: it needs a new press
  Press(Qt::Key_J);
  // The new press counts at once, though no release of the first one was ever seen.
  EXPECT_EQ(TickWord(1), InputDown);
}

// "Keys..." follows "Options..." in "Visual", before the zoom. On "Ok" the keyboard follows at once and keys.cfg keeps
// the keys, with the file's other options, for the next start; bomber.cfg is not touched.
// "Cancel" changes nothing.
TEST_F(WindowKeysTest, OwnKeysApplyOnOkAndComeBackAfterARestart) {
  const QList<QAction*> items = window->Menu("View1")->actions();
  // The three items are counted from the end, so new ones further up the menu do not disturb the
  // check.
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(items[items.size() - 3]->text(), "&Options...");
  EXPECT_EQ(items[items.size() - 2]->text(), "&Keys...");
  EXPECT_EQ(items.last()->text(), "&Zoom");
  { std::ofstream(dir / "keys.cfg", std::ios::binary) << "detonia-keys 1\noption zoom 2\n"; }

  // Player one's bomb on B, by a click on the cell and a key press.
  int answer = QDialog::Rejected;
  // The dialog is shown because a mouse click needs real cell positions. Row 4, column 0 is the
  // first key of the first action. Both runs make the same edit and differ only in the code they
  // return, so the first one shows that Cancel drops a finished change.
  window->Answer = [&answer](QDialog& dialog) {
    dialog.show();
    auto* table = Child<QTableWidget>(dialog, "PlayerOneKeys");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(4, 0)).center());
    QTest::keyClick(table, Qt::Key_B);
    dialog.hide();
    return answer;
  };
  // The dialog took the focus while it was shown, and the window has to be active again before its
  // keys count.
  const auto reactivate = [this] {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
  };
  const auto readFile = [this](const char* name) {
    std::ifstream file(dir / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  };
  CreateBoth();
  window->Item("Keys1")->trigger();
  ASSERT_TRUE(reactivate());
  Press(Qt::Key_B);
  EXPECT_EQ(TickWord(1), 0) << "Cancel took the keys";
  // Byte for byte the text written above, so a cancelled dialog has not even rewritten the file.
  EXPECT_EQ(readFile("keys.cfg"), "detonia-keys 1\noption zoom 2\n");

  answer = QDialog::Accepted;
  window->Item("Keys1")->trigger();
  ASSERT_TRUE(reactivate());
  Press(Qt::Key_B);
  EXPECT_EQ(TickWord(1), InputActionOne);
  Release(Qt::Key_B);
  Press(Qt::Key_Space);
  // Space gave up its place to B and drives nothing any more.
  EXPECT_EQ(TickWord(1), 0);
  Release(Qt::Key_Space);
  const std::string saved = readFile("keys.cfg");
  // B replaced Space in the first column. The second column is empty, so the pad button follows
  // directly.
  EXPECT_NE(saved.find("\none action1 B PadA\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\noption zoom 2\n"), std::string::npos) << saved;
  EXPECT_FALSE(std::filesystem::exists(dir / "bomber.cfg"));

  // A new start in the same folder.
  window->close();
  // One line for each option, all with their defaults; the keys are not part of this file.
  EXPECT_EQ(readFile("bomber.cfg"), "NO\r\nNO\r\nYES\r\nYES\r\n100\r\nNO\r\n");
  // Puts a new window in place of the closed one. The folder is still the same temporary one, so
  // the new window reads the files that the last one left.
  SetUp();  // a new window
  CreateBoth();
  Press(Qt::Key_Space);
  EXPECT_EQ(TickWord(1), 0);
  Press(Qt::Key_B);
  EXPECT_EQ(TickWord(1), InputActionOne);
  Press(Qt::Key_Q);  // player two as before
  EXPECT_EQ(TickWord(2), InputActionOne);
}

// A dead local player is told how to come back, over its own player; another machine's dead
// player is not, and a taken bonus shows its note over its cell.
TEST_F(WindowKeysTest, TheViewTellsTheDeadHowToComeBackAndNotesBonuses) {
  CreateLocalPlayer(State(), window->Loop(), 1, "Ann", RedTeam, ClassBomber);
  const int slot = State().LocalSlot[1];
  ASSERT_NE(slot, 0);
  // Lets the new player arrive: ticks until its frame is one of the living ones, 40 at the most.
  // Otherwise the arrival could still be changing the pictures that are compared below.
  for (int i = 0; i < 40 && State().Players[slot].Frame > LastAliveFrame; ++i) window->Tick();
  // The player is made dead by its frame alone, with no bomb or blast that would show in the
  // pictures.
  State().Players[slot].Frame = DeadFrame;
  window->Tick();
  const QImage prompted = window->Drawing().View().copy();
  // The player keeps its slot and its frame, so the prompt is what should differ between the two
  // pictures.
  State().LocalSlot[1] = 0;  // as if another machine's
  window->Tick();
  const QImage plain = window->Drawing().View().copy();
  const PlayerSlot& player = State().Players[slot];
  // From 40 pixels left of the player, 120 wide and 40 high. A difference elsewhere in the view
  // does not count as the prompt.
  const QRect over(player.X - 40, player.Y, 120, 40);
  EXPECT_NE(prompted.copy(over), plain.copy(over)) << "no prompt over the dead local player";

  window->Display().BonusTaken(5, 5, BonusSpeed);
  window->Tick();
  const QImage noted = window->Drawing().View().copy();
  // Cell 5, 5 is counted from 1, so its corner is at 4 * 40 = 160. The rectangle starts at 140,
  // 140 and is 80 by 60, which takes in the cell and 20 pixels to the left, to the right and above
  // it.
  const QRect cell(4 * 40 - 20, 4 * 40 - 20, 80, 60);
  EXPECT_NE(noted.copy(cell), plain.copy(cell)) << "no note over the cell";
  for (int i = 0; i < RisingNoteFrames; ++i) window->Tick();
  EXPECT_EQ(window->Drawing().View().copy(cell), plain.copy(cell)) << "the note is gone";
}

// A host that only watches has no local player; Tab still shows the names.
TEST_F(WindowKeysTest, TabShowsTheNamesWithoutALocalPlayer) {
  // Created without a local seat, unlike the players of CreateLocalPlayer, so nobody at this
  // window owns it.
  const int slot = CreatePlayer(State(), window->Loop(), "Watched", RedTeam, ClassBomber);
  ASSERT_NE(slot, 0);
  State().Players[slot].Frame = 1;  // standing, so its picture stays the same from tick to tick
  window->Tick();
  const QImage plain = window->Drawing().View().copy();
  Press(Qt::Key_Tab);
  window->Tick();
  const QImage named = window->Drawing().View().copy();
  EXPECT_TRUE(named != plain) << "no names drawn while Tab is held";
  Release(Qt::Key_Tab);
  window->Tick();
  EXPECT_TRUE(window->Drawing().View() == plain) << "names still drawn after Tab is let go";
}

}  // namespace
}  // namespace detonia

namespace detonia {
namespace {

// With every slot taken, "Create" opens no dialog: the status line says why and the item
// stays enabled.
TEST_F(MainWindowTest, CreateWithEverySlotTakenSaysSo) {
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  // Fills the slots one after the other, alternating between teams 1 and 2.
  for (int i = 0; i < PlayerSlotCount; ++i) CreatePlayer(State(), window->Loop(), "P", 1 + i % 2, ClassBomber);
  window->Answer = [](QDialog&) { return int(QDialog::Accepted); };
  window->Item("Create1")->trigger();
  // The refusal has to come before the dialog, not after someone has filled it in.
  EXPECT_TRUE(window->DialogsShown.empty());
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "All eight player slots are taken");
  EXPECT_TRUE(window->Item("Create1")->isEnabled());
}

// Before any map, "Create" opens no dialog with every team greyed out: the status line says
// what to do first.
TEST_F(MainWindowTest, CreateBeforeAnyMapSaysToLoadOne) {
  window->Answer = [](QDialog&) { return int(QDialog::Accepted); };
  window->Item("Create1")->trigger();
  EXPECT_TRUE(window->DialogsShown.empty());
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "Load a map first");
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  // Loading an area also replaces the advice in the status line by the area's name.
  window->Item("N1")->trigger();
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "Bomber area: Test area");
}

// The map loaded last is what `--map last` (the desktop entry) starts with; Arena when it is
// gone or there was none.
TEST_F(MainWindowTest, TheMapPlayedLastIsKeptForTheNextStart) {
  // The maps folder of the source tree, whose arena.dtm is what ResolveLastMap falls back to.
  const std::string shipped = (std::filesystem::path(DETONIA_SOURCE_DIR) / "maps").string();
  EXPECT_EQ(std::filesystem::path(ResolveLastMap(dir.Path().string(), shipped)).filename(), "arena.dtm");
  const std::string map = WriteMap(test::OpenField(), "played.dtm");
  window->MapFileToChoose = QString::fromStdString(map);
  window->Item("N1")->trigger();
  // The remembered path is absolute, so it still leads to the map when the next start is made from
  // another folder.
  EXPECT_EQ(std::filesystem::path(ResolveLastMap(dir.Path().string(), shipped)), std::filesystem::absolute(map));
  // The path is still remembered but leads nowhere now, so the fallback applies again.
  std::filesystem::remove(map);
  EXPECT_EQ(std::filesystem::path(ResolveLastMap(dir.Path().string(), shipped)).filename(), "arena.dtm");
}

// "Pause" (or P) stops a game played alone: its ticks only draw, "Paused" shows over the view;
// the same again goes on. In a session it cannot be chosen, and a session ends it.
TEST_F(MainWindowTest, PauseHoldsAGamePlayedAlone) {
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  const int slot = CreatePlayer(State(), window->Loop(), "Solo", RedTeam, ClassBomber);
  // The bomb serves as a clock: its fuse starts at 10 and burns down with game ticks only.
  PlaceBomb(State(), window->Loop(), 120, 120, static_cast<uint8_t>(slot), 1, 10);
  ASSERT_TRUE(State().Bombs[1].InUse);
  const auto* paused = window->findChild<QLabel*>("Paused1");
  ASSERT_NE(paused, nullptr);
  EXPECT_FALSE(paused->isVisible());

  window->Open("Bomber1");
  ASSERT_TRUE(window->Item("Pause1")->isEnabled());
  window->Item("Pause1")->trigger();
  EXPECT_TRUE(paused->isVisible());
  EXPECT_EQ(paused->text(), "Paused");
  // rect() starts at 0, 0, so the label is placed in the view's own coordinates and covers all of
  // it.
  EXPECT_EQ(paused->geometry(), window->View()->rect());
  // Counts the ticks of the game, which is not the same as the calls to Tick: a paused window
  // still takes the calls and draws.
  const int64_t ticks = window->Loop().Ticks();
  for (int i = 0; i < 40; ++i) window->Tick();
  EXPECT_EQ(window->Loop().Ticks(), ticks) << "no game tick while paused";
  EXPECT_EQ(State().Bombs[1].Fuse, 10) << "the fuse waits";

  // The key switches the same state as the menu item, so the item's check mark has to follow it.
  QTest::keyClick(window.get(), Qt::Key_P);  // P goes on
  EXPECT_FALSE(paused->isVisible());
  EXPECT_FALSE(window->Item("Pause1")->isChecked());
  for (int i = 0; i < 40; ++i) window->Tick();
  EXPECT_GT(window->Loop().Ticks(), ticks);
  // The fuse goes on from where it stood, which shows that the pause held the game and did not
  // start it afresh.
  EXPECT_LT(State().Bombs[1].Fuse, 10);

  QTest::keyClick(window.get(), Qt::Key_P);
  EXPECT_TRUE(window->Item("Pause1")->isChecked());
  // Opens a session in the middle of a pause, which has to end it without anyone choosing the
  // item.
  ASSERT_EQ(window->Loop().Host({"Paused session", "Hosty", FreeLoopbackPort(), ""}), "");
  window->Tick();
  window->Item("Pause1")->setChecked(true);  // as a click would try
  window->Open("Bomber1");
  EXPECT_FALSE(window->Item("Pause1")->isEnabled());
  EXPECT_FALSE(window->Item("Pause1")->isChecked());
  EXPECT_FALSE(window->Loop().Paused());
  EXPECT_FALSE(paused->isVisible());
}

// A client window whose host vanishes says so, keeps its picture and plays alone.
TEST_F(MainWindowTest, AClientWindowThatLosesItsHostPlaysAlone) {
  const uint16_t port = FreeLoopbackPort();
  // A bare machine without a window, held by pointer so that the test can destroy it in the middle
  // of the session.
  auto host = std::make_unique<test::Machine>();
  // The map and a player exist before the session opens, so the joining window has to be sent
  // both.
  ASSERT_TRUE(LoadMapCommand(host->State, host->Loop, WriteMap(test::OpenField())));
  CreatePlayer(host->State, host->Loop, "Hosty", RedTeam, ClassBomber);
  host->Host(port, "Host");
  JoinOptions join;
  join.Address = "127.0.0.1";
  join.Port = port;
  join.PlayerName = "Win";
  ASSERT_EQ(window->Loop().Join(join), "");
  (void)QTest::qWaitFor([&] {
    // The host has no timer, so the wait serves it by hand on each turn. The window's side runs
    // from its own timers in the same event loop.
    host->Loop.ReceiveStep();
    host->Link->Pump();
    return State().Players[1].InUse;
  }, 30000);
  ASSERT_TRUE(State().ClientRole);
  ASSERT_TRUE(State().Players[1].InUse);
  window->Open("Bomber1");
  EXPECT_FALSE(window->Item("N1")->isEnabled());

  host->Link->Close(0);
  // From here on nothing answers the window, and it gets up to 60 seconds to find out.
  host.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !State().ClientRole; }, 60000));
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "The session was lost");
  // The host role without a session is the state of a game played alone, so the menu items checked
  // below come back.
  EXPECT_TRUE(State().HostRole);
  EXPECT_NE(State().Area.Width, 0) << "the last picture stays";
  EXPECT_FALSE(State().Players[1].InUse) << "the host's player went with it";
  EXPECT_EQ(window->CurrentSession(), nullptr);
  window->Open("Bomber1");
  EXPECT_TRUE(window->Item("N1")->isEnabled());
  EXPECT_TRUE(window->Item("Create1")->isEnabled());
  window->Open("Multiplayer1");
  EXPECT_TRUE(window->Item("Runserver1")->isEnabled());
}

}  // namespace
}  // namespace detonia

namespace detonia {
namespace {

constexpr char SessionDialogTitle[] = "Detonia multiplayer settings";
constexpr char ConnectingTitle[] = "Connecting";

// Reports a missing control by name and returns null. ADD_FAILURE does not stop the test, so the
// name is in the output before anything uses the pointer.
template <typename T>
T* Find(const QWidget& dialog, const char* name) {
  T* child = dialog.findChild<T*>(name);
  if (!child) ADD_FAILURE() << "no control " << name;
  return child;
}

// Fills "Join game" as a person would type it.
void TypeJoin(QDialog& dialog, const std::string& address, uint16_t port, const QString& password = {}) {
  // click() sends the clicked signal as a real press does, which setChecked() would not.
  Find<QRadioButton>(dialog, "JoinGame")->click();
  Find<QLineEdit>(dialog, "PlayerName")->setText("Guest");
  Find<QLineEdit>(dialog, "Address")->setText(QString::fromStdString(address));
  Find<QLineEdit>(dialog, "JoinPort")->setText(QString::number(port));
  Find<QLineEdit>(dialog, "JoinPassword")->setText(password);
}

// Ticks go on, whatever dialog is open.
void ExpectTicking(MainWindow& window) {
  // Nothing here calls Tick, so the count can grow only by the window's own timer while the event
  // loop runs.
  const int64_t before = window.Loop().Ticks();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Loop().Ticks() >= before + 3; }, 10000));
}

void StartMultiplayer(TestWindow& window) {
  window.Open("Multiplayer1");
  ASSERT_TRUE(window.Item("Runserver1")->isEnabled());
  // When this returns, the session dialog and, for a join, the connecting dialog have both been
  // answered. The tests can therefore look at the outcome straight away.
  window.Item("Runserver1")->trigger();
}

TEST_F(MainWindowTest, FindSessionsLetsTheGameTick) {
  bool searchingWhenTicked = false;
  QString note;
  window->Answer = [&](QDialog& dialog) {
    TypeJoin(dialog, "127.0.0.1", 1);
    // Nothing answers there, so the search takes its whole wait.
    static_cast<SessionDialog&>(dialog).SetDiscoveryTargets({"127.0.0.1:" + std::to_string(FreeLoopbackPort())});
    // The button is disabled for as long as a search runs, so its state tells whether the search
    // is over.
    auto* find = Find<QPushButton>(dialog, "FindSessions");
    const int64_t before = window->Loop().Ticks();
    find->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Loop().Ticks() > before || find->isEnabled(); }, 10000));
    // The wait above ends on a tick or on the end of the search, whichever comes first. If the
    // search was first, the button is enabled again and this stays false.
    searchingWhenTicked = !find->isEnabled();
    EXPECT_TRUE(QTest::qWaitFor([&] { return find->isEnabled(); }, 10000));
    note = Find<QLabel>(dialog, "SearchNote")->text();
    return int(QDialog::Rejected);
  };
  StartMultiplayer(*window);
  EXPECT_TRUE(searchingWhenTicked);
  EXPECT_EQ(note, "No sessions found.");
}

TEST_F(MainWindowTest, JoiningShowsWhereItConnectsWhileTheGameGoesOn) {
  LoopbackHost host;
  ASSERT_EQ(host.Error(), "");
  host.Pump.stop();  // silent until the window has ticked with the dialog open
  QString text;
  bool startEnabled = true;
  bool connecting = false;
  window->Answer = [&](QDialog& dialog) {
    // The same function answers two dialogs in turn, and the title tells them apart: first the
    // form, then the notice that the window is connecting.
    if (dialog.windowTitle() == SessionDialogTitle) {
      TypeJoin(dialog, "127.0.0.1", host.Port);
      return int(QDialog::Accepted);
    }
    if (auto* label = Find<QLabel>(dialog, "ConnectingText")) text = label->text();
    ExpectTicking(*window);
    connecting = window->Loop().Connecting() != nullptr;
    // Opening the menu brings the item up to date. While one attempt is under way a second session
    // must not be started.
    window->Open("Multiplayer1");
    startEnabled = window->Item("Runserver1")->isEnabled();
    // The host answers only from here on, so the dialog cannot close before the text, the ticks
    // and the menu have been looked at.
    host.Pump.start(2);
    return WaitUntilClosed(dialog);
  };
  StartMultiplayer(*window);
  EXPECT_EQ(window->DialogsShown, (std::vector<QString>{SessionDialogTitle, ConnectingTitle}));
  EXPECT_EQ(text, QString("Connecting to 127.0.0.1:%1...").arg(host.Port));
  EXPECT_TRUE(connecting);
  EXPECT_FALSE(startEnabled);
  ASSERT_NE(window->CurrentSession(), nullptr);
  // The window has changed from host of its own game to client of the other machine.
  EXPECT_TRUE(State().ClientRole);
  EXPECT_FALSE(State().HostRole);
  EXPECT_TRUE(window->ErrorBoxes.empty());
  ExpectTicking(*window);
}

TEST_F(MainWindowTest, CancellingAJoinChangesNothing) {
  const uint16_t silent = FreeLoopbackPort();  // nothing answers there
  window->Answer = [&](QDialog& dialog) {
    if (dialog.windowTitle() == SessionDialogTitle) {
      TypeJoin(dialog, "127.0.0.1", silent);
      return int(QDialog::Accepted);
    }
    ExpectTicking(*window);
    if (auto* cancel = Find<QPushButton>(dialog, "Cancel")) cancel->click();
    // click() handles the cancel before it returns, so the dialog already has its result.
    return dialog.result();
  };
  StartMultiplayer(*window);
  EXPECT_EQ(window->DialogsShown, (std::vector<QString>{SessionDialogTitle, ConnectingTitle}));
  EXPECT_EQ(window->CurrentSession(), nullptr);
  // An attempt left running could still turn the window into a client later, so it has to be gone
  // as well as the session.
  EXPECT_EQ(window->Loop().Connecting(), nullptr);
  EXPECT_TRUE(State().HostRole);
  EXPECT_FALSE(State().ClientRole);
  ExpectTicking(*window);
  EXPECT_TRUE(window->ErrorBoxes.empty());
  window->Open("Multiplayer1");
  EXPECT_TRUE(window->Item("Runserver1")->isEnabled());
}

// A refusal names the session when it was picked from the list, else the address.
TEST_F(MainWindowTest, ARefusedJoinShowsWhy) {
  LoopbackHost host("Friday night", "sesame");
  ASSERT_EQ(host.Error(), "");
  for (const bool picked : {false, true}) {
    SCOPED_TRACE(picked ? "picked from the list" : "address typed");
    window->DialogsShown.clear();
    window->ErrorBoxes.clear();
    window->Answer = [&](QDialog& dialog) {
      if (dialog.windowTitle() != SessionDialogTitle) return WaitUntilClosed(dialog);
      // The password typed is not the host's, so both rounds are refused and differ only in how
      // the session was chosen.
      TypeJoin(dialog, "127.0.0.1", host.Port, "open");
      if (picked) {
        // The search asks the test's own host and nothing else, so exactly one entry is expected
        // in the list.
        static_cast<SessionDialog&>(dialog).SetDiscoveryTargets({host.Target()});
        Find<QPushButton>(dialog, "FindSessions")->click();
        auto* list = Find<QListWidget>(dialog, "FoundSessions");
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() == 1; }, 10000));
        // Picking the entry is what makes the message below use the session's name, although the
        // typed address leads to the same host.
        list->setCurrentRow(0);
      }
      return int(QDialog::Accepted);
    };
    StartMultiplayer(*window);
    EXPECT_EQ(window->DialogsShown, (std::vector<QString>{SessionDialogTitle, ConnectingTitle}));
    const QString where = picked ? "Friday night" : QString("127.0.0.1:%1").arg(host.Port);
    EXPECT_EQ(window->ErrorBoxes, std::vector<QString>{where + " cannot be opened: wrong password"});
    EXPECT_EQ(window->CurrentSession(), nullptr);
    EXPECT_EQ(window->Loop().Connecting(), nullptr);
    EXPECT_TRUE(State().HostRole);
    EXPECT_FALSE(State().ClientRole);
  }
}

// --join at start-up, with the password a --password-file gave. A failed one leaves the user in
// the session dialog, on "Join game" with what was tried, to correct it.
TEST_F(MainWindowTest, JoinAtStartUp) {
  LoopbackHost host("Friday night", "sesame");
  ASSERT_EQ(host.Error(), "");
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "right password" : "wrong password");
    StartOptions options = TestWindow::QuietStart();
    options.JoinAddress = host.Target();
    options.PlayerName = "Guest";
    options.Password = right ? "sesame" : "sesam";
    // A window of its own beside the fixture's, because the join comes from the start options. It
    // is built in the loop, so each round starts afresh.
    TestWindow joining(options);
    struct Seen {
      size_t ErrorBoxes = 0;
      bool Join = false;
      QString Address, Port, Password;
    } seen;
    joining.Answer = [&](QDialog& dialog) {
      if (dialog.windowTitle() != SessionDialogTitle) return WaitUntilClosed(dialog);
      // Copied while the dialog is open, because its controls may be gone when the checks are
      // made.
      seen = {joining.ErrorBoxes.size(), Find<QRadioButton>(dialog, "JoinGame")->isChecked(),
              Find<QLineEdit>(dialog, "Address")->text(), Find<QLineEdit>(dialog, "JoinPort")->text(),
              Find<QLineEdit>(dialog, "JoinPassword")->text()};
      return int(QDialog::Rejected);
    };
    joining.show();
    // With the right password only the connecting dialog appears. With the wrong one the session
    // dialog follows it, which makes two.
    const size_t dialogs = right ? 1 : 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return joining.DialogsShown.size() >= dialogs; }, 30000));
    if (right) {
      // The connecting dialog is noted when it opens, which is before the join is complete, so the
      // role has to be waited for separately.
      EXPECT_TRUE(QTest::qWaitFor([&] { return joining.State().ClientRole; }, 30000));
    }
    // Nothing more opens: the window has gone on ticking well past the last dialog.
    const int64_t ticked = joining.Loop().Ticks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return joining.Loop().Ticks() >= ticked + 10; }, 30000));
    if (right) {
      EXPECT_EQ(joining.DialogsShown, std::vector<QString>{ConnectingTitle});
      EXPECT_NE(joining.CurrentSession(), nullptr);
      EXPECT_TRUE(joining.ErrorBoxes.empty());
      continue;
    }
    EXPECT_EQ(joining.DialogsShown, (std::vector<QString>{ConnectingTitle, SessionDialogTitle}));
    EXPECT_EQ(joining.ErrorBoxes,
              std::vector<QString>{QString("127.0.0.1:%1 cannot be opened: wrong password").arg(host.Port)});
    // The number was taken inside the answer to the session dialog, so 1 means that the error had
    // been shown by then.
    EXPECT_EQ(seen.ErrorBoxes, 1u) << "the error comes first";
    EXPECT_TRUE(seen.Join);
    EXPECT_EQ(seen.Address, "127.0.0.1");
    EXPECT_EQ(seen.Port, QString::number(host.Port));
    EXPECT_EQ(seen.Password, "sesam");
    EXPECT_EQ(joining.CurrentSession(), nullptr);
    EXPECT_TRUE(joining.State().HostRole);
  }
}

// Computer players in the window: two items after every earlier one of the "Bomber" menu.
class ComputerPlayersWindowTest : public MainWindowTest {
 protected:
  const std::string arena = std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm";
  void LoadArena() {
    window->MapFileToChoose = QString::fromStdString(arena);
    window->Item("N1")->trigger();
    // The tests below rely on red and blue having a place in this map and yellow having none, so a
    // changed map fails here and not further on.
    ASSERT_TRUE(TeamInArea(State().Area, RedTeam) && TeamInArea(State().Area, BlueTeam));
    ASSERT_FALSE(TeamInArea(State().Area, YellowTeam));
  }
};

TEST_F(ComputerPlayersWindowTest, ComeAfterEveryEarlierItem) {
  const QList<QAction*> items = window->Menu("Bomber1")->actions();
  // Places are counted from the front, so an item put between the earlier ones shifts the rest and
  // fails here, while anything after the twelfth is free.
  ASSERT_GE(items.size(), 12);  // newer items come after them
  EXPECT_EQ(items[3], window->Item("N1"));
  EXPECT_EQ(items[5]->text(), "E&xit");
  EXPECT_TRUE(items[6]->isSeparator());
  EXPECT_EQ(items[7], window->Item("AddBot1"));
  EXPECT_EQ(items[8], window->Item("RemoveBots1"));
  EXPECT_EQ(items[7]->text(), "&Add computer player...");
  EXPECT_EQ(items[8]->text(), "&Remove computer players");
  EXPECT_EQ(items[9], window->Item("MapEditor1"));
  EXPECT_EQ(items[9]->text(), "&Map editor...");
  EXPECT_EQ(items[10], window->Item("SaveReplay1"));
  EXPECT_EQ(items[11], window->Item("WatchReplay1"));
}

// "Save replay...": nothing before a round was hosted; right after a game over the round it
// ended, which began mid-game, and which plays back to what this window sent in it.
TEST_F(ComputerPlayersWindowTest, SaveReplaySavesTheRoundAGameOverEnded) {
  std::ostringstream live;
  // From now on the loop writes what it sends into this stream, to be held against the trace of
  // the replay.
  window->Loop().TraceSent(&live);
  const std::string file = (dir / "round.dtr").string();
  window->ReplayFileToChoose = QString::fromStdString(file);
  window->Tick();  // the game runs, with no area yet
  window->Open("Bomber1");
  window->Item("SaveReplay1")->trigger();
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), NoReplayText);
  EXPECT_FALSE(std::filesystem::exists(file));

  LoadArena();
  ServerOptions options;
  // One kill is enough to end a game, so that two games are over within the tick limit.
  options.KillsLimit = 1;
  window->Loop().ApplyOptions(options);
  window->Answer = [](QDialog&) { return int(QDialog::Accepted); };  // as proposed
  // Each dialog is accepted with the team it proposes, the smallest one, so the four end up two on
  // each side.
  for (int bot = 0; bot < 4; ++bot) window->Item("AddBot1")->trigger();
  const auto gamesOver = [&] { return test::MessagesInTrace(live.str(), "MsgGameOver"); };
  // Goes on to the second game over. The first round began with the session, the second in the
  // middle of it, and it is the second that has to be saved. The limit keeps a game without kills
  // from running for ever.
  for (int tick = 0; tick < 20000 && gamesOver() < 2; ++tick) window->Tick();
  ASSERT_EQ(gamesOver(), 2u);
  window->Open("Bomber1");
  window->Item("SaveReplay1")->trigger();

  const MatchParse parse = ReadMatchFile(file);
  ASSERT_TRUE(parse.Parsed) << (parse.Errors.empty() ? "" : parse.Errors.front());
  const Match& round = *parse.Parsed;
  // The saved round starts where the first game ended and not at the beginning of the session.
  EXPECT_GT(round.StartTick, 0);
  EXPECT_EQ(round.Ticks, window->Loop().Ticks());
  // Plays the file back without the window and keeps its trace. The two traces are compared within
  // the round's ticks only, because the live one also holds the game before it. Equal text means
  // that each message came again in its tick.
  std::ostringstream replayed;
  EXPECT_TRUE(RunMatch(round, &replayed).Problems.empty());
  EXPECT_TRUE(test::TicksBetween(replayed.str(), round.StartTick, round.Ticks) ==
              test::TicksBetween(live.str(), round.StartTick, round.Ticks));
  // The replay has to reach the message that ended the round and not stop just before it.
  EXPECT_NE(test::TicksBetween(replayed.str(), round.StartTick, round.Ticks).find(" MsgGameOver "), std::string::npos);
}

TEST_F(ComputerPlayersWindowTest, TheDialogProposesTheSmallestTeamAndAFreeName) {
  LoadArena();
  // One red player against two blue ones makes red the smallest team. Its first name is already
  // taken, so the proposal has to be "Red bot 2".
  CreatePlayer(State(), window->Loop(), "Red bot 1", RedTeam, ClassBomber);
  CreatePlayer(State(), window->Loop(), "Bea", BlueTeam, ClassBomber);
  CreatePlayer(State(), window->Loop(), "Bob", BlueTeam, ClassBomber);
  std::vector<QString> names;
  window->Answer = [&](QDialog& dialog) {
    EXPECT_TRUE(Child<QRadioButton>(dialog, "BotTeam1")->isChecked());
    // The map has no place for yellow, so that team cannot be chosen.
    EXPECT_FALSE(Child<QRadioButton>(dialog, "BotTeam3")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "BotBomber")->isChecked());
    EXPECT_EQ(Child<QComboBox>(dialog, "BotLevel")->currentText(), "Normal");
    auto* name = Child<QLineEdit>(dialog, "BotName");
    names.push_back(name->text());
    // As long as the name is the dialog's own proposal it follows the team: to "Blue bot 1" here
    // and back to "Red bot 2" after the next click.
    Child<QRadioButton>(dialog, "BotTeam2")->click();
    names.push_back(name->text());
    Child<QRadioButton>(dialog, "BotTeam1")->click();
    names.push_back(name->text());
    name->setText("Rusty");  // a name of one's own stays whatever the team
    Child<QRadioButton>(dialog, "BotTeam2")->click();
    names.push_back(name->text());
    Child<QRadioButton>(dialog, "BotEngineer")->click();
    Child<QComboBox>(dialog, "BotLevel")->setCurrentText("Hard");
    // Goes through the button and not through a result code, so the dialog's own handling of its
    // Add button is part of the test.
    Child<QPushButton>(dialog, "BotAdd")->click();
    return dialog.result();
  };
  window->Open("Bomber1");
  window->Item("AddBot1")->trigger();
  ASSERT_EQ(window->DialogsShown, std::vector<QString>{"Add computer player"});
  EXPECT_EQ(names, (std::vector<QString>{"Red bot 2", "Blue bot 1", "Red bot 2", "Rusty"}));
  const ComputerPlayer& bot = State().Bots[1];
  ASSERT_TRUE(bot.InUse);
  EXPECT_EQ(bot.Level, BotLevel::Hard);
  // Three players were there before, so the new one gets slot 4, although it is the first entry
  // among the bots.
  ASSERT_EQ(bot.Slot, 4);
  EXPECT_EQ(State().Players[4].Name.Text(), "Rusty");
  EXPECT_EQ(State().Players[4].Team, BlueTeam);
  EXPECT_EQ(State().Players[4].Class, ClassEngineer);
}

TEST_F(ComputerPlayersWindowTest, OneAddedAlonePlaysUntilRemoved) {
  LoadArena();
  window->Answer = [](QDialog&) { return int(QDialog::Accepted); };  // as proposed
  window->Open("Bomber1");
  EXPECT_FALSE(window->Item("RemoveBots1")->isEnabled());
  window->Item("AddBot1")->trigger();
  // A reference and not a copy, so the loop below sees the position change as the ticks move the
  // player.
  const PlayerSlot& bot = State().Players[1];
  ASSERT_TRUE(bot.InUse);
  EXPECT_EQ(bot.Name.Text(), "Red bot 1");
  const uint16_t x = bot.X, y = bot.Y;
  bool moved = false;
  // Stops at the first step taken; 3000 ticks are the limit for a player that never moves.
  for (int tick = 0; tick < 3000 && !moved; ++tick) {
    window->Tick();
    moved = bot.X != x || bot.Y != y;
  }
  EXPECT_TRUE(moved) << "nobody at the keyboard, and still it walks";

  window->Open("Bomber1");
  ASSERT_TRUE(window->Item("RemoveBots1")->isEnabled());
  // Needs no dialog: the command takes the computer players out by itself, and the item is
  // disabled again once none is left.
  window->Item("RemoveBots1")->trigger();
  window->Tick();
  EXPECT_FALSE(State().Players[1].InUse);
  window->Open("Bomber1");
  EXPECT_FALSE(window->Item("RemoveBots1")->isEnabled());
}

TEST_F(ComputerPlayersWindowTest, NoneOnAClientAndNoDialogWhenNoneCanPlay) {
  window->Open("Bomber1");
  window->Item("AddBot1")->trigger();  // no area: no team to play for
  EXPECT_TRUE(window->DialogsShown.empty());
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), NoTeamText);

  LoadArena();
  // Blue has nobody and could take a player, but a team with room is no help when the slots are
  // used up.
  for (int i = 0; i < PlayerSlotCount; ++i) CreatePlayer(State(), window->Loop(), "P", RedTeam, ClassBomber);
  window->Item("AddBot1")->trigger();
  EXPECT_TRUE(window->DialogsShown.empty());
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), AllSlotsTakenText);

  // With the role switched by hand to client, both items have to be off, whatever the slots and
  // teams would allow.
  State().HostRole = false;
  State().ClientRole = true;
  window->Open("Bomber1");
  EXPECT_FALSE(window->Item("AddBot1")->isEnabled());
  EXPECT_FALSE(window->Item("RemoveBots1")->isEnabled());
}

}  // namespace
}  // namespace detonia
