#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "game/area_map.h"
#include "game/round.h"
#include "game/tick.h"
#include "test_support.h"
#include "ui/create_player_dialog.h"
#include "ui/loopback_host.h"
#include "ui/session_dialog.h"
#include "ui/game_over_dialog.h"
#include "ui/main_window.h"
#include "ui/visual_options_dialog.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace detonia {
namespace {

// The window with its dialogs answered by the test instead of a person.
class TestWindow : public MainWindow {
 public:
  explicit TestWindow(StartOptions options = QuietStart()) : MainWindow(std::move(options)) {}
  static StartOptions QuietStart() {
    StartOptions options;
    options.Seed = 1;
    options.Sound = false;
    options.Joystick = false;
    return options;
  }
  std::function<int(QDialog&)> Answer = [](QDialog&) { return int(QDialog::Rejected); };
  std::vector<QString> DialogsShown;
  QString MapFileToChoose;
  std::vector<QString> ErrorBoxes;

  QAction* Item(const char* name) { return findChild<QAction*>(name); }
  QMenu* Menu(const char* name) { return findChild<QMenu*>(name); }
  void Open(const char* menu) { emit Menu(menu)->aboutToShow(); }

 protected:
  int RunDialog(QDialog& dialog) override {
    DialogsShown.push_back(dialog.windowTitle());
    return Answer(dialog);
  }
  QString ChooseMapFile() override { return MapFileToChoose; }
  void ShowErrorBox(const QString& text) override { ErrorBoxes.push_back(text); }
};

class MainWindowTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  QString previous = QDir::currentPath();
  std::unique_ptr<TestWindow> window;

  void SetUp() override {
    QDir::setCurrent(QString::fromStdString(dir.Path().string()));
    window = std::make_unique<TestWindow>();
    window->show();
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(previous);
  }
  std::string WriteMap(const AreaMap& area, const std::string& name = "area.dtm") {
    const auto file = dir / name;
    test::WriteBytes(file, &area, sizeof area);
    return file.string();
  }
  GameState& State() { return window->State(); }
};

AreaMap AreaOfSize(int width, int height) {
  AreaMap area = test::OpenField();
  area.Width = static_cast<uint8_t>(width);
  area.Height = static_cast<uint8_t>(height);
  return area;
}

TEST_F(MainWindowTest, ClientAreaFitsTheView) {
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
  EXPECT_FALSE(window->Item("Fullscreen1")->isEnabled());
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  window->Open("View1");
  EXPECT_TRUE(window->Item("Fullscreen1")->isEnabled());

  window->Answer = [](QDialog& dialog) {
    auto& create = static_cast<CreatePlayerDialog&>(dialog);
    create.findChild<QLineEdit*>("Edit1")->setText("Ann");
    create.findChild<QRadioButton*>("RadioButton2")->setChecked(true);
    return int(QDialog::Accepted);
  };
  window->Item("Create1")->trigger();
  window->Open("Bomber1");
  EXPECT_FALSE(window->Item("Create1")->isEnabled());
  EXPECT_TRUE(window->Item("Destroy1")->isEnabled());
  EXPECT_TRUE(window->Item("Create2")->isEnabled());
  EXPECT_FALSE(window->Item("Destroy2")->isEnabled());
  EXPECT_TRUE(window->Item("N1")->isEnabled());
  ASSERT_EQ(State().LocalSlot[1], 1);
  EXPECT_EQ(State().Players[1].Team, BlueTeam);
  EXPECT_EQ(State().Players[1].Name.Text(), "Ann");

  window->Item("Destroy1")->trigger();
  window->Open("Bomber1");
  EXPECT_TRUE(window->Item("Create1")->isEnabled());
  EXPECT_FALSE(window->Item("Destroy1")->isEnabled());

  State().HostRole = false;
  State().ClientRole = true;
  window->Open("Bomber1");
  window->Open("Multiplayer1");
  EXPECT_FALSE(window->Item("N1")->isEnabled());
  EXPECT_FALSE(window->Item("Server1")->isEnabled());
  EXPECT_TRUE(window->Item("EchooftheDaBoom1")->isEnabled());
}

TEST_F(MainWindowTest, CancelledDialogsChangeNothing) {
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  window->Item("Create1")->trigger();
  EXPECT_FALSE(State().Players[1].InUse);
  EXPECT_TRUE(window->Item("Create1")->isEnabled());
  window->MapFileToChoose.clear();
  CreateLocalPlayer(State(), *window, 2, "Bo", RedTeam, ClassBomber);
  window->Item("N1")->trigger();  // the file dialog cancelled
  EXPECT_TRUE(State().Players[1].InUse);
}

TEST_F(MainWindowTest, AMapThatCannotBeReadShowsItsErrorAfterTheCommand) {
  window->MapFileToChoose = QString::fromStdString((dir / "missing.dtm").string());
  window->Item("N1")->trigger();
  QTest::qWait(10);
  ASSERT_EQ(window->ErrorBoxes.size(), 1u);
  EXPECT_TRUE(window->ErrorBoxes[0].contains("missing.dtm"));
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "No area loaded");
}

TEST_F(MainWindowTest, GameOverOpensAfterTheTickAndTicksGoOn) {
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  CreateLocalPlayer(State(), *window, 1, "Ann", RedTeam, ClassBomber);
  State().Scores[RedTeam].Kills = 10;
  State().RoundOver = true;
  int ticksWhileOpen = -1;
  window->Answer = [&](QDialog& dialog) {
    const int before = State().BombTicks + State().GrowthTicks * 1000;
    QTest::qWait(100);  // the dialog is open; the tick timer keeps running
    ticksWhileOpen = State().BombTicks + State().GrowthTicks * 1000 - before;
    EXPECT_FALSE(dialog.findChild<QLabel*>("Label1")->text().isEmpty());
    return int(QDialog::Accepted);
  };
  window->Tick();
  EXPECT_TRUE(window->DialogsShown.empty());  // not from inside the tick
  QTest::qWait(20);
  ASSERT_EQ(window->DialogsShown.size(), 1u);
  EXPECT_EQ(window->DialogsShown[0], "Game over");
  EXPECT_NE(ticksWhileOpen, 0);
}

TEST_F(MainWindowTest, VisualOptionsApplyOnOkAndReachTheFileAtClose) {
  window->Answer = [](QDialog& dialog) {
    VisualOptions chosen{true, true, false};
    static_cast<VisualOptionsDialog&>(dialog).SetOptions(chosen);
    return int(QDialog::Accepted);
  };
  window->Menu("View1")->actions().last()->trigger();
  EXPECT_TRUE(State().ShowProfessions);
  EXPECT_FALSE(State().PlaySounds);
  window->close();
  std::ifstream file(dir / "bomber.cfg", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "YES\r\nYES\r\nNO\r\n");
}

TEST_F(MainWindowTest, FullScreenAndBack) {
  window->MapFileToChoose = QString::fromStdString(WriteMap(AreaOfSize(9, 7)));
  window->Item("N1")->trigger();
  const QSize clientBefore = window->Client()->size();
  QTest::keyClick(window.get(), Qt::Key_Escape);  // windowed: nothing happens
  EXPECT_FALSE(window->IsFullScreen());

  window->Open("View1");
  window->Item("Fullscreen1")->trigger();
  EXPECT_TRUE(window->IsFullScreen());
  EXPECT_FALSE(window->menuBar()->isVisible());
  const QSize screen = window->screen()->geometry().size();
  EXPECT_EQ(window->View()->pos(), QPoint((screen.width() - 360) / 2 + 8, (screen.height() - 280) / 2 + 8));
  EXPECT_TRUE(State().GroundDirty);

  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_TRUE(window->menuBar()->isVisible());
  EXPECT_EQ(window->Client()->size(), clientBefore);
  EXPECT_EQ(window->View()->pos(), QPoint(8, 89));
}

TEST_F(MainWindowTest, FramesShowTheTitleThenTheArea) {
  window->Tick();
  EXPECT_EQ(window->Drawing().View().size(), QSize(250, 160));
  window->MapFileToChoose = QString::fromStdString(WriteMap(test::OpenField()));
  window->Item("N1")->trigger();
  window->Tick();
  EXPECT_EQ(window->Drawing().View().size(), QSize(360, 280));
  EXPECT_FALSE(State().GroundDirty);
}

}  // namespace
}  // namespace detonia

namespace detonia {
namespace {

constexpr char SessionDialogTitle[] = "Detonia multiplayer settings";
constexpr char ConnectingTitle[] = "Connecting";

template <typename T>
T* Find(const QWidget& dialog, const char* name) {
  T* child = dialog.findChild<T*>(name);
  if (!child) ADD_FAILURE() << "no control " << name;
  return child;
}

// Fills "Join game" as a person would type it.
void TypeJoin(QDialog& dialog, const std::string& address, uint16_t port, const QString& password = {}) {
  Find<QRadioButton>(dialog, "JoinGame")->click();
  Find<QLineEdit>(dialog, "PlayerName")->setText("Guest");
  Find<QLineEdit>(dialog, "Address")->setText(QString::fromStdString(address));
  Find<QLineEdit>(dialog, "JoinPort")->setText(QString::number(port));
  Find<QLineEdit>(dialog, "JoinPassword")->setText(password);
}

// Ticks go on, whatever dialog is open.
void ExpectTicking(MainWindow& window) {
  const int64_t before = window.Loop().Ticks();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Loop().Ticks() >= before + 3; }, 10000));
}

void StartMultiplayer(TestWindow& window) {
  window.Open("Multiplayer1");
  ASSERT_TRUE(window.Item("Runserver1")->isEnabled());
  window.Item("Runserver1")->trigger();
}

TEST_F(MainWindowTest, FindSessionsLetsTheGameTick) {
  bool searchingWhenTicked = false;
  QString note;
  window->Answer = [&](QDialog& dialog) {
    TypeJoin(dialog, "127.0.0.1", 1);
    // Nothing answers there, so the search takes its whole wait.
    static_cast<SessionDialog&>(dialog).SetDiscoveryTargets({"127.0.0.1:" + std::to_string(FreeLoopbackPort())});
    auto* find = Find<QPushButton>(dialog, "FindSessions");
    const int64_t before = window->Loop().Ticks();
    find->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Loop().Ticks() > before || find->isEnabled(); }, 10000));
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
    if (dialog.windowTitle() == SessionDialogTitle) {
      TypeJoin(dialog, "127.0.0.1", host.Port);
      return int(QDialog::Accepted);
    }
    if (auto* label = Find<QLabel>(dialog, "ConnectingText")) text = label->text();
    ExpectTicking(*window);
    connecting = window->Loop().Connecting() != nullptr;
    window->Open("Multiplayer1");
    startEnabled = window->Item("Runserver1")->isEnabled();
    host.Pump.start(2);
    return WaitUntilClosed(dialog);
  };
  StartMultiplayer(*window);
  EXPECT_EQ(window->DialogsShown, (std::vector<QString>{SessionDialogTitle, ConnectingTitle}));
  EXPECT_EQ(text, QString("Connecting to 127.0.0.1:%1...").arg(host.Port));
  EXPECT_TRUE(connecting);
  EXPECT_FALSE(startEnabled);
  ASSERT_NE(window->CurrentSession(), nullptr);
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
    return dialog.result();
  };
  StartMultiplayer(*window);
  EXPECT_EQ(window->DialogsShown, (std::vector<QString>{SessionDialogTitle, ConnectingTitle}));
  EXPECT_EQ(window->CurrentSession(), nullptr);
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
      TypeJoin(dialog, "127.0.0.1", host.Port, "open");
      if (picked) {
        static_cast<SessionDialog&>(dialog).SetDiscoveryTargets({host.Target()});
        Find<QPushButton>(dialog, "FindSessions")->click();
        auto* list = Find<QListWidget>(dialog, "FoundSessions");
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() == 1; }, 10000));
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
    TestWindow joining(options);
    struct Seen {
      size_t ErrorBoxes = 0;
      bool Join = false;
      QString Address, Port, Password;
    } seen;
    joining.Answer = [&](QDialog& dialog) {
      if (dialog.windowTitle() != SessionDialogTitle) return WaitUntilClosed(dialog);
      seen = {joining.ErrorBoxes.size(), Find<QRadioButton>(dialog, "JoinGame")->isChecked(),
              Find<QLineEdit>(dialog, "Address")->text(), Find<QLineEdit>(dialog, "JoinPort")->text(),
              Find<QLineEdit>(dialog, "JoinPassword")->text()};
      return int(QDialog::Rejected);
    };
    joining.show();
    const size_t dialogs = right ? 1 : 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return joining.DialogsShown.size() >= dialogs; }, 20000));
    QTest::qWait(50);  // nothing more opens
    if (right) {
      EXPECT_EQ(joining.DialogsShown, std::vector<QString>{ConnectingTitle});
      EXPECT_TRUE(QTest::qWaitFor([&] { return joining.State().ClientRole; }, 10000));
      EXPECT_NE(joining.CurrentSession(), nullptr);
      EXPECT_TRUE(joining.ErrorBoxes.empty());
      continue;
    }
    EXPECT_EQ(joining.DialogsShown, (std::vector<QString>{ConnectingTitle, SessionDialogTitle}));
    EXPECT_EQ(joining.ErrorBoxes,
              std::vector<QString>{QString("127.0.0.1:%1 cannot be opened: wrong password").arg(host.Port)});
    EXPECT_EQ(seen.ErrorBoxes, 1u) << "the error comes first";
    EXPECT_TRUE(seen.Join);
    EXPECT_EQ(seen.Address, "127.0.0.1");
    EXPECT_EQ(seen.Port, QString::number(host.Port));
    EXPECT_EQ(seen.Password, "sesam");
    EXPECT_EQ(joining.CurrentSession(), nullptr);
    EXPECT_TRUE(joining.State().HostRole);
  }
}

}  // namespace
}  // namespace detonia
