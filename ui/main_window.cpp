#include "ui/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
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
#include "ui/dialogs/connecting_dialog.h"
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
#include "ui/sound.h"
#include "ui/view/text_colours.h"
#include "ui/view/view_zoom.h"
#include "ui/dialogs/visual_options_dialog.h"

namespace detonia {

namespace {

constexpr int TickMilliseconds = 30;
constexpr int ScorePanelHeight = 81;
constexpr int StatusLineHeight = 41;
constexpr int ViewInset = 8;
// A title and a close button only: no minimise or maximise.
constexpr Qt::WindowFlags WindowedFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

QString Colour(const Rgb& c) { return QString("rgb(%1,%2,%3)").arg(c.Red).arg(c.Green).arg(c.Blue); }

QLabel* PanelLabel(QWidget* parent, const QString& text, const QString& colour, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setFont(QFont("Comic Sans MS", 9, QFont::Bold));
  label->setStyleSheet("color: " + colour + "; background: transparent;");
  label->move(x, y);
  label->adjustSize();
  return label;
}

QFrame* BlackPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::Box);
  panel->setLineWidth(1);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, ToColour(Black));
  palette.setColor(QPalette::WindowText, QColor(90, 90, 90));
  panel->setPalette(palette);
  return panel;
}

}  // namespace

GameView::GameView(const QtDrawTarget& target, QWidget* parent) : QWidget(parent), target_(target) {
  ratio_ = devicePixelRatioF();
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void GameView::SetZoom(int zoom) {
  zoom_ = zoom;
  ratio_ = devicePixelRatioF();
  setFixedSize(ScaledViewSize(target_.ViewSize(), DeviceScale(zoom_, ratio_), ratio_));
}

// Asking the window for its pixel ratio is dear next to a still frame, which asks 33 times a
// second: it is kept, and taken anew when the view moves to another screen.
bool GameView::event(QEvent* event) {
  if (event->type() == QEvent::ScreenChangeInternal) ratio_ = devicePixelRatioF();
  return QWidget::event(event);
}

void GameView::UpdateImageRects(const std::vector<PixelRect>& rects) {
  if (rects.empty()) return;
  const double factor = DeviceScale(zoom_, ratio_) / ratio_;
  const QRectF shown(QPointF(0, 0), QSizeF(target_.ViewSize()) * factor);
  QRegion region;
  for (const PixelRect& rect : rects) {
    // Rounded outwards, so a factor that is not whole still covers every pixel it touches.
    const QRectF scaled = QRectF(rect.X * factor, rect.Y * factor, rect.Width * factor, rect.Height * factor) & shown;
    if (!scaled.isEmpty()) region += scaled.toAlignedRect();
  }
  if (!region.isEmpty()) update(region);
}

// Scaled by Qt on the way to the screen, nearest pixel (no smooth transform), so the game's
// own drawing stays at one pixel a pixel.
void GameView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& image = target_.View();
  const double ratio = ratio_;
  const int scale = DeviceScale(zoom_, ratio);
  if (scale == 1 && ratio == 1.0) {
    for (const QRect& part : event->region()) painter.drawImage(part.topLeft(), image, part);
    return;
  }
  const QRectF shown(QPointF(0, 0), QSizeF(image.size()) * (scale / ratio));
  painter.drawImage(shown, image);
  // A pixel ratio that is not whole leaves a sliver of less than a logical pixel.
  if (shown.width() < width()) painter.fillRect(QRectF(shown.width(), 0, width() - shown.width(), height()), Qt::black);
  if (shown.height() < height())
    painter.fillRect(QRectF(0, shown.height(), shown.width(), height() - shown.height()), Qt::black);
}

void GameView::mouseMoveEvent(QMouseEvent*) { emit MouseMoved(); }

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

  BuildClientArea();
  BuildMenus();
  // Last: the pictures may still be decoding meanwhile.
  drawing_.Initialize(LoadAtlas(), LoadTitlePicture());
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // The dialogs and the chat window are made when first needed: the window shows sooner.
  loop_.ShowChat = [this](const MsgChat& line) { Chat()->ShowReceived(line); };
  // These come from inside the receive loop, where the session's socket may just have closed:
  // it is let go before anything can open a dialog.
  loop_.Joined = [this] {
    WatchSession();
    if (awaitingJoin_) Connecting().accept();
  };
  loop_.SessionLost = [this] { WatchSession(); };
  loop_.JoinFailed = [this](const std::string& why) {
    WatchSession();
    if (!awaitingJoin_) {
      ShowErrorBox(QString::fromStdString(why));
      return;
    }
    joinFailure_ = why;
    Connecting().done(ConnectingDialog::Failed);
  };

  KeepComeBackTexts();
  tick_.setInterval(TickMilliseconds);
  tick_.setTimerType(Qt::PreciseTimer);
  connect(&tick_, &QTimer::timeout, this, &MainWindow::Tick);
  loop_.KeepRounds(&rounds_);
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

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
    if (!options_.DiscoveryTargets.empty()) sessionDialog_->SetDiscoveryTargets(options_.DiscoveryTargets);
    if (!options_.PlayerName.empty()) sessionDialog_->SetPlayerName(ShownText(options_.PlayerName));
  }
  return *sessionDialog_;
}

ConnectingDialog& MainWindow::Connecting() {
  if (!connectingDialog_) {
    connectingDialog_ = new ConnectingDialog(this);
    // Cancel gives the join up at once; nothing else changes.
    connect(connectingDialog_, &QDialog::rejected, this, [this] {
      if (loop_.Connecting()) LeaveSession();
    });
  }
  return *connectingDialog_;
}

ChatWindow* MainWindow::Chat() {
  if (!chatWindow_) {
    chatWindow_ = new ChatWindow(this);
    chatWindow_->SendLine = [this](const MsgChat& line) { loop_.SendChat(line); };
    chatWindow_->OwnName = [this] {
      Session* session = CurrentSession();
      return session ? session->OwnPlayer().Name : std::string("Not connected");
    };
  }
  return chatWindow_;
}

void MainWindow::BuildClientArea() {
  client_ = new QWidget(this);
  client_->setMouseTracking(true);
  setCentralWidget(client_);

  panel1_ = BlackPanel(client_);
  panel1_->setObjectName("Panel1");
  const char* headings[TeamCount] = {"Red", "Blue", "Yellow", "Green"};
  const char* rows[3] = {"Kills", "Score", "Place"};
  for (int r = 0; r < 3; ++r) PanelLabel(panel1_, rows[r], Colour(White), 8, 22 + 14 * r);
  for (int team = 1; team <= TeamCount; ++team) {
    const int x = 48 * team;
    const QString colour = Colour(TeamOnDark(team));
    PanelLabel(panel1_, headings[team - 1], colour, x, 2);
    auto* frame = new QFrame(panel1_);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(x, 20, 41, 50);
    for (int r = 0; r < 3; ++r) {
      QLabel* label = PanelLabel(panel1_, "000", colour, x + 8, 22 + 14 * r);
      label->setObjectName(QString("Label%1").arg(9 + 3 * (team - 1) + r));
      scoreLabels_[team - 1][r] = label;
    }
  }

  bevel1_ = new QFrame(client_);
  bevel1_->setFrameShape(QFrame::Panel);
  bevel1_->setFrameShadow(QFrame::Sunken);
  bevel1_->setLineWidth(2);
  view_ = new GameView(drawing_, client_);
  view_->setObjectName("DXDraw1");
  paused_ = new QLabel("Paused", view_);
  paused_->setObjectName("Paused1");
  paused_->setAlignment(Qt::AlignCenter);
  paused_->setFont(DialogFont(20, true));
  paused_->setStyleSheet("color: white; background: rgba(0, 0, 0, 150);");
  paused_->setAttribute(Qt::WA_TransparentForMouseEvents);
  paused_->hide();
  connect(view_, &GameView::MouseMoved, this, [this] { panel1_->setAttribute(Qt::WA_TransparentForMouseEvents, true); });

  panel2_ = BlackPanel(client_);
  panel2_->setFrameShadow(QFrame::Sunken);
  status_ = PanelLabel(panel2_, NoAreaText, Colour(White), 8, 8);
  status_->setObjectName("Label1");
  for (QWidget* widget : client_->findChildren<QWidget*>()) widget->setFocusPolicy(Qt::NoFocus);
}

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
  auto* zoomGroup = new QActionGroup(zoom);
  const std::pair<ZoomChoice, QString> zoomCaptions[] = {{ZoomChoice::One, QString("&1") + QChar(0x00D7)},
                                                         {ZoomChoice::Two, QString("&2") + QChar(0x00D7)},
                                                         {ZoomChoice::Three, QString("&3") + QChar(0x00D7)},
                                                         {ZoomChoice::Fit, "&Fit"}};
  for (const auto& [choice, caption] : zoomCaptions) {
    QAction* item = zoom->addAction(caption, this, [this, choice] { ZoomClick(choice); });
    item->setCheckable(true);
    zoomGroup->addAction(item);
    zoomItems_[static_cast<size_t>(choice)] = item;
  }
  zoomItems_[static_cast<size_t>(zoom_)]->setChecked(true);

  QMenu* about = bar->addMenu("&About");
  about->addAction("&About", this, &MainWindow::AboutClick);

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
  destroy1_->setEnabled(false);
  destroy2_->setEnabled(false);
}

bool MainWindow::IsFullScreen() const { return fullScreen_->isChecked(); }

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void MainWindow::FormShow() {
  // Right after the window shows: its thread opens SDL, whose libraries would hold the
  // program's own loading of what showing the window needs. The pads start on the first tick
  // after that.
  if (options_.Sound)
    QTimer::singleShot(0, this, [this] {
      sound_ = std::make_unique<SoundCues>();
      sound_->SetVolume(volume_);
      if (mutedBeforeSound_) sound_->SetMuted(*mutedBeforeSound_);
    });
  startDir_ = QDir::currentPath().toStdString();
  ::detonia::FormShow(state_, loop_, options_.Seed);
  // Without a file, the options' own defaults.
  ApplyVisual(LoadOptions(startDir_, VisualOptions{}));
  keysFile_ = ReadKeysFile(startDir_);
  keyboard_.SetAssignment(keysFile_.Keys);
  KeepComeBackTexts();
  zoom_ = LoadZoom(startDir_);
  zoomItems_[static_cast<size_t>(zoom_)]->setChecked(true);
  InitializeSurface();
  if (!options_.MapFile.empty() && loop_.LoadMap(options_.MapFile)) SaveLastMap(startDir_, options_.MapFile);
  layout()->activate();
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  KeepOnScreen();  // a window larger than the screen starts at its top-left corner
  tick_.start();
  if (!options_.JoinAddress.empty()) {
    JoinOptions join;
    ParseHostAndPort(options_.JoinAddress, join.Address, join.Port);  // checked by the caller
    join.PlayerName = options_.PlayerName;
    join.Password = options_.Password;
    QTimer::singleShot(0, this, [this, join] {
      if (OpenSession(false, HostOptions{}, join) != OpenOutcome::Failed) return;
      // The user corrects what was tried, or gives up.
      Sessions().PrepareJoin(join);
      StartMultiplayerClick();
    });
  }
}

void MainWindow::InitializeSurface() {
  drawing_.Initialize(LoadAtlas(), LoadTitlePicture());
  frameMemory_ = {};
  SizeView();
  LayoutWindow();
}

void MainWindow::Tick() {
  if (pause_->isChecked() && !loop_.Paused()) SetPaused(false);  // a session ended it
  SampleLocalInput();
  loop_.TickStep(LocalKeysFromLogicalInputs(localInput_));
  WatchSession();
  if (replay_) replay_->WindowTick();
  // What the tick's pumping took in is handed out right after it, in a step of its own: a
  // handler may hold a dialog open, and ticks go on meanwhile.
  if (loop_.HasSession()) QMetaObject::invokeMethod(this, &MainWindow::Receive, Qt::QueuedConnection);
}

// The receive loop runs between ticks, woken by what arrives; while one of its handlers holds a
// dialog open, the rest of the batch waits.
void MainWindow::Receive() {
  loop_.ReceiveStep();
  WatchSession();
}

// The window sleeps until a tick or a packet: the session's socket is watched while there is one.
void MainWindow::WatchSession() {
  const intptr_t socket = loop_.ArrivalSocket();
  if (arrivals_ && arrivals_->socket() == socket && arrivals_->isEnabled()) return;
  if (arrivals_) {
    // It may be the one being handled right now.
    arrivals_->setEnabled(false);
    arrivals_->deleteLater();
    arrivals_ = nullptr;
  }
  if (socket < 0) return;
  arrivals_ = new QSocketNotifier(socket, QSocketNotifier::Read, this);
  connect(arrivals_, &QSocketNotifier::activated, this, &MainWindow::Receive);
}

bool MainWindow::InputActive() const { return QApplication::activeWindow() == this; }

void MainWindow::PlayCue(Cue cue) {
  if (sound_ && !replay_) sound_->Play(cue);
}

// Once a tick, before the game's step: both local players' words and the names drawn while
// Tab is held come from this one reading, which also takes up the keyboard's taps.
void MainWindow::SampleLocalInput() {
  if (options_.Joystick && !joysticks_) joysticks_ = Joysticks::StartWithoutWaiting();
  localInput_ = keyboard_.Sample();
  if (!InputActive() || replay_) {
    localInput_.reset();
    return;
  }
  if (joysticks_) localInput_ |= joysticks_->Read(keysFile_.Keys);
}

void MainWindow::ShowScores(const ScoreLabels& labels) {
  if (replay_) {
    for (int team = 0; team < TeamCount; ++team)
      for (int row = 0; row < 3; ++row) liveScores_[team][row] = QString::fromStdString(labels[team][row]);
    return;
  }
  ShowScoreLabels(labels);
}

void MainWindow::ShowScoreLabels(const ScoreLabels& labels) {
  for (int team = 0; team < TeamCount; ++team)
    for (int row = 0; row < 3; ++row) scoreLabels_[team][row]->setText(QString::fromStdString(labels[team][row]));
}

void MainWindow::SetStatusText(const std::string& text) {
  if (replay_) {
    liveStatus_ = ShownText(text);
    return;
  }
  status_->setText(ShownText(text));
  status_->adjustSize();
}

void MainWindow::FitViewToArea(int width, int height) {
  liveAreaFitted_ = true;
  if (replay_) return;  // fitted when the replay ends
  drawing_.Fit(width * CellPixels, height * CellPixels);
  frameMemory_ = {};
  SizeView();
  if (ZoomFallsBack()) ShowNotice(state_, loop_, ZoomFallbackText(ZoomFactor(zoom_), WindowFitZoom()));
  state_.GroundDirty = true;
}

// The largest factor at which the window keeps on the screen's free area (1 when even that
// does not fit).
int MainWindow::WindowFitZoom() const {
  const QScreen* screen = this->screen();
  if (!screen) return MaxZoom;
  const QSize view = drawing_.ViewSize();
  const QSize frame = frameGeometry().size() - geometry().size();
  const int bar = replay_ ? replay_->sizeHint().height() : 0;
  const QSize clientAt1x = view + QSize(2 * ViewInset, ScorePanelHeight + 2 * ViewInset + bar + StatusLineHeight);
  const int menu = std::max(menuBar()->heightForWidth(clientAt1x.width()), menuBar()->sizeHint().height());
  return FitZoom(screen->availableGeometry().size(), clientAt1x + frame + QSize(0, menu), view);
}

// The factor the view is shown at now: the choice as far as the window stays on the screen's
// free area ("Fit" the largest that does). Full screen always takes the largest factor that
// fits the screen; the choice is the window's.
int MainWindow::ShownZoom() const {
  if (IsFullScreen()) {
    const QSize view = drawing_.ViewSize();
    const QSize room = screen() ? screen()->geometry().size() : size();
    // The frame is centred on the screen but starts below the menu bar: it stays clear of it
    // at the bottom too.
    const int menu = menuBar()->sizeHint().height();
    return FitZoom(room - QSize(0, 2 * menu), view + QSize(2 * ViewInset, 2 * ViewInset), view);
  }
  const int largest = WindowFitZoom();
  return zoom_ == ZoomChoice::Fit ? largest : std::min(ZoomFactor(zoom_), largest);
}

void MainWindow::SizeView() {
  view_->SetZoom(ShownZoom());
  paused_->setGeometry(view_->rect());
  // A factor that would push the window off the screen cannot be chosen.
  const int largest = WindowFitZoom();
  for (const ZoomChoice choice : {ZoomChoice::One, ZoomChoice::Two, ZoomChoice::Three}) {
    QAction* item = zoomItems_[static_cast<size_t>(choice)];
    if (!item) continue;
    const bool fits = ZoomFactor(choice) <= std::max(largest, 1);
    item->setEnabled(fits);
    item->setToolTip(fits ? QString() : QString("Too large for this screen with this map"));
  }
}

bool MainWindow::ZoomFallsBack() const {
  return zoom_ != ZoomChoice::Fit && !IsFullScreen() && ZoomFactor(zoom_) > WindowFitZoom();
}

void MainWindow::ZoomClick(ZoomChoice choice) {
  zoom_ = choice;
  SaveZoom(startDir_, choice);
  SizeView();
  LayoutWindow();
}

// A window that grew keeps its place as far as the screen's free area allows.
void MainWindow::KeepOnScreen() {
  if (!shown_ || !isVisible() || IsFullScreen() || !screen()) return;
  layout()->activate();
  const QRect place = frameGeometry();
  const QPoint inside = PlaceInside(screen()->availableGeometry(), place);
  if (inside != place.topLeft()) move(inside);
}

void MainWindow::LayoutWindow() {
  const int w = view_->width();
  const int h = view_->height();
  if (IsFullScreen()) {
    const QSize screen = this->screen() ? this->screen()->geometry().size() : size();
    const int left = (screen.width() - w) / 2;
    const int top = (screen.height() - h) / 2;
    bevel1_->setGeometry(left, top, w + 2 * ViewInset, h + 2 * ViewInset);
    view_->move(left + ViewInset, top + ViewInset);
    return;
  }
  // A replay's controls go under the view, the window as wide as they need.
  const int width = std::max(w + 2 * ViewInset, replay_ ? replay_->minimumSizeHint().width() : 0);
  const int left = (width - w) / 2 - ViewInset;
  bevel1_->setGeometry(left, ScorePanelHeight, w + 2 * ViewInset, h + 2 * ViewInset);
  view_->move(left + ViewInset, ScorePanelHeight + ViewInset);
  int below = bevel1_->y() + bevel1_->height();
  if (replay_) {
    replay_->setGeometry(0, below, width, replay_->sizeHint().height());
    below += replay_->height();
  }
  panel1_->setGeometry(0, 0, width, ScorePanelHeight);
  panel2_->setGeometry(0, below, width, StatusLineHeight);
  client_->setFixedSize(width, panel2_->y() + StatusLineHeight);
  KeepOnScreen();
}

void MainWindow::MenuStateChanged() {
  create1_->setEnabled(state_.CreateEnabled[1]);
  create2_->setEnabled(state_.CreateEnabled[2]);
  destroy1_->setEnabled(!state_.CreateEnabled[1]);
  destroy2_->setEnabled(!state_.CreateEnabled[2]);
}

// On the host it opens just after the tick that asked for it, so that ticks go on while it
// is open. A client opens it at once, inside the receive loop, which holds the host's later
// messages until it is closed.
void MainWindow::ShowGameOver(const GameOverRanking& ranking) {
  if (replay_) {
    liveGameOver_ = ranking;  // shown when the replay ends
    return;
  }
  if (state_.ClientRole) {
    GameOver().SetRanking(ranking);
    RunDialog(GameOver());
    return;
  }
  QTimer::singleShot(0, this, [this, ranking] {
    GameOver().SetRanking(ranking);
    RunDialog(GameOver());
  });
}

void MainWindow::ShowError(const std::string& text) {
  QTimer::singleShot(0, this, [this, text] { ShowErrorBox(QString::fromLocal8Bit(text.c_str())); });
}

// Worked out when the keys change rather than every frame.
void MainWindow::KeepComeBackTexts() {
  for (int local = 1; local <= LocalPlayerCount; ++local) {
    const ActionBindings& action = keysFile_.Keys.At(local, KeyAction::ActionOne);
    std::string caption;
    for (const PhysicalKey& key : action.Keys)
      if (caption.empty() && !key.Empty()) caption = KeyCaption(key);
    if (caption.empty() && action.Pad != PadButton::None) caption = PadCaption(action.Pad);
    comeBack_[local] = ComeBackText(RecordText(QString::fromStdString(caption), NameCapacity * 2));
  }
}

void MainWindow::DrawFrame() {
  if (replay_) return;  // the view is the replay's; the next frame after it is drawn whole
  ++frames_;
  const bool tabHeld = NamesHeld(localInput_);
  const std::vector<ViewText> texts = ViewTexts(state_, comeBack_, tabHeld, notes_, frames_, drawing_);
  ShowChanges(DrawChangedFrame(state_, drawing_, tabHeld, frameMemory_, texts));
}

void MainWindow::BonusTaken(int column, int row, uint8_t bonus) {
  if (replay_) return;
  NoteBonusTaken(notes_, column, row, BonusNote(bonus, state_.Settings.ScoreBonus), frames_);
}

void MainWindow::ShowChanges(const FrameChanges& changes) {
  if (changes.Whole)
    view_->update();
  else
    view_->UpdateImageRects(changes.Rects);
}

int MainWindow::RunDialog(QDialog& dialog) { return dialog.exec(); }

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
  for (int team = 1; team <= TeamCount; ++team) present[team - 1] = TeamInArea(state_.Area, team);
  CreatePlayerDialog& dialog = CreatePlayer();
  dialog.PrepareTeams(present);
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
  if (team == 0) {
    ShowNotice(state_, loop_, NoTeamText);
    return;
  }
  std::array<bool, TeamCount> present{};
  for (int t = 1; t <= TeamCount; ++t) present[t - 1] = TeamInArea(state_.Area, t);
  ComputerPlayerDialog& dialog = ComputerPlayer();
  dialog.Prepare(present, team, [this](int t) { return ShownText(ProposeBotName(state_, t)); });
  if (RunDialog(dialog) != QDialog::Accepted) return;
  loop_.AddBot(RecordText(dialog.PlayerName(), NameCapacity), dialog.Team(), dialog.PlayerClass(), dialog.Level());
}

void MainWindow::LoadMapClick() {
  const QString file = ChooseMapFile();
  if (file.isEmpty()) return;
  const std::string chosen = file.toLocal8Bit().toStdString();
  if (loop_.LoadMap(chosen)) SaveLastMap(startDir_, chosen);
}

// The round so far, or right after a game over the round it ended.
void MainWindow::SaveReplayClick() {
  const std::string replay = rounds_.Saved(loop_.Ticks());
  if (replay.empty()) {
    ShowNotice(state_, loop_, NoReplayText);
    return;
  }
  const QString file = ChooseReplayFile();
  if (file.isEmpty()) return;
  std::ofstream out(file.toLocal8Bit().toStdString(), std::ios::binary | std::ios::trunc);
  out << replay;
  out.flush();
  if (!out) ShowErrorBox(QString("The replay could not be saved in %1.").arg(file));
}

void MainWindow::OptionsClick() {
  VisualOptionsDialog& dialog = VisualOptionsBox();
  dialog.SetOptions(Visual());
  if (RunDialog(dialog) != QDialog::Accepted) return;
  ApplyVisual(dialog.Options());
}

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
  if (!UpdateKeysFile(startDir_, [this](KeysFile& file) { file.Keys = keysFile_.Keys; }))
    ShowErrorBox(QString("The keys could not be saved in %1.").arg(QString::fromStdString(startDir_) + "/" + KeysFileName));
}

void MainWindow::AboutClick() { RunDialog(About()); }

void MainWindow::StartMultiplayerClick() {
  if (CurrentSession() || loop_.Connecting() || RunDialog(Sessions()) != QDialog::Accepted) return;
  const bool host = Sessions().ChosenMode() == SessionDialog::Mode::Host;
  OpenSession(host, Sessions().HostChoice(), Sessions().JoinChoice());
}

MainWindow::OpenOutcome MainWindow::OpenSession(bool host, const HostOptions& hostOptions,
                                                const JoinOptions& joinOptions) {
  pause_->setChecked(false);  // a session is never paused
  std::string error = host ? loop_.Host(hostOptions) : loop_.Join(joinOptions);
  WatchSession();
  if (error.empty() && !host) {
    Connecting().SetTarget(joinOptions.Address, joinOptions.Port);
    joinFailure_.clear();
    awaitingJoin_ = true;
    const int result = RunDialog(Connecting());
    awaitingJoin_ = false;
    if (result == QDialog::Rejected) {
      if (loop_.Connecting()) LeaveSession();
      return OpenOutcome::Cancelled;
    }
    error = joinFailure_;
  }
  if (!error.empty()) {
    ShowErrorBox(QString::fromStdString(error));
    return OpenOutcome::Failed;
  }
  return OpenOutcome::Opened;
}

void MainWindow::StopMultiplayerClick() { LeaveSession(); }

bool MainWindow::CanPause() const { return !loop_.HasSession() && !replay_; }

void MainWindow::SetPaused(bool on) {
  if (on && !CanPause()) on = false;
  loop_.SetPaused(on);
  paused_->setGeometry(view_->rect());
  paused_->setVisible(on);
  if (pause_->isChecked() != on) pause_->setChecked(on);
}

void MainWindow::LeaveSession() {
  loop_.CloseSession();
  WatchSession();
}

void MainWindow::ServerClick() {
  ServerOptionsDialog& dialog = ServerOptions();
  dialog.Load(state_.Settings);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  loop_.ApplyOptions(dialog.Chosen(state_.Settings.KillsLimit));
}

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
  editor_->raise();
  editor_->activateWindow();
}

void MainWindow::ChatClick() {
  state_.ChatRecipient = 0;
  Chat()->ShowAndRaise();
}

// Full screen is a borderless window covering the screen with the view in its centre; the
// window's place and size come back on leaving. It does not rely on a window manager.
void MainWindow::SetFullScreen(bool on) {
  if (!on) {
    LeaveFullScreen();
    return;
  }
  windowedGeometry_ = saveGeometry();
  windowedPlace_ = geometry();
  // The windowed layout fixes the sizes; full screen takes whatever the screen has.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  for (QWidget* widget : {static_cast<QWidget*>(this), client_}) {
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // The menu bar stays: "Full screen" chosen again is one way back.
  panel1_->hide();
  panel2_->hide();
  const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setGeometry(screen);
  showFullScreen();
  setGeometry(screen);
  activateWindow();
  InitializeSurface();
  FitViewToArea(state_.Area.Width, state_.Area.Height);
  LayoutWindow();
}

void MainWindow::LeaveFullScreen() {
  setWindowFlags(WindowedFlags);
  showNormal();
  panel1_->show();
  panel2_->show();
  InitializeSurface();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  FitViewToArea(state_.Area.Width, state_.Area.Height);
  LayoutWindow();
  restoreGeometry(windowedGeometry_);
  // The client area's own place: move() would place the frame there and creep by its width.
  setGeometry(windowedPlace_);
  KeepOnScreen();  // the zoom may have changed meanwhile
  activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The editor this window made goes with it, unless its unsaved map keeps both open.
  if (editor_ && editor_->parent() == this && editor_->isVisible() && !editor_->close()) {
    event->ignore();
    return;
  }
  SaveOptions(startDir_, Visual());
  LeaveSession();
  tick_.stop();
  if (chatWindow_) chatWindow_->close();
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (!isActiveWindow()) keyboard_.ReleaseAll();
  if (sound_)
    sound_->SetMuted(!isActiveWindow());
  else
    mutedBeforeSound_ = !isActiveWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  if (key && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    // A replay takes its own keys; the live game's players hear none while it is watched.
    if (replay_) {
      if (event->type() == QEvent::KeyPress && replay_->HandleKey(keyEvent)) return true;
      return QMainWindow::eventFilter(watched, event);
    }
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
  if (event->type() == QEvent::MouseMove && watched == client_) mouseMoveEvent(static_cast<QMouseEvent*>(event));
  // Another screen may have another pixel ratio and size: the view's scale and "Fit" follow.
  if (event->type() == QEvent::ScreenChangeInternal && watched == this && shown_) {
    QTimer::singleShot(0, this, [this] {
      SizeView();
      LayoutWindow();
    });
  }
  return QMainWindow::eventFilter(watched, event);
}

// The score panel takes the mouse only while the pointer is over it.
void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = client_->mapFromGlobal(event->globalPosition().toPoint());
  const QRect panel = panel1_->geometry();
  const bool inside = panel.left() < at.x() && at.x() < panel.left() + panel.width() && panel.top() < at.y() &&
                      at.y() < panel.top() + panel.height();
  panel1_->setAttribute(Qt::WA_TransparentForMouseEvents, !inside);
}

}  // namespace detonia
