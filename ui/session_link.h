// The window's link to a session: opening one (a join shows "Connecting" until the host
// answers or the user gives up), the watch on the session's socket, so the window sleeps until
// a tick or a packet, the receive step, and leaving.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "net/enet_session.h"

class QDialog;
class QSocketNotifier;
class QWidget;

namespace detonia {

class ConnectingDialog;
class HostLoop;

class SessionLink : public QObject {
  Q_OBJECT
 public:
  // Its dialogs open over `window`.
  SessionLink(HostLoop& loop, QWidget& window);

  // How the window runs a dialog and shows an error box (tests answer both).
  std::function<int(QDialog&)> RunDialog;
  std::function<void(const QString&)> ShowErrorBox;

  // Opens a session as the session dialog or --join asked; a failure is shown after
  // "Connecting" has closed.
  enum class Outcome { Opened, Cancelled, Failed };
  Outcome Open(bool host, const HostOptions& hostOptions, const JoinOptions& joinOptions);
  // --join at start-up, once the window runs; `failed` when it could not be joined.
  void JoinAtStart(const JoinOptions& join, std::function<void()> failed);
  // The session closed, and its socket no longer watched.
  void Leave();
  // Right after a tick: the socket it may have opened or closed is watched or let go, and what
  // its pumping took in is handed out in a step of its own, since a handler may hold a dialog
  // open while ticks go on.
  void AfterTick();

 private:
  ConnectingDialog& Connecting();
  void Receive();
  void Watch();

  HostLoop& loop_;
  QWidget& window_;
  QSocketNotifier* arrivals_ = nullptr;  // on the session's socket while there is one
  ConnectingDialog* connecting_ = nullptr;
  bool awaitingJoin_ = false;  // the connecting dialog runs
  std::string joinFailure_;    // why the join it waited for failed
};

}  // namespace detonia
