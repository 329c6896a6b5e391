#include "ui/map_file_dialog.h"

#include <QDir>
#include <QUrl>

namespace detonia {

std::unique_ptr<QFileDialog> MakeMapFileDialog(QWidget* parent, const QString& startFolder,
                                               const QString& shippedFolder) {
  auto dialog = std::make_unique<QFileDialog>(parent, "Load map", startFolder, "Detonia map file (*.dtm)");
  // A desktop's own dialog ignores the places we add.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // A fixed list: the dialog remembers its places between runs, and folders of earlier runs
  // would pile up.
  QList<QUrl> places{QUrl::fromLocalFile(startFolder)};
  if (QDir(shippedFolder).exists()) places.append(QUrl::fromLocalFile(QDir(shippedFolder).canonicalPath()));
  for (const QUrl& place : {QUrl::fromLocalFile(QDir::homePath()), QUrl("file:")})
    if (!places.contains(place)) places.append(place);
  dialog->setSidebarUrls(places);
  return dialog;
}

}  // namespace detonia
