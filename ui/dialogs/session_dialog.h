// "Detonia multiplayer settings": host a new session or join one, found by address or by
// asking the local network. The window keeps one for the whole run, so what was typed last
// time is offered again.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <string>
#include <vector>

#include "net/enet_session.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace detonia {

class SessionDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Mode { Host, Join };

  explicit SessionDialog(QWidget* parent = nullptr);

  Mode ChosenMode() const;
  // Names and the address without surrounding spaces, passwords exactly as typed; a port text
  // that is not 1..65535 gives port 0 (OK stays disabled then). The join names the session
  // when the address and port are still those of the session picked from the list.
  HostOptions HostChoice() const;
  JoinOptions JoinChoice() const;
  // "Join game" with these filled in, to correct a join that failed.
  void PrepareJoin(const JoinOptions& tried);

  void SetPlayerName(const QString& name);
  // Where "Find sessions" asks; the local network's broadcast unless set.
  void SetDiscoveryTargets(std::vector<std::string> targets);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ModeChosen();
  void FindSessions();
  void CollectAnswers();
  void SessionChosen(int row);
  void UpdateOk();
  // Why OK is disabled, or empty when it is not.
  QString Problem() const;

  QRadioButton* hostMode_ = nullptr;
  QRadioButton* joinMode_ = nullptr;
  QLineEdit* playerName_ = nullptr;
  QGroupBox* hostGroup_ = nullptr;
  QLineEdit* sessionName_ = nullptr;
  QLineEdit* hostPort_ = nullptr;
  QLineEdit* hostPassword_ = nullptr;
  QGroupBox* joinGroup_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* joinPort_ = nullptr;
  QPushButton* find_ = nullptr;
  QLabel* searchNote_ = nullptr;
  QListWidget* found_ = nullptr;
  QLineEdit* joinPassword_ = nullptr;
  QLabel* hint_ = nullptr;
  QPushButton* ok_ = nullptr;

  std::vector<std::string> targets_{"255.255.255.255"};
  SessionSearch search_;
  QTimer searchPoll_;
  std::vector<FoundSession> sessions_;  // one per row of found_
};

}  // namespace detonia
