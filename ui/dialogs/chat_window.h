// "Echo of the Da-Boom": the chat log and the line to type in. It is a window of its own that
// the main window keeps for the whole run, so closing it only hides it and the log stays.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "net/messages.h"

class QLineEdit;
class QTextEdit;

namespace detonia {

class ChatWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ChatWindow(QWidget* parent = nullptr);

  // Hands a typed line to the session; unset, the line is only shown.
  std::function<void(const MsgChat&)> SendLine;
  // The name our lines go out under.
  std::function<std::string()> OwnName = [] { return std::string("Not connected"); };

  // A line from another machine, added below the others.
  void ShowReceived(const MsgChat& message);
  void ShowAndRaise();

  QString LogText() const;

 private:
  void SendTypedLine();

  QTextEdit* log_ = nullptr;
  QLineEdit* line_ = nullptr;
};

}  // namespace detonia
