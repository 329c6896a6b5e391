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
  const QList<QUrl> places = dialog->sidebarUrls();
  ASSERT_GE(places.size(), 2);
  EXPECT_EQ(places[0], QUrl::fromLocalFile(Text(dir / "start")));
  EXPECT_EQ(places[1], QUrl::fromLocalFile(QDir(Text(dir / "shipped")).canonicalPath()));
  EXPECT_EQ(places.count(places[0]), 1);

  // No shipped folder, no place for it.
  const auto without = MakeMapFileDialog(nullptr, Text(dir / "start"), Text(dir / "missing"));
  EXPECT_FALSE(without->sidebarUrls().contains(QUrl::fromLocalFile(Text(dir / "missing"))));
}

}  // namespace
}  // namespace detonia
