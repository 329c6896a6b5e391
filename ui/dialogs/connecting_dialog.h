// "Connecting": shown while a join waits for the host's answer, so the user sees where it goes
// and can give up. The window closes it when the join is answered.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;

namespace detonia {

class ConnectingDialog : public QDialog {
  Q_OBJECT

 public:
  // How it closed besides Accepted (joined) and Rejected (cancelled by the user).
  static constexpr int Failed = 2;

  explicit ConnectingDialog(QWidget* parent = nullptr);
  void SetTarget(const std::string& address, uint16_t port);

 private:
  QLabel* text_ = nullptr;
};

}  // namespace detonia
