// The window at 1x, 2x, 3x and "Fit": its layout, its place on the screen, the choice kept
// in "keys.cfg", and the view's pixels on the screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "game/area_map.h"
#include "game/players.h"
#include "game/round.h"
#include "test_support.h"
#include "ui/main_window.h"
#include "ui/view/view_zoom.h"

namespace detonia {
namespace {

QString Plain(QString caption) { return caption.remove('&'); }

// No person to answer: dialogs are cancelled and error boxes only counted.
class QuietWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  int ErrorBoxes = 0;

 protected:
  int RunDialog(QDialog&) override { return 0; }
  void ShowErrorBox(const QString&) override { ++ErrorBoxes; }
};

class ZoomWindowTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  QString previous = QDir::currentPath();
  std::unique_ptr<QuietWindow> window;

  void SetUp() override {
    QDir::setCurrent(QString::fromStdString(dir.Path().string()));
    Open();
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(previous);
  }
  void Open(const std::string& mapFile = {}) {
    StartOptions options;
    options.MapFile = mapFile;
    options.Seed = 1;
    options.Sound = false;
    options.Joystick = false;
    window = std::make_unique<QuietWindow>(options);
    window->show();
  }
  QAction* Item(const char* name) const {
    auto* item = window->findChild<QAction*>(name);
    if (!item) ADD_FAILURE() << "no item " << name;
    return item;
  }
  std::string WriteMap(int width, int height) const {
    AreaMap area = test::OpenField();
    area.Width = static_cast<uint8_t>(width);
    area.Height = static_cast<uint8_t>(height);
    if (area.BaseX[1] > width || area.BaseY[1] > height) area.BaseX[1] = area.BaseY[1] = AbsentTeam;
    const auto file = dir / "area.dtm";
    test::WriteBytes(file, &area, sizeof area);
    return file.string();
  }
  void LoadMap(int width, int height) { ASSERT_TRUE(LoadMapCommand(window->State(), window->Loop(), WriteMap(width, height))); }
  QRect Available() const { return window->screen()->availableGeometry(); }
  std::string FileText(const char* name) const {
    std::ifstream file(dir / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  // The client area, the view's place and the status line, as LayoutWindow leaves them.
  void ExpectLayout(QSize view) const {
    EXPECT_EQ(window->View()->size(), view);
    EXPECT_EQ(window->View()->pos(), QPoint(8, 89));
    const QSize client = view + QSize(16, 138);
    EXPECT_EQ(window->Client()->size(), client);
    EXPECT_EQ(window->Client()->findChild<QWidget*>("Panel1")->geometry(), QRect(0, 0, client.width(), 81));
    EXPECT_EQ(window->findChild<QLabel*>("Label1")->parentWidget()->geometry(),
              QRect(0, client.height() - 41, client.width(), 41));
  }
};

// "Zoom" comes after the items "Visual" already had, which keep their captions; its four
// items are checkable and exactly one is checked.
TEST_F(ZoomWindowTest, TheZoomMenuHoldsFourExclusiveChoices) {
  const QList<QAction*> visual = window->findChild<QMenu*>("View1")->actions();
  ASSERT_GE(visual.size(), 4);
  EXPECT_EQ(Plain(visual[0]->text()), "Full screen");
  EXPECT_TRUE(visual[1]->isSeparator());
  EXPECT_EQ(Plain(visual[2]->text()), "Options...");
  QMenu* zoom = visual.last()->menu();
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(Plain(zoom->title()), "Zoom");

  const char* names[] = {"Zoom1x", "Zoom2x", "Zoom3x", "ZoomFit"};
  const QString captions[] = {QString("1") + QChar(0x00D7), QString("2") + QChar(0x00D7), QString("3") + QChar(0x00D7),
                              "Fit"};
  ASSERT_EQ(zoom->actions().size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(zoom->actions()[i], Item(names[i]));
    EXPECT_EQ(Plain(Item(names[i])->text()), captions[i]);
    EXPECT_TRUE(Item(names[i])->isCheckable());
  }
  for (const char* chosen : {"Zoom1x", "ZoomFit", "Zoom3x", "Zoom2x", "Zoom2x"}) {
    SCOPED_TRACE(chosen);
    Item(chosen)->trigger();
    for (const char* name : names) EXPECT_EQ(Item(name)->isChecked(), std::string(name) == chosen) << name;
  }
}

// The view grows by the factor; the inset, score panel and status line stay as they are.
// The screen these tests run on: the offscreen platform's.
constexpr QSize TestScreen(800, 800);

TEST_F(ZoomWindowTest, TheViewPartOfTheLayoutGrowsByTheFactor) {
  ASSERT_EQ(Available().size(), TestScreen);
  ExpectLayout({250, 160});
  struct Case {
    const char* Item;
    int Width, Height;  // of the area, in cells; 0: the title picture
    QSize View;
  };
  const Case cases[] = {
      {"Zoom2x", 0, 0, {500, 320}},   {"Zoom3x", 0, 0, {750, 480}}, {"Zoom1x", 0, 0, {250, 160}},
      {"Zoom2x", 7, 5, {560, 400}},   {"Zoom1x", 15, 11, {600, 440}}, {"Zoom3x", 3, 2, {360, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Item << " " << c.Width << "x" << c.Height);
    if (c.Width != 0 && window->State().Area.Width != c.Width) LoadMap(c.Width, c.Height);
    Item(c.Item)->trigger();
    ExpectLayout(c.View);
  }
  EXPECT_EQ(window->Client()->size(), QSize(616 - 600 + 120 * 3, 578 - 440 + 80 * 3));
}

TEST_F(ZoomWindowTest, TheChoiceIsKeptInKeysCfgBesideTheOtherLines) {
  {
    std::ofstream keys(dir / "keys.cfg", std::ios::binary);
    keys << "detonia-keys 1\r\none action1 B PadA\r\noption other kept\r\noption zoom 1\r\n";
  }
  Item("Zoom3x")->trigger();
  const std::string saved = FileText("keys.cfg");
  EXPECT_NE(saved.find("\noption zoom 3\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\noption other kept\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\none action1 B PadA\n"), std::string::npos) << saved;
  window->close();
  EXPECT_EQ(FileText("bomber.cfg"), "NO\r\nNO\r\nYES\r\nYES\r\n100\r\nNO\r\n") << "bomber.cfg keeps its own lines";

  window.reset();
  Open();
  EXPECT_TRUE(Item("Zoom3x")->isChecked());
  EXPECT_FALSE(Item("Zoom1x")->isChecked());
  EXPECT_EQ(window->Zoom(), ZoomChoice::Three);
  ExpectLayout({750, 480});

  Item("ZoomFit")->trigger();
  window.reset();
  Open();
  EXPECT_TRUE(Item("ZoomFit")->isChecked());
}

// Whatever grows the window, Load map, an area received from the host or the zoom, the window
// ends on the screen's free area; one larger than that starts at its top-left corner.
TEST_F(ZoomWindowTest, ALayoutChangeKeepsTheWindowOnTheScreen) {
  const QRect available = Available();
  struct Case {
    const char* What;
    QPoint Corner;  // where the window's bottom-right corner is placed first, from the free area's
    std::function<void()> Grow;
  };
  const Case cases[] = {
      {"Load map", {0, 0}, [this] { LoadMap(15, 11); }},
      {"a received area", {-5, -3}, [this] {
         window->Display().FitViewToArea(18, 12);
         window->Display().LayoutWindow();
       }},
      {"2x", {0, 0}, [this] { Item("Zoom2x")->trigger(); }},
      {"3x on a large area", {0, 0}, [this] {
         LoadMap(15, 11);
         Item("Zoom3x")->trigger();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Item("Zoom1x")->trigger();
    window->Display().FitViewToArea(5, 4);
    window->Display().LayoutWindow();
    window->layout()->activate();
    window->move(available.bottomRight() + c.Corner - QPoint(window->frameGeometry().size().width(),
                                                                  window->frameGeometry().size().height()));
    const QRect before = window->frameGeometry();
    ASSERT_TRUE(available.contains(before));
    c.Grow();
    QApplication::processEvents();  // whatever the window does later, it has done
    const QRect after = window->frameGeometry();
    ASSERT_GT(after.width(), before.width());
    if (after.width() <= available.width() && after.height() <= available.height()) {
      EXPECT_TRUE(available.contains(after)) << after.x() << "," << after.y() << " " << after.width() << "x"
                                             << after.height();
    } else {
      EXPECT_EQ(after.topLeft(), available.topLeft());
    }
  }
}

// Started at 3x with a map given on the command line: centred when it fits, else from the
// free area's top-left corner.
TEST_F(ZoomWindowTest, AWindowStartedLargerThanTheScreenStartsAtItsCorner) {
  const QRect available = Available();
  ASSERT_EQ(available.size(), TestScreen);
  std::ofstream(dir / "keys.cfg") << "detonia-keys 1\noption zoom 3\n";
  // 15 by 11 does not fit even at 1x: it is shown at that.
  for (const auto& [area, zoom] : {std::pair{QSize(4, 2), 3}, std::pair{QSize(15, 11), 1}}) {
    SCOPED_TRACE(testing::Message() << area.width() << "x" << area.height());
    window.reset();
    Open(WriteMap(area.width(), area.height()));
    EXPECT_EQ(window->View()->size(), QSize(40 * zoom * area.width(), 40 * zoom * area.height()));
    const QRect place = window->frameGeometry();
    if (place.width() <= available.width() && place.height() <= available.height()) {
      EXPECT_LE((place.center() - available.center()).manhattanLength(), 4);
    } else {
      EXPECT_EQ(place.topLeft(), available.topLeft());
    }
  }
}

// A factor that would push the window off the screen cannot be chosen, and a choice that no
// longer fits after a map change falls back to the largest that does, saying so; the choice
// itself is kept for the maps it fits.
TEST_F(ZoomWindowTest, AChoiceThatDoesNotFitIsDisabledAndFallsBack) {
  ASSERT_EQ(Available().size(), TestScreen);
  std::ofstream(dir / "keys.cfg") << "detonia-keys 1\noption zoom 3\n";
  window.reset();
  Open(WriteMap(4, 2));
  const QString areaText = window->findChild<QLabel*>("Label1")->text();
  EXPECT_EQ(window->View()->size(), QSize(480, 240));

  LoadMap(15, 11);
  QApplication::processEvents();
  EXPECT_EQ(window->View()->size(), QSize(600, 440));
  EXPECT_TRUE(Available().contains(window->frameGeometry()));
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(),
            QString("3") + QChar(0x00D7) + " does not fit the screen: the view is shown at 1" + QChar(0x00D7));
  for (const char* name : {"Zoom2x", "Zoom3x"}) {
    EXPECT_FALSE(Item(name)->isEnabled()) << name;
    EXPECT_FALSE(Item(name)->toolTip().isEmpty()) << name;
  }
  for (const char* name : {"Zoom1x", "ZoomFit"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;
  EXPECT_EQ(window->Zoom(), ZoomChoice::Three);

  LoadMap(4, 2);
  EXPECT_EQ(window->View()->size(), QSize(480, 240));
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), areaText);
  for (const char* name : {"Zoom1x", "Zoom2x", "Zoom3x", "ZoomFit"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;
}

// "Fit": the largest factor whose window stays on the free area.
TEST_F(ZoomWindowTest, FitTakesTheLargestFactorThatStaysOnTheScreen) {
  const QRect available = Available();
  for (const QSize area : {QSize(0, 0), QSize(3, 3), QSize(9, 7), QSize(20, 20)}) {
    SCOPED_TRACE(testing::Message() << area.width() << "x" << area.height());
    if (!area.isEmpty()) LoadMap(area.width(), area.height());
    Item("ZoomFit")->trigger();
    const QSize atOne = window->Drawing().ViewSize();
    const int zoom = window->View()->width() / atOne.width();
    EXPECT_EQ(window->View()->size(), atOne * zoom);
    const QRect place = window->frameGeometry();
    if (zoom > 1) {
      EXPECT_TRUE(available.contains(place));
    }
    const QSize next = place.size() + atOne;
    EXPECT_TRUE(next.width() > available.width() || next.height() > available.height()) << "could be " << zoom + 1;
  }
}

// Full screen takes the largest factor that fits the screen, whatever the choice; leaving it
// brings back the window's own factor and place.
TEST_F(ZoomWindowTest, FullScreenFitsTheScreen) {
  LoadMap(8, 5);  // 320 by 200
  const QSize screen = window->screen()->geometry().size();
  // The framed view centred on the screen, clear of the menu bar above and below.
  const int menu = window->menuWidget()->sizeHint().height();
  const int largest = std::min({MaxZoom, (screen.width() - 16) / 320, (screen.height() - 2 * menu - 16) / 200});
  ASSERT_TRUE(largest >= 2 && largest < 3) << "this test needs a screen that takes 2x but not 3x";
  Item("Zoom2x")->trigger();
  const QRect place = window->geometry();
  struct Case {
    const char* Item;
    int Expected;
  };
  const Case cases[] = {{"ZoomFit", largest}, {"Zoom1x", largest}, {"Zoom2x", largest}, {"ZoomFit", largest}};
  Item("Fullscreen1")->setEnabled(true);
  Item("Fullscreen1")->trigger();
  ASSERT_TRUE(window->IsFullScreen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Item);
    Item(c.Item)->trigger();
    const QSize view(320 * c.Expected, 200 * c.Expected);
    EXPECT_EQ(window->View()->size(), view);
    EXPECT_EQ(window->View()->pos(),
              QPoint((screen.width() - view.width()) / 2 + 8, (screen.height() - view.height()) / 2 + 8));
  }
  Item("Zoom2x")->trigger();
  Item("Fullscreen1")->trigger();
  QApplication::processEvents();
  ASSERT_FALSE(window->IsFullScreen());
  ExpectLayout({640, 400});
  EXPECT_EQ(window->geometry(), place);
}

// On the screen each game pixel is a square of whole device pixels, zoom x pixel ratio on a
// side, the same colour as in the back buffer: nothing smoothed, nothing lost.
TEST_F(ZoomWindowTest, EachGamePixelIsAWholeBlockOfDevicePixels) {
  const double ratio = window->View()->devicePixelRatioF();
  if (const char* expected = std::getenv("DETONIA_EXPECT_PIXEL_RATIO")) {
    ASSERT_EQ(ratio, std::atof(expected));
  }
  LoadMap(5, 4);
  const int slot = CreatePlayer(window->State(), window->Loop(), "Ann", RedTeam, ClassBomber);
  ASSERT_NE(slot, 0);
  window->State().ShowNames = true;
  for (const char* item : {"Zoom1x", "Zoom2x", "Zoom3x"}) {
    SCOPED_TRACE(item);
    Item(item)->trigger();
    window->Display().DrawFrame();
    const QImage& frame = window->Drawing().View();
    const int zoom = window->View()->width() / frame.width();
    const int block = static_cast<int>(zoom * ratio);
    ASSERT_EQ(block, zoom * ratio) << "a whole pixel ratio is expected here";
    const QImage shown = window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), frame.size() * block);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) wrong += shown.pixel(x, y) != frame.pixel(x / block, y / block);
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace detonia
