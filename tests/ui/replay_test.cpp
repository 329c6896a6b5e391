// Watching recorded matches in the window: the speeds, pause and steps, seeking, the end, and
// the live game beside it, which goes on unseen and hears nothing of the replay.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "game/computer_players.h"
#include "game/players.h"
#include "game/round.h"
#include "record/match.h"
#include "net_support.h"
#include "test_support.h"
#include "trace_support.h"
#include "ui/main_window.h"
#include "ui/view/qt_draw_target.h"
#include "ui/replay/replay_bar.h"
#include "ui/replay/replay_file.h"
#include "ui/replay/replay_player.h"
#include "ui/ui_test_support.h"

// Lets a failed comparison show a QString as readable text. It must stay in the global namespace,
// QString's own, because googletest finds it by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace detonia {
namespace {

const std::string CtfMatch = std::string(DETONIA_SOURCE_DIR) + "/tests/matches/ctf.match";
// The length of ctf.match. Expected end ticks and window tick counts below are worked out from it.
constexpr int CtfTicks = 340;

// A real main window whose dialogs are answered by the test. The choosers return preset fields,
// and message boxes and dialogs are recorded instead of opened, so nothing modal can block a test.
class ReplayWindow : public MainWindow {
 public:
  ReplayWindow() : MainWindow(QuietStart()) {}
  // Static because it is called before the base class is built. The fixed seed makes runs repeat,
  // and without sound and joystick they do not depend on the machine's devices.
  static StartOptions QuietStart() {
    StartOptions options;
    options.Seed = 1;
    options.Sound = false;
    options.Joystick = false;
    return options;
  }
  QString MapFileToChoose;
  QString ReplayToWatch;
  QString ReplayToSave;
  std::vector<QString> ErrorBoxes;
  std::vector<QString> DialogsShown;

  QAction* Item(const char* name) { return findChild<QAction*>(name); }
  // The menu's items are brought up to date when it is about to show, so call this before checking
  // isEnabled or triggering an item: a disabled QAction ignores trigger.
  void Open(const char* menu) { emit findChild<QMenu*>(menu)->aboutToShow(); }

 protected:
  int RunDialog(QDialog& dialog) override {
    DialogsShown.push_back(dialog.windowTitle());
    return QDialog::Accepted;
  }
  QString ChooseMapFile() override { return MapFileToChoose; }
  QString ChooseReplayFile() override { return ReplayToSave; }
  QString ChooseReplayToWatch() override { return ReplayToWatch; }
  void ShowErrorBox(const QString& text) override { ErrorBoxes.push_back(text); }
};

// The state a match reaches played straight through to a tick, without a window.
std::string StraightReport(const Match& match, int64_t tick) {
  MatchRun run(match, nullptr);
  while (run.Tick() < tick) run.StepTick();
  // Compared as text, so a failure shows which part of the state differs.
  return FormatStateReport(run.Outcome());
}

// The whole picture of a state, drawn afresh.
QImage ReferencePicture(const GameState& shown, bool names) {
  // A copy, because GroundDirty is set below and the state under test must stay as it is.
  GameState state = shown;
  QtDrawTarget target;
  target.Initialize(LoadAtlas(), LoadTitlePicture());
  target.Fit(state.Area.Width * CellPixels, state.Area.Height * CellPixels);
  // The new target has no ground picture yet, so the whole ground has to be drawn and not just
  // what changed.
  state.GroundDirty = true;
  DrawFrame(state, target, names);
  return target.View();
}

class ReplayTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  QString previous = QDir::currentPath();
  std::unique_ptr<ReplayWindow> window;
  Match ctf = *ReadMatchFile(CtfMatch).Parsed;

  // The current folder is changed before the window exists, so relative file names used from its
  // start on stay inside the temporary folder.
  void SetUp() override {
    QDir::setCurrent(QString::fromStdString(dir.Path().string()));
    window = std::make_unique<ReplayWindow>();
    window->show();
  }
  // The window goes first, while its folder is still current. Then the old folder is restored
  // before dir is deleted, as some systems do not remove a current folder.
  void TearDown() override {
    window.reset();
    QDir::setCurrent(previous);
  }
  GameState& Live() { return window->State(); }
  // A small live area, unlike the match's.
  void LoadLiveMap() {
    const auto file = dir / "live.dtm";
    const AreaMap area = test::OpenField();
    // The map file is the bytes of the AreaMap struct itself, which is why a shortened copy can
    // serve as a bad map further down.
    test::WriteBytes(file, &area, sizeof area);
    window->MapFileToChoose = QString::fromStdString(file.string());
    window->Item("N1")->trigger();
  }
  // Goes through the menu item as a user would. Afterwards Replay() is set, or it is null and the
  // reason is in ErrorBoxes, so tests check it before they call Player().
  void Watch(const std::string& file) {
    window->ReplayToWatch = QString::fromStdString(file);
    window->Open("Bomber1");
    window->Item("WatchReplay1")->trigger();
  }
  ReplayPlayer& Player() { return window->Replay()->Player(); }
  // sendEvent delivers at once, so the key has taken effect when this returns. A seek it starts is
  // merely begun by then; wait for it with SeekLands.
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &release);
  }
  std::string StatusLine() { return window->findChild<QLabel*>("Label1")->text().toStdString(); }
  QString ScoreLabel(int number) { return window->findChild<QLabel*>(QString("Label%1").arg(number))->text(); }
  // Three labels a team, numbered from Label9 on.
  std::vector<std::string> ScorePanel() {
    std::vector<std::string> labels;
    for (int number = 9; number < 9 + 3 * TeamCount; ++number) labels.push_back(ScoreLabel(number).toStdString());
    return labels;
  }
  // Waiting runs the event loop, which is what moves the seek on. A replay that has closed counts
  // as landed too, as there is no player left to ask; false means the minute ran out.
  bool SeekLands() {
    return QTest::qWaitFor([&] { return !window->Replay() || !Player().Seeking(); }, 60000);
  }
};

// After "Save replay...", before the items that came later ("Pause").
TEST_F(ReplayTest, WatchReplayFollowsSaveReplayInTheBomberMenu) {
  const QList<QAction*> items = window->findChild<QMenu*>("Bomber1")->actions();
  const qsizetype watch = items.indexOf(window->Item("WatchReplay1"));
  // indexOf gives -1 for a missing item, and 0 would leave no item before it to look at.
  ASSERT_GT(watch, 0);
  EXPECT_EQ(items[watch - 1], window->Item("SaveReplay1"));
  EXPECT_EQ(items[watch]->text(), "&Watch replay...");
  EXPECT_EQ(items.back(), window->Item("Pause1"));
}

// Opens them without a window, so a damaged file shows up here by itself, with its error text.
TEST(ReplayFile, TheMatchesThatComeWithTheGameOpen) {
  for (const char* file : {"/maps/demo.match", "/tests/matches/ctf.match"}) {
    const ReplayFile opened = OpenReplayFile(std::string(DETONIA_SOURCE_DIR) + file);
    EXPECT_TRUE(opened.Loaded) << file << ": " << opened.Error;
  }
}

TEST_F(ReplayTest, EachSpeedPlaysThatManyTicksAWindowTick) {
  Watch(CtfMatch);
  ASSERT_NE(window->Replay(), nullptr) << (window->ErrorBoxes.empty() ? "" : window->ErrorBoxes[0].toStdString());
  EXPECT_EQ(Player().Tick(), 0);
  window->Tick();
  EXPECT_EQ(Player().Tick(), 1);  // 1x to begin with
  // Each speed differs from the one before it, 1x included, so a key that did nothing would be
  // noticed. The ticks go 1, 7, 31, 34, 46.
  for (int speed : {2, 8, 1, 4}) {
    SCOPED_TRACE(speed);
    // Qt's digit key codes follow one another, so Key_0 + 8 is Key_8.
    Key(Qt::Key_0 + speed);
    EXPECT_TRUE(window->Replay()->findChild<QToolButton*>(QString("ReplaySpeed%1").arg(speed))->isChecked());
    const int64_t before = Player().Tick();
    for (int i = 0; i < 3; ++i) window->Tick();
    EXPECT_EQ(Player().Tick(), before + 3 * speed);
  }
  // The buttons do the same as the keys.
  window->Replay()->findChild<QToolButton*>("ReplaySpeed2")->click();
  const int64_t before = Player().Tick();
  window->Tick();
  EXPECT_EQ(Player().Tick(), before + 2);
  // The speed must not change what is played: the state equals that of a run made one tick at a
  // time.
  EXPECT_EQ(FormatStateReport(Player().Outcome()), StraightReport(ctf, before + 2));
  const QString shown = window->Replay()->findChild<QLabel*>("ReplayPosition")->text();
  EXPECT_TRUE(shown.startsWith(QString("%1 / 340").arg(before + 2))) << shown.toStdString();
}

TEST_F(ReplayTest, PauseHoldsTheTickAndEachStepPlaysOne) {
  Watch(CtfMatch);
  ASSERT_NE(window->Replay(), nullptr);
  Key(Qt::Key_8);
  window->Tick();
  Key(Qt::Key_Space);
  EXPECT_TRUE(Player().Paused());
  // The last argument marks the press as an auto-repeat. Were it taken as a new press, the pause
  // would be switched off again.
  QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(window.get(), &held);  // a held Space stays one press
  EXPECT_TRUE(Player().Paused());
  for (int i = 0; i < 3; ++i) window->Tick();
  // One window tick at 8x gave 8; the three while paused added nothing. Five steps then make 13.
  EXPECT_EQ(Player().Tick(), 8);
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Right);
  EXPECT_EQ(Player().Tick(), 13);
  EXPECT_TRUE(Player().Paused());
  window->Tick();
  EXPECT_EQ(Player().Tick(), 13);
  auto* step = window->Replay()->findChild<QToolButton*>("ReplayStep");
  step->click();
  EXPECT_EQ(Player().Tick(), 14);
  EXPECT_EQ(FormatStateReport(Player().Outcome()), StraightReport(ctf, 14));
  auto* pause = window->Replay()->findChild<QToolButton*>("ReplayPause");
  EXPECT_EQ(pause->text(), "Play");
  pause->click();
  EXPECT_FALSE(Player().Paused());
  window->Tick();
  // 14 after the button's step, plus one window tick of 8: pausing and stepping left the speed
  // alone.
  EXPECT_EQ(Player().Tick(), 22);  // still at 8x
}

// Forward from where it is, back from the start: either way the very state a straight run
// reaches, drawn as a whole frame would draw it, names and all.
TEST_F(ReplayTest, SeekingLandsOnTheStateOfAStraightRun) {
  LoadLiveMap();  // with a live player who moves meanwhile, unseen
  CreateLocalPlayer(Live(), window->Loop(), 1, "Ann", RedTeam, ClassBomber);
  PlayerSlot& ann = Live().Players[Live().LocalSlot[1]];
  Watch(CtfMatch);
  ASSERT_NE(window->Replay(), nullptr);
  Key(Qt::Key_Space);
  auto* slider = window->Replay()->findChild<QSlider*>("ReplaySlider");
  EXPECT_EQ(slider->maximum(), CtfTicks);
  // Goes forward, back, to the very end, to the very start and into the middle, so both kinds of
  // seek and both limits are covered.
  for (int target : {250, 100, CtfTicks, 0, 175}) {
    SCOPED_TRACE(target);
    // Moves Ann one cell on, wrapping after five, so the live state differs for each target. If
    // the live game were drawn into the view, the picture comparison below would show it.
    ann.X = (ann.X + CellPixels) % (5 * CellPixels);
    slider->setValue(target);
    EXPECT_TRUE(Player().Seeking());  // in slices from the event loop, not inside the handler
    ASSERT_TRUE(SeekLands());
    EXPECT_EQ(Player().Tick(), target);
    EXPECT_EQ(slider->value(), target);
    EXPECT_EQ(FormatStateReport(Player().Outcome()), StraightReport(ctf, target));
    // The reference is drawn from nothing, so remains of the frames before the seek would make the
    // pictures differ.
    EXPECT_EQ(window->Drawing().View(), ReferencePicture(Player().Outcome().State, true));
  }
  // A single step back is a seek too, unlike a step forward, so it has to be waited for.
  Key(Qt::Key_Left);
  ASSERT_TRUE(SeekLands());
  EXPECT_EQ(Player().Tick(), 174);
  EXPECT_EQ(FormatStateReport(Player().Outcome()), StraightReport(ctf, 174));
  Key(Qt::Key_Home);
  ASSERT_TRUE(SeekLands());
  EXPECT_EQ(Player().Tick(), 0);
}

// A round saved with "Save replay..." begins after the tick its state was saved at: it is
// watched from there, and seeking stays within it.
TEST_F(ReplayTest, ASavedRoundIsWatchedFromItsFirstTick) {
  // Collects what the loop sends, so that finished rounds can be counted by their MsgGameOver.
  std::ostringstream live;
  window->Loop().TraceSent(&live);
  LoadLiveMap();
  ServerOptions options;
  // With one kill enough to win, the computer players end two rounds within the tick limit below.
  options.KillsLimit = 1;
  window->Loop().ApplyOptions(options);
  window->Open("Bomber1");
  for (int bot = 0; bot < 4; ++bot) window->Item("AddBot1")->trigger();
  ASSERT_TRUE(HasComputerPlayers(Live()));
  // The round a second game over ends began with the first: mid-game.
  const auto gamesOver = [&] { return test::MessagesInTrace(live.str(), "MsgGameOver"); };
  for (int tick = 0; tick < 20000 && gamesOver() < 2; ++tick) window->Tick();
  ASSERT_EQ(gamesOver(), 2u);
  const std::string file = (dir / "round.dtr").string();
  window->ReplayToSave = QString::fromStdString(file);
  window->Open("Bomber1");
  window->Item("SaveReplay1")->trigger();
  const MatchParse parse = ReadMatchFile(file);
  ASSERT_TRUE(parse.Parsed) << (parse.Errors.empty() ? "not saved" : parse.Errors.front());
  const Match& round = *parse.Parsed;
  // Without this the test could pass on a round that starts at 0 and prove nothing about the
  // offset.
  ASSERT_GT(round.StartTick, 0);

  Watch(file);
  ASSERT_NE(window->Replay(), nullptr) << (window->ErrorBoxes.empty() ? "" : window->ErrorBoxes.back().toStdString());
  Key(Qt::Key_Space);
  EXPECT_EQ(Player().FirstTick(), round.StartTick);
  auto* slider = window->Replay()->findChild<QSlider*>("ReplaySlider");
  EXPECT_EQ(slider->minimum(), round.StartTick);
  // First the last tick, forward, then the first one after the start, which lies behind and needs
  // a restart from the saved state.
  for (int64_t target : {round.Ticks, round.StartTick + 1}) {
    slider->setValue(static_cast<int>(target));
    ASSERT_TRUE(SeekLands());
    EXPECT_EQ(Player().Tick(), target);
    EXPECT_EQ(FormatStateReport(Player().Outcome()), StraightReport(round, target));
  }
  Key(Qt::Key_Home);
  ASSERT_TRUE(SeekLands());
  // Home leads to the round's own first tick, not to 0.
  EXPECT_EQ(Player().Tick(), round.StartTick);
}

TEST_F(ReplayTest, ALongSeekShowsItsProgress) {
  // Two computer players over 15000 ticks make a seek too long for one slice. The map is named by
  // its full path because the match file lies in the temporary folder.
  std::ofstream(dir / "long.match") << "detonia-match 1\nseed 3\nmap " << DETONIA_SOURCE_DIR
                                    << "/maps/arena.dtm\nticks 15000\nat 1 bot \"Red\" 1 1 normal\n"
                                       "at 1 bot \"Blue\" 2 1 normal\n";
  Watch((dir / "long.match").string());
  ASSERT_NE(window->Replay(), nullptr);
  // Paused, so that the replay is still there to show its position once the seek has landed on the
  // last tick.
  Key(Qt::Key_Space);
  auto* position = window->Replay()->findChild<QLabel*>("ReplayPosition");
  window->Replay()->SeekTo(15000);
  // Checked before the event loop runs again: the label must change with the call itself, not
  // after the first slice.
  EXPECT_TRUE(position->text().startsWith("Seeking...")) << position->text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Player().Seeking(); }, 120000));
  EXPECT_TRUE(position->text().startsWith("15000 / 15000")) << position->text().toStdString();
}

// Both ways out: "Stop"/Esc at once, or its last tick after a short pause. The window is then
// as it was: view, scores, status, menus, and a frame of the live game.
TEST_F(ReplayTest, TheEndGivesTheWindowBackToTheLiveGame) {
  LoadLiveMap();
  CreateLocalPlayer(Live(), window->Loop(), 1, "Ann", RedTeam, ClassBomber);
  // One tick first, so that the status and scores noted below are those of the running live game.
  window->Tick();
  const QSize view = window->View()->size();
  const QSize client = window->Client()->size();
  const std::string status = StatusLine();
  const std::vector<std::string> scores = ScorePanel();
  // All three ways run in the same window, so each round also starts from what the one before it
  // left behind.
  for (const char* way : {"Esc", "Stop", "end"}) {
    SCOPED_TRACE(way);
    Watch(CtfMatch);
    ASSERT_NE(window->Replay(), nullptr);
    EXPECT_EQ(StatusLine(), "Watching ctf.match");
    // The live map was chosen smaller than the match's, otherwise a view that was not resized
    // would go unnoticed.
    EXPECT_NE(window->View()->size(), view);
    EXPECT_GT(window->Client()->height(), window->View()->height() + 81 + 41 + 16);  // the controls
    // Opening the menu refreshes its items. What would change the live game's map, players or
    // server is closed during a replay and checked again after it.
    window->Open("Bomber1");
    EXPECT_FALSE(window->Item("N1")->isEnabled());
    EXPECT_FALSE(qobject_cast<QMenu*>(window->Item("Create1")->parent())->menuAction()->isEnabled());
    window->Open("Multiplayer1");
    EXPECT_FALSE(window->Item("Runserver1")->isEnabled());

    if (std::string(way) == "Esc") {
      window->Tick();
      Key(Qt::Key_Escape);
    } else if (std::string(way) == "Stop") {
      window->Tick();
      window->Replay()->findChild<QToolButton*>("ReplayStop")->click();
    } else {
      Key(Qt::Key_8);
      int windowTicks = 0;
      while (!Player().Outcome().State.Area.Width || Player().Tick() < CtfTicks) {
        window->Tick();
        // Keeps a replay that has stopped moving from looping for ever.
        ASSERT_LT(++windowTicks, 100);
      }
      // Rounded up: 42 window ticks play 336 ticks and the 43rd plays the last 4, so (340 + 7) / 8
      // = 43.
      EXPECT_EQ(windowTicks, (CtfTicks + 7) / 8);
      window->Tick();
      EXPECT_NE(window->Replay(), nullptr);  // the last tick stays on show a while
      EXPECT_EQ(StatusLine(), "Watching ctf.match - Game over, kills: Red team 0, Blue team 10");
      EXPECT_NE(ScorePanel(), scores);  // the match's own
      // Stops as soon as the replay closes. If it is still open after the full pause, the check
      // below fails.
      for (int i = 0; i < ReplayEndPauseTicks && window->Replay(); ++i) window->Tick();
    }
    EXPECT_EQ(window->Replay(), nullptr);
    EXPECT_EQ(window->View()->size(), view);
    EXPECT_EQ(window->Client()->size(), client);
    EXPECT_EQ(StatusLine(), status);
    EXPECT_EQ(ScorePanel(), scores);
    // Compared without another window tick, so closing the replay must itself have drawn the live
    // game.
    EXPECT_EQ(window->Drawing().View(), ReferencePicture(Live(), false));
    window->Open("Bomber1");
    EXPECT_TRUE(window->Item("N1")->isEnabled());
    EXPECT_TRUE(qobject_cast<QMenu*>(window->Item("Create1")->parent())->menuAction()->isEnabled());
    EXPECT_TRUE(window->Item("Destroy1")->isEnabled());
    window->Open("Multiplayer1");
    EXPECT_TRUE(window->Item("Runserver1")->isEnabled());
  }
}

// The controls live in the windowed layout; full screen waits for the end.
TEST_F(ReplayTest, AReplayLeavesFullScreen) {
  LoadLiveMap();
  window->Open("View1");
  window->Item("Fullscreen1")->trigger();
  ASSERT_TRUE(window->IsFullScreen());
  Watch(CtfMatch);
  ASSERT_NE(window->Replay(), nullptr);
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_TRUE(window->Client()->findChild<QWidget*>("Panel1")->isVisible());
  EXPECT_TRUE(window->Replay()->isVisible());
  window->Open("View1");
  EXPECT_FALSE(window->Item("Fullscreen1")->isEnabled());
  Key(Qt::Key_Escape);
  EXPECT_EQ(window->Replay(), nullptr);
  // Full screen does not come back by itself; it is merely allowed again.
  EXPECT_FALSE(window->IsFullScreen());
  window->Open("View1");
  EXPECT_TRUE(window->Item("Fullscreen1")->isEnabled());
}

TEST_F(ReplayTest, WithoutALiveAreaTheTitleComesBack) {
  window->Tick();
  const QImage title = window->Drawing().View();
  Watch(CtfMatch);
  ASSERT_NE(window->Replay(), nullptr);
  window->Tick();
  Key(Qt::Key_Escape);
  // There is no area to draw from here, so the title picture has to be put back, and again without
  // a further tick.
  EXPECT_EQ(window->Drawing().View(), title);
  EXPECT_EQ(StatusLine(), "No area loaded");
}

// The live game's messages, status, "Game over" and scores while it is unseen: what it sends
// goes on as ever, what it shows waits for the end.
TEST_F(ReplayTest, TheLiveGameGoesOnUnseenWithoutItsKeys) {
  LoadLiveMap();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  CreateLocalPlayer(Live(), window->Loop(), 1, "Ann", RedTeam, ClassBomber);
  CreateLocalPlayer(Live(), window->Loop(), 2, "Bo", BlueTeam, ClassBomber);
  Watch(CtfMatch);
  ASSERT_NE(window->Replay(), nullptr);
  Key(Qt::Key_Space);
  // Pressed and not released until the end of the test, so it is held through the whole replay.
  // The live player's input word must show none of it.
  QKeyEvent hold(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier);  // player one's up
  QApplication::sendEvent(window.get(), &hold);
  // Folds two of the live game's counters into one number; a change in it shows that the live game
  // has ticked.
  const int bombTicks = Live().BombTicks + 1000 * Live().GrowthTicks;
  window->Tick();
  EXPECT_EQ(Live().Players[Live().LocalSlot[1]].InputWord & InputKeyBits, 0);
  EXPECT_NE(Live().BombTicks + 1000 * Live().GrowthTicks, bombTicks);

  // Ends the live round by hand while the replay covers it. The window tick after this acts on it.
  Live().Scores[RedTeam].Kills = 10;
  Live().RoundOver = true;
  window->Tick();
  // Long after the tick's moment for it (its timer has ticked on), nothing has opened.
  const int64_t ticked = window->Loop().Ticks();
  // The wait runs the event loop, so the window's own timer ticks on and a dialog that was due
  // would have had its chance to open.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Loop().Ticks() >= ticked + 5; }, 30000));
  EXPECT_TRUE(window->DialogsShown.empty());
  EXPECT_EQ(StatusLine(), "Watching ctf.match");
  Key(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->DialogsShown.empty(); }, 20000));
  EXPECT_EQ(window->DialogsShown, std::vector<QString>{"Game over"});
  // Kills was set to 10 above, so 000 shows that the next round has begun and that the panel
  // follows the live game again.
  EXPECT_EQ(ScoreLabel(9), "000");  // the new round's, kept while unseen
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &release);
}

// A client beside the hosting window: whatever the replay does, nothing of it reaches the
// session, while the live game keeps ticking and serving.
TEST_F(ReplayTest, NothingOfTheReplayReachesTheSession) {
  LoadLiveMap();
  const uint16_t port = FreeLoopbackPort();
  // Host and Join return an error text, and an empty one means success.
  ASSERT_EQ(window->Loop().Host({"Replays", "Hosty", port, ""}), "");
  test::Machine guest;
  JoinOptions options;
  options.Address = "127.0.0.1";
  options.Port = port;
  options.PlayerName = "Guest";
  ASSERT_EQ(guest.Loop.Join(options), "");
  // Host and guest share this thread: the window runs from the event loop while the condition
  // ticks the guest and lets it receive. It gives false after 20 seconds.
  const auto serve = [&](const std::function<bool()>& done) {
    return QTest::qWaitFor([&] {
      guest.Tick();
      guest.Loop.ReceiveStep();
      return done();
    }, 20000);
  };
  ASSERT_TRUE(serve([&] { return guest.Loop.Current() != nullptr; }));
  // All the window sent before a chat line has reached the guest once the line has.
  const auto caughtUp = [&](const char* text) {
    MsgChat line;
    line.Sender.Assign("Hosty");
    line.Text.Assign(text);
    // Counted before the line is sent, so an earlier chat line cannot be mistaken for it.
    const size_t chats = guest.Chats.size();
    window->Loop().SendChat(line);
    return serve([&] { return guest.Chats.size() > chats; });
  };
  ASSERT_TRUE(serve([&] { return guest.State.HostTablesComplete; }));
  ASSERT_TRUE(caughtUp("before the replay"));
  std::ostringstream sent;
  // Tracing starts after the guest has the tables and the chat line, so whatever lands in the
  // trace was sent while the replay was on.
  window->Loop().TraceSent(&sent);
  const size_t received = guest.ReceivedTypes.size();
  const int64_t liveTicks = window->Loop().Ticks();

  Watch(CtfMatch);
  ASSERT_NE(window->Replay(), nullptr);
  Key(Qt::Key_8);
  window->Replay()->SeekTo(200);
  // No key closes this one. It seeks to 200, plays the other 140 ticks at 8x in 18 window ticks,
  // waits out the end pause and closes.
  ASSERT_TRUE(serve([&] { return window->Replay() == nullptr; }));  // seeks, plays, ends
  EXPECT_EQ(sent.str(), "");
  // Tracing is off for the chat line, so that the trace stays empty until the live player is
  // created below.
  window->Loop().TraceSent(nullptr);
  ASSERT_TRUE(caughtUp("after the replay"));
  window->Loop().TraceSent(&sent);
  EXPECT_EQ(guest.ReceivedTypes.size(), received + 1) << "only the chat line came";
  // Shows that the silence was not that of a stopped game: the live loop ticked on meanwhile.
  EXPECT_GT(window->Loop().Ticks(), liveTicks + 20);

  // The same path still carries the live game's messages.
  CreateLocalPlayer(Live(), window->Loop(), 1, "Ann", RedTeam, ClassBomber);
  // The new player reaches the guest and the trace, so the empty trace above did not come from a
  // dead connection or a trace that records nothing.
  EXPECT_TRUE(serve([&] { return guest.State.Players[1].InUse; }));
  EXPECT_NE(sent.str(), "");
  window->Loop().TraceSent(nullptr);
}

struct BadReplay {
  const char* Name;
  std::string Text;     // the file; none when empty
  std::string Message;  // a piece of the message box
};

// Every case must end the same way: no replay, exactly one message box, and the live picture
// untouched. The rows go from no file at all to files that parse but have no usable map.
TEST_F(ReplayTest, AFileThatCannotBeWatchedIsRefusedWithAMessage) {
  AreaMap area = test::OpenField();
  // Only the first 100 bytes, so this map is found but refused, unlike gone.dtm, which does not
  // exist.
  test::WriteBytes(dir / "short.dtm", &area, 100);
  test::WriteBytes(dir / "good.dtm", &area, sizeof area);
  // The numbers in the messages are lines of the match file: in badline.match the third line,
  // "ticks x", is at fault. later.match starts on a good map and loads a missing one at tick 5,
  // yet it is refused before playing starts.
  const BadReplay cases[] = {
      {"absent.match", "", "absent.match: cannot be opened"},
      {"words.match", "this is not a match\n", "This is not a Detonia replay.\nwords.match is not a recorded match:\n1: "},
      {"badline.match", "detonia-match 1\nmap good.dtm\nticks x\n",
       "badline.match is a recorded match that cannot be watched:\n3: "},
      {"nomap.match", "detonia-match 1\nticks 10\n", "nomap.match cannot be watched: it loads no map"},
      {"missing.match", "detonia-match 1\nmap gone.dtm\nticks 10\n", "missing.match cannot be watched: its map "},
      {"short.match", "detonia-match 1\nmap short.dtm\nticks 10\n", "short.match cannot be watched: its map is refused"},
      {"later.match", "detonia-match 1\nmap good.dtm\nticks 10\nat 5 loadmap gone.dtm\n", "gone.dtm is missing"},
      {"hex.match", "detonia-match 1\nmap-hex 00\nticks 10\n", "hex.match "},
  };
  LoadLiveMap();
  // The comma makes the tick come first, so the picture copied is the live game's current frame.
  const QImage live = (window->Tick(), window->Drawing().View());
  for (const BadReplay& bad : cases) {
    SCOPED_TRACE(bad.Name);
    if (!bad.Text.empty()) std::ofstream(dir / bad.Name) << bad.Text;
    window->ErrorBoxes.clear();
    Watch((dir / bad.Name).string());
    EXPECT_EQ(window->Replay(), nullptr);
    ASSERT_EQ(window->ErrorBoxes.size(), 1u);
    EXPECT_TRUE(window->ErrorBoxes[0].contains(QString::fromStdString(bad.Message)))
        << window->ErrorBoxes[0].toStdString();
    EXPECT_EQ(window->Drawing().View(), live);
  }
}

// Sounds as in the game at 1x, one of each cue a window tick faster, none while seeking.
TEST_F(ReplayTest, CuesAsInTheGameAtOneTimesAndNoneWhileSeeking) {
  // Notes the cues of a plain run in order, as the standard for what the player should sound.
  struct CueCounter : GameDisplay {
    std::vector<Cue> Cues;
    void PlayCue(Cue cue) override { Cues.push_back(cue); }
  } straight;
  {
    MatchRun run(ctf, nullptr, &straight);
    while (!run.Finished()) run.StepTick();
  }
  // An empty list would let the comparison below pass without a single cue.
  ASSERT_FALSE(straight.Cues.empty());
  std::vector<Cue> heard;
  // The player works through these callbacks, so it can be tested here without the window's replay
  // controls.
  ReplayStage stage;
  stage.PlayCue = [&](Cue cue) { heard.push_back(cue); };
  ReplayPlayer player(ctf, stage, VisualOptions{});
  while (player.Tick() < CtfTicks) player.WindowTick();
  // Same cues in the same order and number, as at 1x a window tick plays a single tick.
  EXPECT_EQ(heard, straight.Cues);

  heard.clear();
  // The second target is set before the first seek has had a slice. Whatever is played on the way,
  // no cue may be heard.
  player.SeekTo(0);
  player.SeekTo(CtfTicks);
  while (player.Seeking()) player.SeekSlice(std::chrono::milliseconds(5));
  EXPECT_TRUE(heard.empty());

  player.SeekTo(0);
  while (player.Seeking()) player.SeekSlice(std::chrono::milliseconds(5));
  player.SetSpeed(8);
  while (player.Tick() < CtfTicks) {
    // Emptied for each window tick, as the limit is one of each cue within the eight ticks it
    // plays. The same cue may sound again in the next one.
    heard.clear();
    player.WindowTick();
    for (Cue cue : heard) EXPECT_EQ(std::count(heard.begin(), heard.end(), cue), 1);
  }
  player.SeekTo(0);
  while (player.Seeking()) player.SeekSlice(std::chrono::milliseconds(5));
  // The last window tick at 8x may have left cues behind, which would spoil the check on the
  // silent player.
  heard.clear();
  ReplayPlayer silent(ctf, stage, VisualOptions{false, false, false});
  while (silent.Tick() < CtfTicks) silent.WindowTick();
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace detonia
