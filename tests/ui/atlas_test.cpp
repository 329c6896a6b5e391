// The committed pictures: the board draws atlas cells by position and treats pure white as
// transparent, so a cell moved, left blank or painted white shows up wrong in the game.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

#include "ui/view/text_colours.h"

namespace {

constexpr QRgb kWhite = 0xffffffffu;

QImage asset(const char* name) {
  return QImage(QString(DETONIA_SOURCE_DIR) + "/assets/" + name)
      .convertToFormat(QImage::Format_RGB32);
}

QRect cell(int col, int row) { return QRect(col * 40, row * 40, 40, 40); }

int whitePixels(const QImage& img, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) == kWhite;
  return n;
}

const QImage& atlas() {
  static const QImage img = asset("atlas.png");
  return img;
}

TEST(Atlas, IsTheGridOfEighteenByTwelveCells) { EXPECT_EQ(atlas().size(), QSize(720, 480)); }

TEST(Atlas, EveryCellTheGameDrawsHasSomethingInIt) {
  ASSERT_EQ(atlas().size(), QSize(720, 480));
  struct Span {
    int row, first, last;
  };
  const Span used[] = {{0, 0, 1},  {0, 3, 17}, {1, 1, 17}, {2, 1, 17}, {3, 1, 17},  {5, 0, 11},
                       {6, 0, 11}, {7, 0, 11}, {8, 0, 11}, {9, 0, 7},  {10, 0, 11}, {11, 0, 3},
                       {4, 4, 7}};
  std::vector<QRect> areas;
  for (const Span& s : used)
    for (int col = s.first; col <= s.last; ++col) areas.push_back(cell(col, s.row));
  // The class icons are two 20x20 pictures in the upper half of row 0, column 2.
  areas.push_back(QRect(80, 0, 20, 20));
  areas.push_back(QRect(100, 0, 20, 20));
  // The four team marks, 20x20 each, along the top of row 4.
  for (int team = 0; team < 4; ++team) areas.push_back(QRect(team * 20, 160, 20, 20));
  for (const QRect& r : areas)
    EXPECT_LT(whitePixels(atlas(), r), r.width() * r.height())
        << "blank at x=" << r.x() << " y=" << r.y() << " size " << r.width();
}

TEST(Atlas, EmptyCellsAndOutlineInteriorsArePureWhite) {
  ASSERT_EQ(atlas().size(), QSize(720, 480));
  std::vector<QRect> blank = {cell(0, 3), QRect(80, 20, 40, 20), cell(0, 0).adjusted(1, 1, -1, -1),
                              cell(1, 0).adjusted(1, 1, -1, -1)};
  // Row 4 holds the team marks: four small ones over cells 0 and 1, the marked floors in 4..7.
  blank.push_back(QRect(0, 4 * 40 + 20, 80, 20));
  for (int col = 2; col < 18; ++col)
    if (col < 4 || col > 7) blank.push_back(cell(col, 4));
  for (const QRect& r : blank)
    EXPECT_EQ(whitePixels(atlas(), r), r.width() * r.height()) << "x=" << r.x() << " y=" << r.y();
}

TEST(Atlas, FloorTilesHaveNoTransparentPixel) {
  ASSERT_EQ(atlas().size(), QSize(720, 480));
  for (int col = 1; col <= 17; ++col)
    EXPECT_EQ(whitePixels(atlas(), cell(col, 1)), 0) << "column " << col;
  for (int col = 4; col <= 7; ++col)
    EXPECT_EQ(whitePixels(atlas(), cell(col, 4)), 0) << "marked floor, column " << col;
}

TEST(Pictures, HaveTheSizesTheDialogsAreLaidOutFor) {
  struct Picture {
    const char* name;
    QSize size;
  };
  const Picture pictures[] = {{"title.png", {250, 160}},
                              {"about.png", {145, 169}},
                              {"button-ok.png", {16, 16}},
                              {"button-cancel.png", {16, 16}}};
  for (const Picture& p : pictures) EXPECT_EQ(asset(p.name).size(), p.size) << p.name;
}

// The wall of every map against the grey floors (Labyrinth's among them): told apart at a
// glance, their average luminances at least 1.8:1 apart (they were alike, 1:1).
TEST(Atlas, TheWallStandsOutFromTheGreyFloors) {
  const auto meanLuminance = [](const QRect& r) {
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = atlas().pixelColor(x, y);
        sum += detonia::RelativeLuminance(
            {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())});
      }
    return sum / (r.width() * r.height());
  };
  const double wall = meanLuminance(cell(1, 3).adjusted(2, 2, -2, -2));
  for (const int floor : {4, 5, 6, 7, 14})  // cracked stone, bricks, slab, the crossed tile
    EXPECT_GE((meanLuminance(cell(floor, 1)) + 0.05) / (wall + 0.05), 1.8) << "floor column " << floor;
}

}  // namespace
