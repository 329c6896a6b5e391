#include "ui/session_link.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include "host/host_loop.h"
#include "ui/dialogs/connecting_dialog.h"

namespace detonia {

SessionLink::SessionLink(HostLoop& loop, QWidget& window) : QObject(&window), loop_(loop), window_(window) {
  // These come from inside the receive loop, where the session's socket may just have closed:
  // it is let go before anything can open a dialog.
  loop_.Joined = [this] {
    Watch();
    if (awaitingJoin_) Connecting().accept();
  };
  loop_.SessionLost = [this] { Watch(); };
  loop_.JoinFailed = [this](const std::string& why) {
    Watch();
    if (!awaitingJoin_) {
      ShowErrorBox(QString::fromStdString(why));
      return;
    }
    joinFailure_ = why;
    Connecting().done(ConnectingDialog::Failed);
  };
}

ConnectingDialog& SessionLink::Connecting() {
  if (!connecting_) {
    connecting_ = new ConnectingDialog(&window_);
    // Cancel gives the join up at once; nothing else changes.
    connect(connecting_, &QDialog::rejected, this, [this] {
      if (loop_.Connecting()) Leave();
    });
  }
  return *connecting_;
}

SessionLink::Outcome SessionLink::Open(bool host, const HostOptions& hostOptions, const JoinOptions& joinOptions) {
  std::string error = host ? loop_.Host(hostOptions) : loop_.Join(joinOptions);
  Watch();
  if (error.empty() && !host) {
    Connecting().SetTarget(joinOptions.Address, joinOptions.Port);
    joinFailure_.clear();
    awaitingJoin_ = true;
    const int result = RunDialog(Connecting());
    awaitingJoin_ = false;
    if (result == QDialog::Rejected) {
      if (loop_.Connecting()) Leave();
      return Outcome::Cancelled;
    }
    error = joinFailure_;
  }
  if (!error.empty()) {
    ShowErrorBox(QString::fromStdString(error));
    return Outcome::Failed;
  }
  return Outcome::Opened;
}

void SessionLink::JoinAtStart(const JoinOptions& join, std::function<void()> failed) {
  QTimer::singleShot(0, this, [this, join, failed = std::move(failed)] {
    if (Open(false, HostOptions{}, join) == Outcome::Failed) failed();
  });
}

void SessionLink::Leave() {
  loop_.CloseSession();
  Watch();
}

void SessionLink::AfterTick() {
  Watch();
  // Posted to the window, as everything its tick leaves for later.
  if (loop_.HasSession()) QMetaObject::invokeMethod(&window_, [this] { Receive(); }, Qt::QueuedConnection);
}

// The receive loop runs between ticks, woken by what arrives; while one of its handlers holds a
// dialog open, the rest of the batch waits.
void SessionLink::Receive() {
  loop_.ReceiveStep();
  Watch();
}

void SessionLink::Watch() {
  const intptr_t socket = loop_.ArrivalSocket();
  if (arrivals_ && arrivals_->socket() == socket && arrivals_->isEnabled()) return;
  if (arrivals_) {
    // It may be the one being handled right now.
    arrivals_->setEnabled(false);
    arrivals_->deleteLater();
    arrivals_ = nullptr;
  }
  if (socket < 0) return;
  arrivals_ = new QSocketNotifier(socket, QSocketNotifier::Read, this);
  connect(arrivals_, &QSocketNotifier::activated, this, &SessionLink::Receive);
}

}  // namespace detonia
