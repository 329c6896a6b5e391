// The window's side of watching a replay: opening one, lending it the view, the score panel
// and the sound, and giving them back to the live game at its end. The live game keeps ticking
// unseen meanwhile (a host goes on serving its clients), with no keys for its local players.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include "game/constants.h"
#include "game/shipped_maps.h"
#include "ui/main_window.h"
#include "ui/record_text.h"
#include "ui/replay/replay_bar.h"
#include "ui/replay/replay_file.h"
#include "ui/replay/replay_file_dialog.h"
#include "ui/replay/replay_player.h"
#include "ui/sound.h"

namespace detonia {

QString MainWindow::ChooseReplayToWatch() {
  const auto dialog = MakeReplayFileDialog(this, QDir::currentPath(), ReplayDialogKind::Watch,
                                           QString::fromStdString(ShippedMapsFolder().string()));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().first();
}

void MainWindow::WatchReplayClick() {
  const QString file = ChooseReplayToWatch();
  if (file.isEmpty()) return;
  ReplayFile opened = OpenReplayFile(file.toLocal8Bit().toStdString());
  if (!opened.Loaded) {
    ShowErrorBox(QString::fromStdString(opened.Error));
    return;
  }
  StartReplay(*opened.Loaded, QFileInfo(file).fileName());
}

void MainWindow::StartReplay(const Match& match, const QString& name) {
  EndReplay();
  if (IsFullScreen()) fullScreen_->setChecked(false);  // the controls live in the windowed layout
  keyboard_.ReleaseAll();
  localInput_.reset();
  live_.Hold();

  ReplayStage stage;
  stage.FitView = [this](int width, int height) {
    frame_->Drawing().Fit(width * CellPixels, height * CellPixels);
    frame_->SizeView();
    frame_->LayoutWindow();
  };
  // Names show as while Tab is held: a replay is watched to see who did what.
  stage.DrawFrame = [this](GameState& state, FrameMemory& memory) { frame_->Draw(state, true, memory); };
  stage.ShowScores = [this](const ScoreLabels& labels) { frame_->ShowScores(labels); };
  stage.PlayCue = [this](Cue cue) {
    if (sound_) sound_->Play(cue);
  };
  auto player = std::make_unique<ReplayPlayer>(match, std::move(stage), Visual());
  replay_ = new ReplayBar(std::move(player), frame_);
  frame_->SetControls(replay_);
  connect(replay_, &ReplayBar::Finished, this, &MainWindow::EndReplay);
  connect(replay_, &ReplayBar::StatusChanged, this, [this, name](const QString& gameOver) {
    frame_->SetStatus(gameOver.isEmpty() ? "Watching " + name : "Watching " + name + " - " + gameOver);
  });
  replay_->show();
  frame_->SetStatus("Watching " + name);
  frame_->SizeView();
  frame_->LayoutWindow();
}

void MainWindow::EndReplay() {
  if (!replay_) return;
  // It may be inside one of its own handlers now.
  replay_->hide();
  replay_->deleteLater();
  replay_ = nullptr;
  frame_->SetControls(nullptr);
  keyboard_.ReleaseAll();
  if (!live_.AreaFitted()) frame_->ShowTitle();
  state_.GroundDirty = true;
  if (const std::optional<GameOverRanking> gameOver = live_.Release()) {
    // Not from inside the replay's own handlers.
    QTimer::singleShot(0, this, [this, ranking = *gameOver] { live_.ShowGameOver(ranking); });
  }
}

}  // namespace detonia
