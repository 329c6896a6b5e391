// The zoom's arithmetic and where the window goes, as pure functions; the zoom line of
// "keys.cfg" on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support.h"
#include "ui/view/view_options.h"
#include "ui/input/keys_file.h"
#include "ui/view/view_zoom.h"

namespace detonia {
namespace {

// The window around a view at 1x: the view's inset, score panel, status line, a menu bar of
// 25 and no frame.
QSize WindowAt1x(QSize view) { return view + QSize(16, 138 + 25); }

// What surrounds the view does not scale, so each axis allows the room less that surround, divided
// by the view, and the smaller axis decides. For the title on 800x600 that is 784 / 250 = 3 across
// and 437 / 160 = 2 down, hence 2.
TEST(FitZoom, LargestWholeFactorThatKeepsTheWindowInside) {
  struct Case {
    const char* What;
    QSize Room;
    QSize View;
    int Expected;
  };
  // The result stays between 1 and MaxZoom, so 1 comes back even for an empty room. The two 3x
  // rows pin the edge: 360 spare pixels of height hold three times 120, while 359 hold it only
  // twice.
  const Case cases[] = {
      {"title on 1280x1000", {1280, 1000}, {250, 160}, 5},
      {"title on 800x600", {800, 600}, {250, 160}, 2},
      {"9x9 on 1920x1040", {1920, 1040}, {360, 360}, 2},
      {"20x20 on 1920x1040", {1920, 1040}, {800, 800}, 1},
      {"13x11 that does not fit even at 1x", {800, 600}, {520, 440}, 1},
      {"wide area, limited by the width", {1000, 2000}, {800, 80}, 1},
      {"exactly 3x", {16 + 3 * 200, 163 + 3 * 120}, {200, 120}, 3},
      {"one pixel short of 3x", {16 + 3 * 200, 163 + 3 * 120 - 1}, {200, 120}, 2},
      {"title on 7680x4320: at most MaxZoom", {7680, 4320}, {250, 160}, MaxZoom},
      {"no room at all", {0, 0}, {250, 160}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(FitZoom(c.Room, WindowAt1x(c.View), c.View), c.Expected);
  }
}

// The axes are settled apart. A 600 wide window at x = 900 on a 1280 wide desktop moves to 1280 -
// 600 = 680; one 1500 wide cannot fit, so its left edge goes to the area's left edge and the
// overhang is on the right.
TEST(PlaceInside, MovesTheWindowBackOnlyAsFarAsNeeded) {
  struct Case {
    const char* What;
    QRect Available;
    QRect Window;
    QPoint Expected;
  };
  const QRect desktop(0, 0, 1280, 1000);
  // Positions are desktop coordinates, not offsets into the available area: on the second screen x
  // becomes 1920 + 1280 - 600 = 2600 and y becomes 1024 - 500 = 524.
  const Case cases[] = {
      {"inside stays", desktop, {100, 50, 600, 500}, {100, 50}},
      {"touching the corner stays", desktop, {680, 500, 600, 500}, {680, 500}},
      {"over the right edge", desktop, {900, 50, 600, 500}, {680, 50}},
      {"over the bottom right", desktop, {900, 800, 600, 500}, {680, 500}},
      {"above and left", desktop, {-40, -10, 600, 500}, {0, 0}},
      {"wider than the screen", desktop, {300, 200, 1500, 500}, {0, 200}},
      {"taller than the screen", desktop, {300, 600, 600, 1200}, {300, 0}},
      {"larger than the screen", desktop, {300, 600, 2000, 1200}, {0, 0}},
      {"panel at the top", {0, 30, 1920, 1050}, {100, 10, 600, 500}, {100, 30}},
      {"second screen on the right", {1920, 0, 1280, 1024}, {2900, 700, 600, 500}, {2600, 524}},
      {"second screen, larger window", {1920, 0, 1280, 1024}, {2900, 700, 1500, 1100}, {1920, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(PlaceInside(c.Available, c.Window), c.Expected);
  }
}

// Each game pixel is a whole block of device pixels; the logical size follows from it.
TEST(DeviceScale, WholeDevicePixelsOnEveryPixelRatio) {
  struct Case {
    int Zoom;
    double Ratio;
    // Device pixels along one side of a game pixel: zoom times ratio made whole, with halves going
    // up, so 2 * 1.25 = 2.5 gives 3.
    int Scale;
    QSize Logical;  // of a 600 by 440 view
  };
  const Case cases[] = {
      {1, 1.0, 1, {600, 440}},  {2, 1.0, 2, {1200, 880}}, {3, 1.0, 3, {1800, 1320}},
      {1, 2.0, 2, {600, 440}},  {2, 2.0, 4, {1200, 880}}, {3, 2.0, 6, {1800, 1320}},
      {1, 1.5, 2, {800, 587}},  {2, 1.25, 3, {1440, 1056}},
      {1, 0.0, 1, {600, 440}},  // a ratio that makes no sense counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Zoom << "x at " << c.Ratio);
    const int scale = DeviceScale(c.Zoom, c.Ratio);
    EXPECT_EQ(scale, c.Scale);
    // The logical size is view * scale / ratio, rounded. At 1x and ratio 1.5 the scale is 2, so
    // 600 * 2 / 1.5 = 800 and 440 * 2 / 1.5 = 586.67, which becomes 587.
    EXPECT_EQ(ScaledViewSize({600, 440}, scale, c.Ratio), c.Logical);
  }
}

// Each test gets a fresh temporary folder with no keys file in it. LoadZoom and SaveZoom take the
// folder from Dir(), while File() is the path the tests write to directly.
class ZoomFile : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::filesystem::path File() const { return dir / "keys.cfg"; }
  void Write(const std::string& text) const { test::WriteBytes(File(), text.data(), text.size()); }
  std::string Read() const {
    std::ifstream file(File(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  std::string Dir() const { return dir.Path().string(); }
};

// The zoom is one option of the keys file: anything but "1", "2", "3" or "fit" means 1x.
TEST_F(ZoomFile, ReadsItsOptionAndFallsBackToOne) {
  struct Case {
    const char* Value;
    ZoomChoice Expected;
  };
  const Case cases[] = {
      {"2", ZoomChoice::Two}, {"3", ZoomChoice::Three}, {"fit", ZoomChoice::Fit}, {"1", ZoomChoice::One},
      {"4", ZoomChoice::One}, {"0", ZoomChoice::One},   {"FIT", ZoomChoice::One}, {"2 3", ZoomChoice::One},
  };
  // Must run before the first Write, while the folder is still empty.
  EXPECT_EQ(LoadZoom(Dir()), ZoomChoice::One) << "no file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    // Without the header line the file would not count as a keys file, and every row would give
    // One whatever its value.
    Write(std::string(KeysFileHeader) + "\noption zoom " + c.Value + "\n");
    EXPECT_EQ(LoadZoom(Dir()), c.Expected);
  }
  // Asks for 2, so that One can only come from the fallback.
  Write("zoom 2\n");
  EXPECT_EQ(LoadZoom(Dir()), ZoomChoice::One) << "not a keys file";
}

// Saving the zoom keeps the player's keys and every other option.
TEST_F(ZoomFile, SavingKeepsTheKeysAndTheOtherOptions) {
  // There is no file yet, so saving has to create one.
  ASSERT_TRUE(SaveZoom(Dir(), ZoomChoice::Three));
  EXPECT_EQ(LoadZoom(Dir()), ZoomChoice::Three);

  KeysFile mine = ReadKeysFile(Dir());
  mine.Keys = KeyAssignment{};
  mine.Options["someone.else"] = "kept as it is";
  ASSERT_TRUE(WriteKeysFile(Dir(), mine));
  ASSERT_TRUE(SaveZoom(Dir(), ZoomChoice::Fit));
  // Read back from disk, so the checks see what SaveZoom wrote rather than the values still held
  // in mine.
  const KeysFile after = ReadKeysFile(Dir());
  EXPECT_EQ(after.Keys, mine.Keys);
  EXPECT_EQ(after.Options.at("someone.else"), "kept as it is");
  EXPECT_EQ(after.Options.at("zoom"), "fit");
  EXPECT_EQ(LoadZoom(Dir()), ZoomChoice::Fit);
}

TEST_F(ZoomFile, AFolderInItsPlaceIsLeftAlone) {
  // A folder under the file's own name cannot be written as a file; saving has to report that and
  // not replace it.
  std::filesystem::create_directory(File());
  EXPECT_FALSE(SaveZoom(Dir(), ZoomChoice::Two));
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  EXPECT_EQ(LoadZoom(Dir()), ZoomChoice::One);
  // Saving does not create missing parent folders; it fails.
  EXPECT_FALSE(SaveZoom((dir / "missing" / "folder").string(), ZoomChoice::Two));
}

}  // namespace
}  // namespace detonia
