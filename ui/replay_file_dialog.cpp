/*
 * Builds a dialog for saving only, which accepts a new file name and adds the suffix when the user
 * types none.
 */
#include "ui/replay_file_dialog.h"

namespace detonia {

std::unique_ptr<QFileDialog> MakeReplayFileDialog(QWidget* parent, const QString& startFolder) {
  auto dialog = std::make_unique<QFileDialog>(parent, "Save replay", startFolder, "Detonia replay (*.dtr)");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(ReplayFileSuffix);
  return dialog;
}

}  // namespace detonia
