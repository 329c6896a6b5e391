#include <gtest/gtest.h>

#include <QDir>
#include <QUrl>

#include "test_support.h"
#include "ui/map_file_dialog.h"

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

}  // namespace
}  // namespace detonia
