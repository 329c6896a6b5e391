/*
 * Sets up a file dialog for opening map files and replaces its Type column with the name stored in
 * each map. The dialog's file model is wrapped in a proxy, which reads a file when the view asks
 * for that column and keeps the result by path. MakeMapFileDialog puts the parts together and has
 * ShowPlaces fill the sidebar.
 */
#include "ui/dialogs/map_file_dialog.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QUrl>

#include "game/area_map.h"
#include "ui/record_text.h"

namespace detonia {
namespace {

// The files' "Type" column names each map file's map instead (read once per file).
class MapNameColumn : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == TypeColumn) {
      const QString path = QIdentityProxyModel::data(index, QFileSystemModel::FilePathRole).toString();
      if (path.endsWith(".dtm", Qt::CaseInsensitive)) return MapName(path);
    }
    return QIdentityProxyModel::data(index, role);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (section == TypeColumn && orientation == Qt::Horizontal && role == Qt::DisplayRole) return QString("Map");
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

 private:
  static constexpr int TypeColumn = 2;
  QString MapName(const QString& path) const {
    if (const auto known = names_.constFind(path); known != names_.cend()) return *known;
    const AreaParse area = ReadAreaFile(path.toLocal8Bit().toStdString());
    const QString name = area.Ok ? ShownText(area.Area.Name.View()) : QString("(not a map)");
    // Views ask for data again and again, so the name is kept, even for a file that is not a map.
    // It lasts as long as the proxy: a file changed meanwhile keeps its old name here.
    names_.insert(path, name);
    return name;
  }
  mutable QHash<QString, QString> names_;
};

}  // namespace

// The caller owns the dialog although it may have a parent, so it must be released before that
// parent is destroyed.
std::unique_ptr<QFileDialog> MakeMapFileDialog(QWidget* parent, const QString& startFolder,
                                               const QString& shippedFolder) {
  auto dialog = std::make_unique<QFileDialog>(parent, "Load map", startFolder, "Detonia map file (*.dtm)");
  // A desktop's own dialog ignores the places we add.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // The dialog is the proxy's parent and deletes it. Only Qt's own dialog uses a proxy, so the
  // native one is turned off first.
  dialog->setProxyModel(new MapNameColumn(dialog.get()));
  // The list view has no columns, so the map names need the detail view.
  dialog->setViewMode(QFileDialog::Detail);
  ShowPlaces(*dialog, startFolder, shippedFolder);
  return dialog;
}

void ShowPlaces(QFileDialog& dialog, const QString& startFolder, const QString& shippedFolder) {
  // A fixed list: the dialog remembers its places between runs, and folders of earlier runs
  // would pile up.
  QList<QUrl> places{QUrl::fromLocalFile(startFolder)};
  // QDir takes an empty path as the current folder, which exists, so emptiness is tested first.
  if (!shippedFolder.isEmpty() && QDir(shippedFolder).exists())
    places.append(QUrl::fromLocalFile(QDir(shippedFolder).canonicalPath()));
  for (const QUrl& place : {QUrl::fromLocalFile(QDir::homePath()), QUrl("file:")})
    if (!places.contains(place)) places.append(place);
  dialog.setSidebarUrls(places);
}

}  // namespace detonia
