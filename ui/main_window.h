// The main window: the menus and their commands around the game frame (ui/view/game_frame.h).
// It owns the game state for the whole run; what the game shows goes through the live display,
// which a watched replay holds back, and its loop is the game's outside world.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game_hooks.h"
#include "game/game_state.h"
#include "net/enet_session.h"
#include "host/host_loop.h"
#include "record/match_recorder.h"
#include "net/session.h"
#include "ui/input/keyboard.h"
#include "ui/input/keys_file.h"
#include "ui/options_file.h"
#include "ui/replay/live_display.h"
#include "ui/view/game_frame.h"
#include "ui/view/view_options.h"
#include "ui/view/view_texts.h"

class QAction;
class QDialog;
class QMenu;

namespace detonia {

class AboutDialog;
class ChatWindow;
class ComputerPlayerDialog;
class CreatePlayerDialog;
class ServerOptionsDialog;
class SessionDialog;
class GameOverDialog;
class Joysticks;
class KeysDialog;
class MapEditorWindow;
class ReplayBar;
class SessionLink;
struct Match;
class SoundCues;
class VisualOptionsDialog;

// The status line when "Save replay..." has no round: none was hosted yet.
inline constexpr char NoReplayText[] = "No round to save yet";

struct StartOptions {
  std::string MapFile;            // loaded at start-up as "Load map" would
  std::optional<uint64_t> Seed;   // else from the clock
  bool Sound = true;              // false: no sound device is opened
  bool Joystick = true;
  std::string JoinAddress;        // "HOST[:PORT]": join that session at start-up
  std::string PlayerName;         // the session player's name for --join and the dialog
  std::string Password;           // for --join, from --password-file
  std::vector<std::string> DiscoveryTargets;  // where "Find sessions" asks; empty: the local network
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(StartOptions options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  GameState& State() { return state_; }
  const QtDrawTarget& Drawing() const { return frame_->Drawing(); }
  QWidget* Client() const { return frame_; }
  GameView* View() const { return frame_->View(); }
  bool IsFullScreen() const { return frame_->IsFullScreen(); }
  ZoomChoice Zoom() const { return frame_->Zoom(); }
  // The "Visual Options" as they are now, and the sound cues (null without sound).
  VisualOptions Visual() const;
  SoundCues* Sound() const { return sound_.get(); }

  Session* CurrentSession() const { return loop_.Current(); }
  HostLoop& Loop() { return loop_; }
  // Made when first asked for, as are the dialogs.
  ChatWindow* Chat();
  CreatePlayerDialog& CreatePlayer();
  // The replay being watched, or null: the live game goes on unseen meanwhile.
  ReplayBar* Replay() const { return replay_; }

  // What the game shows goes here: the live display, which a watched replay holds back.
  GameDisplay& Display() { return live_; }

  // The map editor that "Map editor..." shows; one the window did not make stays the other's.
  void AttachMapEditor(MapEditorWindow* editor);
  MapEditorWindow* MapEditor() const;

 public slots:
  void Tick();

 protected:
  // Modal for the user, never for the game: the tick timer goes on while a dialog is open.
  virtual int RunDialog(QDialog& dialog);
  virtual QString ChooseMapFile();
  virtual QString ChooseReplayFile();     // where "Save replay..." writes
  virtual QString ChooseReplayToWatch();  // what "Watch replay..." opens
  virtual void ShowErrorBox(const QString& text);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // What the live game shows when the live display lets it through.
  class Shown final : public GameDisplay {
   public:
    explicit Shown(MainWindow& window) : window_(window) {}
    void PlayCue(Cue cue) override;
    void BonusTaken(int column, int row, uint8_t bonus) override;
    void ShowScores(const ScoreLabels& labels) override;
    void SetStatusText(const std::string& text) override;
    void FitViewToArea(int width, int height) override;
    void LayoutWindow() override;
    void MenuStateChanged() override;
    void ShowGameOver(const GameOverRanking& ranking) override;
    void ShowError(const std::string& text) override;
    void DrawFrame() override;

   private:
    MainWindow& window_;
  };

  ComputerPlayerDialog& ComputerPlayer();
  VisualOptionsDialog& VisualOptionsBox();
  KeysDialog& Keys();
  AboutDialog& About();
  GameOverDialog& GameOver();
  ServerOptionsDialog& ServerOptions();
  SessionDialog& Sessions();
  void BuildMenus();
  void FormShow();
  void CreateClick(int localPlayer);
  void AddBotClick();
  void LoadMapClick();
  void SaveReplayClick();
  void OptionsClick();
  void ApplyVisual(const VisualOptions& options);
  void KeysClick();
  void AboutClick();
  void StartMultiplayerClick();
  void StopMultiplayerClick();
  bool CanPause() const;  // a game played alone, not a replay
  void SetPaused(bool on);
  void ServerClick();
  void ChatClick();
  void MapEditorClick();
  void SetFullScreen(bool on);
  void ZoomClick(ZoomChoice choice);
  void ShowZoomRoom(int largest);
  bool InputActive() const;
  void KeepComeBackTexts();  // keysFile_.Keys changed
  void SampleLocalInput();
  // Watching a replay (ui/replay_watch.cpp).
  void WatchReplayClick();
  void StartReplay(const Match& match, const QString& name);
  void EndReplay();

  StartOptions options_;
  GameState state_;
  std::deque<RisingNote> notes_;  // over cells whose bonus was just taken
  int64_t frames_ = 0;            // frames drawn, the clock of the notes
  KeyboardState keyboard_;
  KeysFile keysFile_;  // "keys.cfg" as read at start-up, with the keys as they are now
  std::array<std::string, LocalPlayerCount + 1> comeBack_;  // what the view tells a dead local player
  std::unique_ptr<Joysticks> joysticks_;
  std::unique_ptr<SoundCues> sound_;
  int volume_ = FullVolume;  // of the sound cues, as "Visual Options" sets it
  std::optional<bool> mutedBeforeSound_;  // the window was activated or left before sound_ was made
  LogicalInputs localInput_;  // read once at the start of each tick
  std::string startDir_;
  bool shown_ = false;
  QTimer tick_;
  RoundRecordings rounds_;  // the round in progress and the last one, for "Save replay..."
  Shown shownLive_{*this};
  LiveDisplay live_{shownLive_};
  HostLoop loop_{state_, live_};
  GameFrame* frame_ = nullptr;
  SessionLink* link_ = nullptr;  // a child: the loop's session callbacks reach it until the end

  QMenu* bomberMenu_ = nullptr;
  QMenu* multiplayerMenu_ = nullptr;
  QMenu* visualMenu_ = nullptr;
  QAction* create1_ = nullptr;
  QAction* destroy1_ = nullptr;
  QAction* create2_ = nullptr;
  QAction* destroy2_ = nullptr;
  QAction* loadMap_ = nullptr;
  QAction* addBot_ = nullptr;
  QAction* removeBots_ = nullptr;
  QAction* saveReplay_ = nullptr;
  QAction* startMultiplayer_ = nullptr;
  QAction* stopMultiplayer_ = nullptr;
  QAction* server_ = nullptr;
  QAction* chat_ = nullptr;
  QAction* fullScreen_ = nullptr;
  std::array<QAction*, 4> zoomItems_{};  // in the order of ZoomChoice

  CreatePlayerDialog* createDialog_ = nullptr;
  ComputerPlayerDialog* botDialog_ = nullptr;
  VisualOptionsDialog* optionsDialog_ = nullptr;
  KeysDialog* keysDialog_ = nullptr;
  AboutDialog* aboutDialog_ = nullptr;
  GameOverDialog* gameOverDialog_ = nullptr;
  ServerOptionsDialog* serverDialog_ = nullptr;
  SessionDialog* sessionDialog_ = nullptr;
  ChatWindow* chatWindow_ = nullptr;
  QPointer<MapEditorWindow> editor_;
  QAction* watchReplay_ = nullptr;
  QAction* pause_ = nullptr;
  ReplayBar* replay_ = nullptr;
};

}  // namespace detonia
