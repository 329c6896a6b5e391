// The game as it starts with a map: the window shows the area, and a player made in it walks
// under player one's keys on the window's own ticks, and the picture follows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <set>

#include "game/constants.h"
#include "game/round.h"
#include "ui/main_window.h"

namespace detonia {
namespace {

int Colours(const QImage& image) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return int(seen.size());
}

void SendKey(QWidget& window, QEvent::Type type, Qt::Key key) {
  QKeyEvent event(type, key, Qt::NoModifier);
  QApplication::sendEvent(&window, &event);
}

TEST(UiSmoke, TheGameShowsItsMapAndAPlayerWalks) {
  StartOptions options;
  options.MapFile = DETONIA_SOURCE_DIR "/maps/arena.dtm";
  options.Seed = 1;
  options.Sound = false;
  options.Joystick = false;
  MainWindow window(options);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  GameState& state = window.State();
  ASSERT_NE(state.Area.Width, 0) << "the map was loaded";
  // The area drawn: walls, floor and boulders, not a plain field.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Colours(window.Drawing().View()) > 3; }, 30000));

  ASSERT_TRUE(CreateLocalPlayer(state, window.Loop(), 1, "Ann", RedTeam, ClassBomber));
  const auto ann = [&]() -> const PlayerSlot& { return state.Players[state.LocalSlot[1]]; };
  ASSERT_TRUE(QTest::qWaitFor([&] { return ann().InUse && ann().Frame <= LastAliveFrame; }, 30000))
      << "the player appears on the window's ticks";
  const int16_t x = ann().X;
  const QImage before = window.Drawing().View();
  SendKey(window, QEvent::KeyPress, Qt::Key_L);  // player one's right
  const bool walked = QTest::qWaitFor([&] { return ann().X >= x + 8; }, 30000);
  SendKey(window, QEvent::KeyRelease, Qt::Key_L);
  ASSERT_TRUE(walked) << "from " << x << " to " << ann().X;
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Drawing().View() != before; }, 30000)) << "the picture follows";
}

}  // namespace
}  // namespace detonia
