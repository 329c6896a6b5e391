/*
 * Joins the game to its window: menus, dialogs and key events act on loop_ and state_, and the
 * game's requests for cues, scores, boxes and frames come back through Shown. The constructor
 * builds the frame, menus and session link, but nothing moves until the first show event runs
 * FormShow, which reads the saved settings, loads a given map and starts tick_. From then on each
 * Tick samples the input, steps the game, lets the link follow and advances a watched replay. The
 * sound, the pads and the dialogs are made late, so code that uses them must allow for their
 * absence or go through the getters.
 */
#include "ui/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <fstream>

#include "game/area_map.h"
#include "game/computer_players.h"
#include "game/players.h"
#include "game/round.h"
#include "game/scores.h"
#include "game/tick.h"
#include "game/server_options.h"
#include "net/enet_session.h"
#include "game/shipped_maps.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/chat_window.h"
#include "ui/dialogs/computer_player_dialog.h"
#include "ui/dialogs/create_player_dialog.h"
#include "ui/view/fonts.h"
#include "ui/view/frame_drawing.h"
#include "ui/dialogs/game_over_dialog.h"
#include "ui/input/joystick.h"
#include "ui/dialogs/keys_dialog.h"
#include "ui/editor/map_editor_window.h"
#include "ui/dialogs/map_file_dialog.h"
#include "ui/options_file.h"
#include "ui/replay/replay_file_dialog.h"
#include "ui/record_text.h"
#include "ui/replay/replay_bar.h"
#include "ui/dialogs/server_options_dialog.h"
#include "ui/dialogs/session_dialog.h"
#include "ui/session_link.h"
#include "ui/sound.h"
#include "ui/view/pictures.h"
#include "ui/view/view_zoom.h"
#include "ui/dialogs/visual_options_dialog.h"

namespace detonia {

namespace {

// One step in 30 ms makes about 33 a second; the input, the game, the session link and a watched
// replay all share this pace.
constexpr int TickMilliseconds = 30;
}  // namespace

// The frame has to exist before BuildMenus, which asks it for the current zoom to set the check
// mark. The timer is only prepared here; FormShow starts it once there is a state to step.
MainWindow::MainWindow(StartOptions options, QWidget* parent)
    : QMainWindow(parent, WindowedFlags),
      options_(std::move(options)) {
  InstallFontSubstitutes();
  setWindowTitle("Detonia");
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);
  setMouseTracking(true);

  frame_ = new GameFrame(*this);
  setCentralWidget(frame_);
  // The size is read when the frame calls, so the view is fitted to whichever map is loaded at
  // that moment.
  frame_->FitLiveArea = [this] { live_.FitViewToArea(state_.Area.Width, state_.Area.Height); };
  connect(frame_, &GameFrame::ZoomRoomChanged, this, &MainWindow::ShowZoomRoom);
  BuildMenus();
  // Last: the pictures may still be decoding meanwhile.
  frame_->Drawing().Initialize(LoadAtlas(), LoadTitlePicture());
  // With this constraint the window takes the size its layout asks for and the user cannot drag it
  // to another, so a new zoom or map changes the window through the layout.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // The dialogs and the chat window are made when first needed: the window shows sooner.
  loop_.ShowChat = [this](const MsgChat& line) { Chat()->ShowReceived(line); };
  link_ = new SessionLink(loop_, *this);
  link_->RunDialog = [this](QDialog& dialog) { return RunDialog(dialog); };
  link_->ShowErrorBox = [this](const QString& text) { ShowErrorBox(text); };

  // Gives the texts a first value from the default keys; FormShow works them out again after
  // reading the keys file.
  KeepComeBackTexts();
  tick_.setInterval(TickMilliseconds);
  // Qt's default coarse timer may be off by five percent, 1.5 ms at this interval; the precise
  // type aims at the millisecond.
  tick_.setTimerType(Qt::PreciseTimer);
  connect(&tick_, &QTimer::timeout, this, &MainWindow::Tick);
  // The loop works on the window's own rounds_, from which SaveReplayClick later takes the replay.
  loop_.KeepRounds(&rounds_);
  // Installed on the application, the filter sees events for all its objects, so eventFilter must
  // check which window a key belongs to.
  qApp->installEventFilter(this);
}

// Taken out before the members are destroyed, so that no event sent meanwhile reaches eventFilter,
// which reads replay_ and keyboard_.
MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

// This getter and those below make their dialog on the first call and return the same one
// afterwards. The window is the parent and deletes them. A dialog keeps its contents between
// openings, so callers set what must be fresh before running it.
CreatePlayerDialog& MainWindow::CreatePlayer() {
  if (!createDialog_) createDialog_ = new CreatePlayerDialog(this);
  return *createDialog_;
}

ComputerPlayerDialog& MainWindow::ComputerPlayer() {
  if (!botDialog_) botDialog_ = new ComputerPlayerDialog(this);
  return *botDialog_;
}

VisualOptionsDialog& MainWindow::VisualOptionsBox() {
  if (!optionsDialog_) optionsDialog_ = new VisualOptionsDialog(this);
  return *optionsDialog_;
}

KeysDialog& MainWindow::Keys() {
  if (!keysDialog_) {
    keysDialog_ = new KeysDialog(this);
    // The pads start on a tick, perhaps after this dialog is made, so joysticks_ is looked up on
    // each call and an empty status stands in until then.
    if (options_.Joystick) keysDialog_->SetPadSource([this] { return joysticks_ ? joysticks_->Pads() : PadStatus{}; });
  }
  return *keysDialog_;
}

AboutDialog& MainWindow::About() {
  if (!aboutDialog_) aboutDialog_ = new AboutDialog(this);
  return *aboutDialog_;
}

GameOverDialog& MainWindow::GameOver() {
  if (!gameOverDialog_) gameOverDialog_ = new GameOverDialog(this);
  return *gameOverDialog_;
}

ServerOptionsDialog& MainWindow::ServerOptions() {
  if (!serverDialog_) serverDialog_ = new ServerOptionsDialog(this);
  return *serverDialog_;
}

SessionDialog& MainWindow::Sessions() {
  if (!sessionDialog_) {
    sessionDialog_ = new SessionDialog(this);
    // The start options go in once, when the dialog is made; later openings do not put them back
    // over what the user has typed.
    if (!options_.DiscoveryTargets.empty()) sessionDialog_->SetDiscoveryTargets(options_.DiscoveryTargets);
    if (!options_.PlayerName.empty()) sessionDialog_->SetPlayerName(ShownText(options_.PlayerName));
  }
  return *sessionDialog_;
}

ChatWindow* MainWindow::Chat() {
  if (!chatWindow_) {
    chatWindow_ = new ChatWindow(this);
    chatWindow_->SendLine = [this](const MsgChat& line) { loop_.SendChat(line); };
    // Asked anew on each call, because the session can begin, end or change while the chat window
    // stays in existence.
    chatWindow_->OwnName = [this] {
      Session* session = CurrentSession();
      return session ? session->OwnPlayer().Name : std::string("Not connected");
    };
  }
  return chatWindow_;
}

// Most items get their enabled state when their menu is about to show, not when the game changes.
// An action that must not run in the wrong role therefore checks the role again itself, as the
// removal of computer players does.
void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  // The window is black; the menu bar keeps a light desktop look.
  bar->setStyleSheet("QMenuBar { background: #e8e8e8; color: black; }"
                     "QMenuBar::item:selected { background: #c8d8f0; }");
  bomberMenu_ = bar->addMenu("&Bomber");
  QMenu* one = bomberMenu_->addMenu("&Player One");
  create1_ = one->addAction("&Create", this, [this] { CreateClick(1); });
  destroy1_ = one->addAction("&Destroy", this, [this] { loop_.DestroyLocal(1); });
  QMenu* two = bomberMenu_->addMenu("Player &Tow");
  create2_ = two->addAction("&Create", this, [this] { CreateClick(2); });
  destroy2_ = two->addAction("&Destroy", this, [this] { loop_.DestroyLocal(2); });
  bomberMenu_->addSeparator();
  loadMap_ = bomberMenu_->addAction("&Load map", this, &MainWindow::LoadMapClick);
  bomberMenu_->addSeparator();
  bomberMenu_->addAction("E&xit", this, &QWidget::close);
  // Computer players come after everything else, so no earlier item moves.
  bomberMenu_->addSeparator();
  addBot_ = bomberMenu_->addAction("&Add computer player...", this, &MainWindow::AddBotClick);
  removeBots_ = bomberMenu_->addAction("&Remove computer players", this, [this] {
    if (state_.HostRole) loop_.RemoveBots();
  });
  bomberMenu_->addAction("&Map editor...", this, &MainWindow::MapEditorClick)->setObjectName("MapEditor1");
  saveReplay_ = bomberMenu_->addAction("&Save replay...", this, &MainWindow::SaveReplayClick);
  connect(bomberMenu_, &QMenu::aboutToShow, this, [this] {
    loadMap_->setEnabled(state_.HostRole);
    // A client's players are the people at its keyboard; computer players belong to the host.
    addBot_->setEnabled(state_.HostRole);
    removeBots_->setEnabled(state_.HostRole && HasComputerPlayers(state_));
    // Destroy is the opposite of create for each local player; MenuStateChanged keeps the create
    // items current between openings.
    destroy1_->setEnabled(!create1_->isEnabled());
    destroy2_->setEnabled(!create2_->isEnabled());
  });
  watchReplay_ = bomberMenu_->addAction("&Watch replay...", this, &MainWindow::WatchReplayClick);
  pause_ = bomberMenu_->addAction("Pa&use");
  pause_->setObjectName("Pause1");
  pause_->setCheckable(true);
  connect(pause_, &QAction::toggled, this, &MainWindow::SetPaused);
  // While a replay is watched, the live game's commands wait for its end.
  connect(bomberMenu_, &QMenu::aboutToShow, this, [this, one, two] {
    one->menuAction()->setEnabled(!replay_);
    two->menuAction()->setEnabled(!replay_);
    // Qt calls slots in the order they were connected, so this runs after the handler above and
    // keeps the three items off even for a host.
    if (replay_)
      for (QAction* item : {loadMap_, addBot_, removeBots_}) item->setEnabled(false);
    pause_->setEnabled(CanPause());
  });

  multiplayerMenu_ = bar->addMenu("&Multiplayer");
  startMultiplayer_ = multiplayerMenu_->addAction("&Start multyplayer", this, &MainWindow::StartMultiplayerClick);
  stopMultiplayer_ = multiplayerMenu_->addAction("S&top multyplayer", this, &MainWindow::StopMultiplayerClick);
  multiplayerMenu_->addSeparator();
  server_ = multiplayerMenu_->addAction("Se&rver ...", this, &MainWindow::ServerClick);
  chat_ = multiplayerMenu_->addAction("&Echo of the Da-Boom", this, &MainWindow::ChatClick);
  connect(multiplayerMenu_, &QMenu::aboutToShow, this, [this] {
    // A join still under way counts as open: a second start is barred, and the stop item is there
    // to give the attempt up.
    const bool sessionOpen = CurrentSession() != nullptr || loop_.Connecting() != nullptr;
    startMultiplayer_->setEnabled(!sessionOpen);
    stopMultiplayer_->setEnabled(sessionOpen);
    server_->setEnabled(state_.HostRole);
    chat_->setEnabled(true);
    if (replay_)
      for (QAction* item : {startMultiplayer_, stopMultiplayer_, server_}) item->setEnabled(false);
  });

  visualMenu_ = bar->addMenu("&Visual");
  fullScreen_ = visualMenu_->addAction("&Full screen");
  fullScreen_->setCheckable(true);
  connect(fullScreen_, &QAction::toggled, this, &MainWindow::SetFullScreen);
  visualMenu_->addSeparator();
  visualMenu_->addAction("&Options...", this, &MainWindow::OptionsClick)->setObjectName("Options1");
  visualMenu_->addAction("&Keys...", this, &MainWindow::KeysClick)->setObjectName("Keys1");
  connect(visualMenu_, &QMenu::aboutToShow, this, [this] { fullScreen_->setEnabled(state_.MapFileLoaded && !replay_); });
  QMenu* zoom = visualMenu_->addMenu("&Zoom");
  zoom->setObjectName("Zoom1");
  zoom->setToolTipsVisible(true);
  // An action group is exclusive by default, so checking one zoom item unchecks the one before.
  auto* zoomGroup = new QActionGroup(zoom);
  const std::pair<ZoomChoice, QString> zoomCaptions[] = {{ZoomChoice::One, QString("&1") + QChar(0x00D7)},
                                                         {ZoomChoice::Two, QString("&2") + QChar(0x00D7)},
                                                         {ZoomChoice::Three, QString("&3") + QChar(0x00D7)},
                                                         {ZoomChoice::Fit, "&Fit"}};
  for (const auto& [choice, caption] : zoomCaptions) {
    QAction* item = zoom->addAction(caption, this, [this, choice] { ZoomClick(choice); });
    item->setCheckable(true);
    zoomGroup->addAction(item);
    // Items are stored by the value of their choice, which is how FormShow and ShowZoomRoom find
    // them. The name table below reads slots 0 to 3, so it has to come after this loop.
    zoomItems_[static_cast<size_t>(choice)] = item;
  }
  zoomItems_[static_cast<size_t>(frame_->Zoom())]->setChecked(true);

  QMenu* about = bar->addMenu("&About");
  about->addAction("&About", this, &MainWindow::AboutClick);

  // Object names stay the same when a caption is reworded. The table comes last because each
  // pointer in it is used at once and must already hold its action.
  const std::pair<QAction*, const char*> names[] = {
      {create1_, "Create1"},      {destroy1_, "Destroy1"},          {create2_, "Create2"},
      {destroy2_, "Destroy2"},    {loadMap_, "N1"},                 {startMultiplayer_, "Runserver1"},
      {stopMultiplayer_, "Connectto1"}, {server_, "Server1"},       {chat_, "EchooftheDaBoom1"},
      {fullScreen_, "Fullscreen1"}, {addBot_, "AddBot1"},           {removeBots_, "RemoveBots1"},
      {saveReplay_, "SaveReplay1"}, {zoomItems_[0], "Zoom1x"},    {zoomItems_[1], "Zoom2x"},        {zoomItems_[2], "Zoom3x"},
      {zoomItems_[3], "ZoomFit"},   {watchReplay_, "WatchReplay1"}};
  for (const auto& [action, name] : names) action->setObjectName(name);
  bomberMenu_->setObjectName("Bomber1");
  multiplayerMenu_->setObjectName("Multiplayer1");
  visualMenu_->setObjectName("View1");
  // No local player exists yet, so there is nothing to destroy until MenuStateChanged says
  // otherwise.
  destroy1_->setEnabled(false);
  destroy2_->setEnabled(false);
}

// A window can be hidden and shown again, but the start-up work must run once. The flag is set
// before FormShow, so a further show event during that work returns early too.
void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  frame_->WindowShown();
  FormShow();
}

// The order counts: the game's state comes first, then the saved options, keys and zoom, so that a
// map given at the start is laid out with the zoom already chosen. The ticks start after the map,
// and joining comes last. The call to the free function of the same name needs its full
// qualification, since the member hides it.
void MainWindow::FormShow() {
  // Right after the window shows: its thread opens SDL, whose libraries would hold the
  // program's own loading of what showing the window needs. The pads start on the first tick
  // after that.
  if (options_.Sound)
    QTimer::singleShot(0, this, [this] {
      // By now the options have been read and the window may have lost or gained focus; volume_
      // and mutedBeforeSound_ carry both over to the new object.
      sound_ = std::make_unique<SoundCues>();
      sound_->SetVolume(volume_);
      if (mutedBeforeSound_) sound_->SetMuted(*mutedBeforeSound_);
    });
  // Remembered once, so options, keys, zoom and last map keep going to the same folder even if the
  // current directory changes later.
  startDir_ = QDir::currentPath().toStdString();
  ::detonia::FormShow(state_, loop_, options_.Seed);
  // Without a file, the options' own defaults.
  ApplyVisual(LoadOptions(startDir_, VisualOptions{}));
  keysFile_ = ReadKeysFile(startDir_);
  keyboard_.SetAssignment(keysFile_.Keys);
  KeepComeBackTexts();
  frame_->SetZoom(LoadZoom(startDir_));
  zoomItems_[static_cast<size_t>(frame_->Zoom())]->setChecked(true);
  frame_->ShowTitle();
  // A map is remembered as the last one only if it loaded, so a mistyped name does not replace a
  // good one.
  if (!options_.MapFile.empty() && loop_.LoadMap(options_.MapFile)) SaveLastMap(startDir_, options_.MapFile);
  // Applies the pending layout now, because the centring needs the final width and height. On a
  // 1920 by 1080 area at the origin the centre is (959, 539), and a window of 800 by 600 goes to
  // (559, 239).
  layout()->activate();
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  frame_->KeepOnScreen();  // a window larger than the screen starts at its top-left corner
  tick_.start();
  if (!options_.JoinAddress.empty()) {
    JoinOptions join;
    ParseHostAndPort(options_.JoinAddress, join.Address, join.Port);  // checked by the caller
    join.PlayerName = options_.PlayerName;
    join.Password = options_.Password;
    // The join data is captured by value, so the callback may run after this function has
    // returned.
    link_->JoinAtStart(join, [this, join] {
      // The user corrects what was tried, or gives up.
      Sessions().PrepareJoin(join);
      StartMultiplayerClick();
    });
  }
}

// The first test takes the check mark off when the loop is no longer paused. Sampling must precede
// the step, which receives localInput_ as this tick's keys.
void MainWindow::Tick() {
  if (pause_->isChecked() && !loop_.Paused()) SetPaused(false);  // a session ended it
  SampleLocalInput();
  loop_.TickStep(LocalKeysFromLogicalInputs(localInput_));
  link_->AfterTick();
  if (replay_) replay_->WindowTick();
}

// A dialog, the chat or the editor in front is a different active window, so typing there does not
// move a player.
bool MainWindow::InputActive() const { return QApplication::activeWindow() == this; }

// Once a tick, before the game's step: both local players' words and the names drawn while
// Tab is held come from this one reading, which also takes up the keyboard's taps.
void MainWindow::SampleLocalInput() {
  if (options_.Joystick && !joysticks_) joysticks_ = Joysticks::StartWithoutWaiting();
  // Sampled before the test below, so taps are used up even when the result is thrown away;
  // otherwise a tap made before a dialog came up could act after it closed.
  localInput_ = keyboard_.Sample();
  if (!InputActive() || replay_) {
    localInput_.reset();
    return;
  }
  if (joysticks_) localInput_ |= joysticks_->Read(keysFile_.Keys);
}

// Without sound_, which is missing when sound is off or has not started yet, a cue is simply
// dropped.
void MainWindow::Shown::PlayCue(Cue cue) {
  if (window_.sound_) window_.sound_->Play(cue);
}

// The note is stamped with the frame count that DrawFrame advances and hands to ViewTexts, so both
// sides reckon in frames.
void MainWindow::Shown::BonusTaken(int column, int row, uint8_t bonus) {
  NoteBonusTaken(window_.notes_, column, row, BonusNote(bonus, window_.state_.Settings.ScoreBonus), window_.frames_);
}

void MainWindow::Shown::ShowScores(const ScoreLabels& labels) { window_.frame_->ShowScores(labels); }

void MainWindow::Shown::SetStatusText(const std::string& text) { window_.frame_->SetStatus(ShownText(text)); }

// The area is fitted first, since only then is it known whether the chosen zoom falls back; the
// notice is given both the chosen factor and the one for the window. The ground is marked for
// redrawing in either case.
void MainWindow::Shown::FitViewToArea(int width, int height) {
  GameFrame& frame = *window_.frame_;
  frame.FitArea(width, height);
  if (frame.ZoomFallsBack())
    ShowNotice(window_.state_, window_.loop_, ZoomFallbackText(ZoomFactor(frame.Zoom()), frame.WindowFitZoom()));
  window_.state_.GroundDirty = true;
}

void MainWindow::Shown::LayoutWindow() { window_.frame_->LayoutWindow(); }

// CreateEnabled is indexed by local player number, 1 or 2.
void MainWindow::Shown::MenuStateChanged() {
  const GameState& state = window_.state_;
  window_.create1_->setEnabled(state.CreateEnabled[1]);
  window_.create2_->setEnabled(state.CreateEnabled[2]);
  window_.destroy1_->setEnabled(!state.CreateEnabled[1]);
  window_.destroy2_->setEnabled(!state.CreateEnabled[2]);
}

// On the host it opens just after the tick that asked for it, so that ticks go on while it
// is open. A client opens it at once, inside the receive loop, which holds the host's later
// messages until it is closed.
void MainWindow::Shown::ShowGameOver(const GameOverRanking& ranking) {
  MainWindow& window = window_;
  if (window.state_.ClientRole) {
    window.GameOver().SetRanking(ranking);
    window.RunDialog(window.GameOver());
    return;
  }
  // The ranking is copied because the caller's reference may be gone when the event loop gets
  // here. With the window as the timer's context, the call is dropped if the window is destroyed
  // first.
  QTimer::singleShot(0, &window, [&window, ranking] {
    window.GameOver().SetRanking(ranking);
    window.RunDialog(window.GameOver());
  });
}

// The box waits for the event loop, so the code reporting the error finishes first instead of
// standing still behind a modal box. The text is copied for the same delay.
void MainWindow::Shown::ShowError(const std::string& text) {
  MainWindow& window = window_;
  QTimer::singleShot(0, &window, [&window, text] { window.ShowErrorBox(QString::fromLocal8Bit(text.c_str())); });
}

// The count goes up first, so notes and texts are judged by the number of the frame being drawn.
// Names follow localInput_, which is empty while another window is active or a replay is watched,
// so a held Tab shows nothing then.
void MainWindow::Shown::DrawFrame() {
  MainWindow& window = window_;
  ++window.frames_;
  const bool tabHeld = NamesHeld(window.localInput_);
  GameFrame& frame = *window.frame_;
  const std::vector<ViewText> texts =
      ViewTexts(window.state_, window.comeBack_, tabHeld, window.notes_, window.frames_, frame.Drawing());
  frame.DrawLive(window.state_, tabHeld, texts);
}

// Worked out when the keys change rather than every frame.
void MainWindow::KeepComeBackTexts() {
  // The first key that is set gives the caption, and a pad button is named only if no key is. With
  // an empty first place, F in the second and a pad button as well, the text names F.
  for (int local = 1; local <= LocalPlayerCount; ++local) {
    const ActionBindings& action = keysFile_.Keys.At(local, KeyAction::ActionOne);
    std::string caption;
    for (const PhysicalKey& key : action.Keys)
      if (caption.empty() && !key.Empty()) caption = KeyCaption(key);
    if (caption.empty() && action.Pad != PadButton::None) caption = PadCaption(action.Pad);
    comeBack_[local] = ComeBackText(RecordText(QString::fromStdString(caption), NameCapacity * 2));
  }
}

// exec runs an event loop of its own. Opened from a menu, a dialog lets the ticks go on behind it,
// so what was read from the state beforehand may have changed when it returns.
int MainWindow::RunDialog(QDialog& dialog) { return dialog.exec(); }

// An empty string means that the user cancelled or selected nothing; the caller then leaves
// everything as it was.
QString MainWindow::ChooseMapFile() {
  const auto dialog = MakeMapFileDialog(this, QDir::currentPath(),
                                        QString::fromStdString(ShippedMapsFolder().string()));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().first();
}

QString MainWindow::ChooseReplayFile() {
  const auto dialog = MakeReplayFileDialog(this, QDir::currentPath());
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().first();
}

void MainWindow::ShowErrorBox(const QString& text) { QMessageBox::critical(this, "Detonia", text); }

void MainWindow::CreateClick(int localPlayer) {
  // No dialog for a player who could not be made; the game says why.
  if (state_.Area.Width == 0) {
    ShowNotice(state_, loop_, LoadMapFirstText);
    return;
  }
  if (!HasFreePlayerSlot(state_)) {
    ShowNotice(state_, loop_, AllSlotsTakenText);
    return;
  }
  std::array<bool, TeamCount> present{};
  // Teams count from 1 and the array from 0, so team 3 is found at present[2].
  for (int team = 1; team <= TeamCount; ++team) present[team - 1] = TeamInArea(state_.Area, team);
  CreatePlayerDialog& dialog = CreatePlayer();
  dialog.PrepareTeams(present);
  // In a session the name already used there is offered, and the user may still change it.
  if (Session* session = CurrentSession()) dialog.SetPlayerName(ShownText(session->OwnPlayer().Name));
  if (RunDialog(dialog) != QDialog::Accepted) return;
  loop_.CreateLocal(localPlayer, RecordText(dialog.PlayerName(), NameCapacity), dialog.Team(), dialog.PlayerClass());
}

void MainWindow::AddBotClick() {
  if (!state_.HostRole) return;
  if (!HasFreePlayerSlot(state_)) {
    ShowNotice(state_, loop_, AllSlotsTakenText);
    return;
  }
  const int team = ProposeBotTeam(state_);
  // Team 0 means that no team can be proposed, so there is nothing for the dialog to start from.
  if (team == 0) {
    ShowNotice(state_, loop_, NoTeamText);
    return;
  }
  std::array<bool, TeamCount> present{};
  for (int t = 1; t <= TeamCount; ++t) present[t - 1] = TeamInArea(state_.Area, t);
  ComputerPlayerDialog& dialog = ComputerPlayer();
  // The dialog receives a function instead of a name, because the proposed name depends on the
  // team.
  dialog.Prepare(present, team, [this](int t) { return ShownText(ProposeBotName(state_, t)); });
  if (RunDialog(dialog) != QDialog::Accepted) return;
  loop_.AddBot(RecordText(dialog.PlayerName(), NameCapacity), dialog.Team(), dialog.PlayerClass(), dialog.Level());
}

void MainWindow::LoadMapClick() {
  const QString file = ChooseMapFile();
  if (file.isEmpty()) return;
  // File names pass to the game as bytes in the local encoding; MapEditorClick turns them back
  // with the matching conversion.
  const std::string chosen = file.toLocal8Bit().toStdString();
  if (loop_.LoadMap(chosen)) SaveLastMap(startDir_, chosen);
}

// The round so far, or right after a game over the round it ended.
void MainWindow::SaveReplayClick() {
  // Taken before the file dialog opens. The game may go on while the user picks a name, and the
  // file then holds the round as it was at the click.
  const std::string replay = rounds_.Saved(loop_.Ticks());
  if (replay.empty()) {
    ShowNotice(state_, loop_, NoReplayText);
    return;
  }
  const QString file = ChooseReplayFile();
  if (file.isEmpty()) return;
  std::ofstream out(file.toLocal8Bit().toStdString(), std::ios::binary | std::ios::trunc);
  out << replay;
  // Pushes the buffered bytes out before the test, so that a full disk shows up here and not
  // unnoticed when the stream is destroyed.
  out.flush();
  if (!out) ShowErrorBox(QString("The replay could not be saved in %1.").arg(file));
}

// Accepted options take effect at once but are written to disk only in closeEvent.
void MainWindow::OptionsClick() {
  VisualOptionsDialog& dialog = VisualOptionsBox();
  dialog.SetOptions(Visual());
  if (RunDialog(dialog) != QDialog::Accepted) return;
  ApplyVisual(dialog.Options());
}

// Gathers the options from where they are in force, for the dialog and for saving. An option added
// here needs its counterpart in ApplyVisual, or it will be lost on the way back.
VisualOptions MainWindow::Visual() const {
  VisualOptions options;
  options.ShowProfessions = state_.ShowProfessions;
  options.ShowNames = state_.ShowNames;
  options.PlaySounds = state_.PlaySounds;
  options.PlayOn = state_.PlayOn;
  options.Volume = volume_;
  options.TeamMarks = state_.TeamMarks;
  return options;
}

void MainWindow::ApplyVisual(const VisualOptions& options) {
  state_.ShowProfessions = options.ShowProfessions;
  state_.ShowNames = options.ShowNames;
  state_.PlaySounds = options.PlaySounds;
  state_.PlayOn = options.PlayOn;
  // The marks on claimed floor belong to the ground picture.
  if (state_.TeamMarks != options.TeamMarks) state_.GroundDirty = true;
  state_.TeamMarks = options.TeamMarks;
  // Brought into 0 to FullVolume whatever the file said, and kept here because sound_ may not
  // exist yet.
  volume_ = std::clamp(options.Volume, 0, FullVolume);
  if (sound_) sound_->SetVolume(volume_);
}

// Taken on "Ok" and saved at once; the file's options stay as they are.
void MainWindow::KeysClick() {
  KeysDialog& dialog = Keys();
  dialog.SetAssignment(keysFile_.Keys);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  keysFile_.Keys = dialog.Assignment();
  keyboard_.SetAssignment(keysFile_.Keys);
  KeepComeBackTexts();
  // Only the keys are replaced in the file. If writing fails, the new keys still hold for this
  // run, as they were put to use above.
  if (!UpdateKeysFile(startDir_, [this](KeysFile& file) { file.Keys = keysFile_.Keys; }))
    ShowErrorBox(QString("The keys could not be saved in %1.").arg(QString::fromStdString(startDir_) + "/" + KeysFileName));
}

void MainWindow::AboutClick() { RunDialog(About()); }

void MainWindow::StartMultiplayerClick() {
  // The tests run from left to right, so the dialog does not open while a session exists or is
  // being joined.
  if (CurrentSession() || loop_.Connecting() || RunDialog(Sessions()) != QDialog::Accepted) return;
  const bool host = Sessions().ChosenMode() == SessionDialog::Mode::Host;
  pause_->setChecked(false);  // a session is never paused
  link_->Open(host, Sessions().HostChoice(), Sessions().JoinChoice());
}

void MainWindow::StopMultiplayerClick() { link_->Leave(); }

bool MainWindow::CanPause() const { return !loop_.HasSession() && !replay_; }

// Both the menu item and code arrive here, and the check mark is brought in line at the end. If
// pause is ticked when it is not allowed, on becomes false and setChecked(false) calls this
// function again; that second call finds mark and value equal and the chain stops.
void MainWindow::SetPaused(bool on) {
  if (on && !CanPause()) on = false;
  loop_.SetPaused(on);
  frame_->ShowPaused(on);
  if (pause_->isChecked() != on) pause_->setChecked(on);
}

void MainWindow::ServerClick() {
  ServerOptionsDialog& dialog = ServerOptions();
  dialog.Load(state_.Settings);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  loop_.ApplyOptions(dialog.Chosen(state_.Settings.KillsLimit));
}

// An editor handed in here keeps its own parent. Unless that is this window, closeEvent leaves it
// open.
void MainWindow::AttachMapEditor(MapEditorWindow* editor) { editor_ = editor; }
MapEditorWindow* MainWindow::MapEditor() const { return editor_; }

// The editor is a window of its own; its "Test play" loads into this window.
void MainWindow::MapEditorClick() {
  if (!editor_) {
    editor_ = new MapEditorWindow(this);
    editor_->GameWindow = [this] { return this; };
    // It starts on the map being played; later it keeps what it holds.
    if (state_.MapFileLoaded && !state_.MapFileName.empty())
      editor_->OpenFile(QString::fromLocal8Bit(state_.MapFileName.c_str()));
  }
  editor_->show();
  // An editor already open may lie behind other windows, where show alone would not bring it
  // forward.
  editor_->raise();
  editor_->activateWindow();
}

void MainWindow::ChatClick() {
  // Opening the chat from the menu sets the recipient back to 0, whatever was chosen before.
  state_.ChatRecipient = 0;
  Chat()->ShowAndRaise();
}

// Reached through the menu item's toggled signal. Escape unchecks that item instead of calling the
// frame, so the mark and the screen stay in step.
void MainWindow::SetFullScreen(bool on) {
  if (on)
    frame_->EnterFullScreen();
  else
    frame_->LeaveFullScreen();
}

// The frame must know the new choice before the view is sized and the window laid out around it.
// Unlike the visual options, the zoom is saved at once.
void MainWindow::ZoomClick(ZoomChoice choice) {
  frame_->SetZoom(choice);
  SaveZoom(startDir_, choice);
  frame_->SizeView();
  frame_->LayoutWindow();
}

// A factor that would push the window off the screen cannot be chosen.
void MainWindow::ShowZoomRoom(int largest) {
  for (const ZoomChoice choice : {ZoomChoice::One, ZoomChoice::Two, ZoomChoice::Three}) {
    QAction* item = zoomItems_[static_cast<size_t>(choice)];
    // The frame's signal is connected before the menus are built, so an item may not exist yet.
    if (!item) continue;
    // The lower bound of 1 keeps the smallest zoom available even if nothing fits: with largest 0
    // only the first item stays on, with 2 the first two do. Fit is not in the loop and is never
    // switched off here.
    const bool fits = ZoomFactor(choice) <= std::max(largest, 1);
    item->setEnabled(fits);
    item->setToolTip(fits ? QString() : QString("Too large for this screen with this map"));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The editor this window made goes with it, unless its unsaved map keeps both open.
  if (editor_ && editor_->parent() == this && editor_->isVisible() && !editor_->close()) {
    event->ignore();
    return;
  }
  // Reached only when the close goes ahead. The session is left before the ticks stop, and after
  // that no step runs on a closing window.
  SaveOptions(startDir_, Visual());
  link_->Leave();
  tick_.stop();
  if (chatWindow_) chatWindow_->close();
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // Once another window is active, the release of a held key goes there and is never seen here;
  // without this the player would keep running.
  if (!isActiveWindow()) keyboard_.ReleaseAll();
  if (sound_)
    sound_->SetMuted(!isActiveWindow());
  else
    mutedBeforeSound_ = !isActiveWindow();
}

// Returning true ends an event here. Keys are offered in a fixed order: a watched replay first,
// then Escape, then the players' keys and last the pause key.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  // The filter also meets the native window object and the widgets of dialogs. The widget test
  // keeps one key stroke from being handled at both levels, and the window test leaves keys typed
  // in other windows alone.
  if (key && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    // A replay takes its own keys; the live game's players hear none while it is watched.
    if (replay_) {
      if (event->type() == QEvent::KeyPress && replay_->HandleKey(keyEvent)) return true;
      return QMainWindow::eventFilter(watched, event);
    }
    // Escape is used up even when the window is not in full screen, so it never reaches the
    // players' keys.
    if (event->type() == QEvent::KeyPress && keyEvent.key() == Qt::Key_Escape) {
      if (IsFullScreen()) fullScreen_->setChecked(false);
      return true;
    }
    if (keyboard_.Handle(keyEvent)) return true;
    // P pauses a game played alone, unless it is one of the players' keys.
    if (event->type() == QEvent::KeyPress && keyEvent.key() == Qt::Key_P && !keyEvent.isAutoRepeat() &&
        keyEvent.modifiers() == Qt::NoModifier && CanPause()) {
      pause_->toggle();
      return true;
    }
  }
  // The frame covers the window and receives the mouse moves itself, so they are passed on from
  // here; the event then continues on its normal way.
  if (event->type() == QEvent::MouseMove && watched == frame_) mouseMoveEvent(static_cast<QMouseEvent*>(event));
  // Another screen may have another pixel ratio and size: the view's scale and "Fit" follow.
  if (event->type() == QEvent::ScreenChangeInternal && watched == this && shown_) {
    // Put off until the event loop runs again, so that Qt has finished moving the window to the
    // new screen before sizes are taken from it.
    QTimer::singleShot(0, this, [this] {
      frame_->SizeView();
      frame_->LayoutWindow();
    });
  }
  return QMainWindow::eventFilter(watched, event);
}

// Global coordinates make it unimportant whether the event was addressed to the frame or to the
// window.
void MainWindow::mouseMoveEvent(QMouseEvent* event) { frame_->TrackPointer(event->globalPosition().toPoint()); }

}  // namespace detonia
