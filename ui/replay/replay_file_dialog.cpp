/*
 * One function builds both dialogs, with the kind choosing the title, filter, file mode and accept
 * mode.
 */
#include "ui/replay/replay_file_dialog.h"

#include "ui/dialogs/map_file_dialog.h"

namespace detonia {

std::unique_ptr<QFileDialog> MakeReplayFileDialog(QWidget* parent, const QString& startFolder,
                                                  ReplayDialogKind kind, const QString& shippedFolder) {
  const bool save = kind == ReplayDialogKind::Save;
  auto dialog = std::make_unique<QFileDialog>(
      parent, save ? "Save replay" : "Watch replay", startFolder,
      save ? "Detonia replay (*.dtr)" : "Replays and recorded matches (*.dtr *.match);;All files (*)");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // Saving may name a file that does not exist yet, while watching must pick an existing one.
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A name typed without a suffix gets one: "round" becomes "round.dtr".
  if (save) dialog->setDefaultSuffix(ReplayFileSuffix);
  else ShowPlaces(*dialog, startFolder, shippedFolder);
  return dialog;
}

}  // namespace detonia
