#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "test_support.h"
#include "ui/dialogs/map_file_dialog.h"

namespace detonia {
namespace {

QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// "Load map" opens in the current folder and offers the shipped maps beside it.
TEST(MapFileDialog, OffersTheShippedMapsBesideTheStartFolder) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "start");
  std::filesystem::create_directories(dir / "shipped");
  const auto dialog = MakeMapFileDialog(nullptr, Text(dir / "start"), Text(dir / "shipped"));
  EXPECT_EQ(dialog->windowTitle(), "Load map");
  EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(Text(dir / "start")).canonicalPath());
  EXPECT_EQ(dialog->nameFilters(), QStringList{"Detonia map file (*.dtm)"});
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  const QUrl start = QUrl::fromLocalFile(Text(dir / "start"));
  const QUrl shipped = QUrl::fromLocalFile(QDir(Text(dir / "shipped")).canonicalPath());
  const QUrl home = QUrl::fromLocalFile(QDir::homePath()), computer("file:");
  EXPECT_EQ(dialog->sidebarUrls(), (QList<QUrl>{start, shipped, home, computer}));

  // The places of an earlier dialog do not come back; no shipped folder, no place for it.
  const auto later = MakeMapFileDialog(nullptr, QDir::homePath(), Text(dir / "missing"));
  EXPECT_EQ(later->sidebarUrls(), (QList<QUrl>{home, computer}));
}

// Beside each map file the dialog names its map; a file that is no map says so.
TEST(MapFileDialog, ShowsEachMapsNameBesideItsFile) {
  test::TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(DETONIA_SOURCE_DIR) / "maps/keeps.dtm", dir / "k.dtm");
  test::WriteBytes(dir / "broken.dtm", "no map", 6);
  const auto dialog = MakeMapFileDialog(nullptr, Text(dir.Path()), {});
  auto* view = dialog->findChild<QTreeView*>("treeView");
  ASSERT_NE(view, nullptr);
  const auto shown = [&](const QString& file) {
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      const QModelIndex name = model->index(row, 0, view->rootIndex());
      if (name.data().toString() == file) return model->index(row, 2, view->rootIndex()).data().toString();
    }
    return QString();
  };
  QTRY_VERIFY_WITH_TIMEOUT(!shown("k.dtm").isEmpty() && !shown("broken.dtm").isEmpty(), 10000);
  EXPECT_EQ(shown("k.dtm"), "Four Keeps");
  EXPECT_EQ(shown("broken.dtm"), "(not a map)");
  EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(), "Map");
}

}  // namespace
}  // namespace detonia
