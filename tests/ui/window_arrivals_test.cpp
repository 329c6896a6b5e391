// A window in a session sleeps until its tick or a packet: what arrives wakes it through the
// session's socket, and nothing arrived is left waiting.
#include <gtest/gtest.h>
#include <poll.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "net/messages.h"
#include "ui/loopback_host.h"
#include "ui/main_window.h"

namespace detonia {
namespace {

// A client window whose dialogs the test answers.
class ClientWindow : public MainWindow {
 public:
  ClientWindow() : MainWindow(Quiet()) {
    Loop().Received = [this](const SessionPlayer&, std::span<const uint8_t> bytes) {
      if (bytes[0] == uint8_t(MessageType::Chat)) Chats.push_back(DecodeChat(bytes));
    };
  }
  static StartOptions Quiet() {
    StartOptions options;
    options.Seed = 1;
    options.Sound = false;
    options.Joystick = false;
    return options;
  }
  static std::string DecodeChat(std::span<const uint8_t> bytes) {
    const DecodeResult message = DecodeMessage(bytes);
    return message.Valid ? std::string(std::get<MsgChat>(message.Decoded).Text.View()) : "?";
  }
  bool JoinAndWait(const LoopbackHost& host) {
    JoinOptions join;
    join.Address = "127.0.0.1";
    join.Port = host.Port;
    join.PlayerName = "Win";
    return Loop().Join(join).empty() &&
           QTest::qWaitFor([&] { return CurrentSession() != nullptr && State().ClientRole; }, 20000);
  }
  std::function<int(QDialog&)> Answer = [](QDialog&) { return int(QDialog::Accepted); };
  std::vector<std::string> Chats;

 protected:
  int RunDialog(QDialog& dialog) override { return Answer(dialog); }
};

// Runs the event loop, as a dialog's does (it never sleeps while something is ready), until
// `done` holds or a generous deadline has passed.
bool RunEventsUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  check.start(1);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

void SendChats(LoopbackHost& host, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    MsgChat line;
    line.Sender.Assign("Hosty");
    line.Text.Assign(text);
    host.Machine.Loop.SendChat(line);
  }
}

class WindowArrivals : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host.Error(), "");
    window.show();  // the window ticks from its first showing
    ASSERT_TRUE(window.JoinAndWait(host));
  }
  // Waits until what the host sent has reached the window's socket, then ticks the window,
  // whose network step takes it in, and runs only what the tick posted to the window: no
  // socket is looked at and no timer runs meanwhile.
  void TickWhenArrived() {
    pollfd socket{int(window.Loop().ArrivalSocket()), POLLIN, 0};
    ASSERT_GE(socket.fd, 0);
    ASSERT_EQ(poll(&socket, 1, 20000), 1) << "nothing reached the window's socket";
    window.Tick();
    QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
  }

  LoopbackHost host;
  ClientWindow window;
};

// A tick moves the network along and so may take a packet off the socket itself: it is handed
// out right after that tick, with no other packet needed to wake the window.
TEST_F(WindowArrivals, WhatATickTakesInIsHandedOutRightAfterIt) {
  for (const std::string text : {"first", "second"}) {
    SCOPED_TRACE(text);
    window.Chats.clear();
    SendChats(host, {text});
    TickWhenArrived();
    EXPECT_EQ(window.Chats, std::vector<std::string>{text});
  }
}

// A client's "Game over" holds the receive loop; what comes meanwhile is taken off the socket
// (so it wakes the window once, not over and over) and handed out, in order, after the dialog.
TEST_F(WindowArrivals, AHeldReceiveLoopTakesInWhatArrivesAndHandsItOutAfterwards) {
  const std::vector<std::string> lines = {"one", "two", "three", "four", "five"};
  int wakesWhileHeld = -1;
  std::vector<std::string> seenWhileHeld;
  window.Answer = [&](QDialog&) {
    auto* arrivals = window.findChild<QSocketNotifier*>();
    EXPECT_NE(arrivals, nullptr);
    if (!arrivals) return int(QDialog::Accepted);
    int wakes = 0;
    const auto counting = QObject::connect(arrivals, &QSocketNotifier::activated, [&] { ++wakes; });
    SendChats(host, lines);
    // Long enough for every line to arrive, and for a socket left readable to wake the window
    // thousands of times.
    const int64_t until = window.Loop().Ticks() + 10;
    EXPECT_TRUE(RunEventsUntil([&] { return window.Loop().Ticks() >= until; })) << "ticks go on";
    QObject::disconnect(counting);
    wakesWhileHeld = wakes;
    seenWhileHeld = window.Chats;
    return int(QDialog::Accepted);
  };
  host.Machine.Loop.SendMessage(Recipient{}, MsgGameOver{{true, true, false, false}});
  // The dialog opens from the receive step that follows the tick, outside any wake-up.
  TickWhenArrived();
  ASSERT_GE(wakesWhileHeld, 0) << "no Game over";
  EXPECT_GT(wakesWhileHeld, 0) << "the lines woke the window";
  EXPECT_LT(wakesWhileHeld, 100) << "the socket stayed readable while the loop was held";
  EXPECT_TRUE(seenWhileHeld.empty()) << "the rest of the batch waits for the dialog";
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Chats.size() == lines.size(); }, 20000));
  EXPECT_EQ(window.Chats, lines);
}

}  // namespace
}  // namespace detonia
