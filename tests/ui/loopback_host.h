// A session hosted on loopback in the test's own thread: it answers whenever the Qt event loop
// runs, as another machine would, with no second thread.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <string>

#include "net_support.h"

namespace detonia {

class LoopbackHost {
 public:
  explicit LoopbackHost(const std::string& sessionName = "Test session", const std::string& password = "") {
    for (int attempt = 0; attempt < 20 && Error() != ""; ++attempt) {
      Port = FreeLoopbackPort();
      error_ = Machine.Loop.Host({sessionName, "Hosty", Port, password});
    }
    QObject::connect(&Pump, &QTimer::timeout, [this] { Machine.Loop.ReceiveStep(); });
    Pump.start(2);
  }
  const std::string& Error() const { return error_; }
  std::string Target() const { return "127.0.0.1:" + std::to_string(Port); }
  // The other machines see it leave; it answers nothing any more.
  void Stop() {
    Pump.stop();
    Machine.Loop.CloseSession();
  }

  test::Machine Machine;
  uint16_t Port = 0;
  QTimer Pump;

 private:
  std::string error_ = "not hosted yet";
};

// Waits, as a person would, until a dialog that another part of the program closes is closed;
// gives its result.
inline int WaitUntilClosed(QDialog& dialog) {
  QSignalSpy finished(&dialog, &QDialog::finished);
  if (!QTest::qWaitFor([&] { return finished.count() > 0; }, 20000)) ADD_FAILURE() << "the dialog stayed open";
  return dialog.result();
}

}  // namespace detonia
