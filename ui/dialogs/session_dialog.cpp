/*
 * Collects what is needed to host a network session or join one, and hands it back as HostOptions
 * or JoinOptions. A mode switch or an edit of a field that Problem checks runs UpdateOk, which
 * enables OK or shows why it is disabled. A search runs beside the dialog: FindSessions starts it,
 * a timer has CollectAnswers move answers into sessions_ and found_, and picking a row copies its
 * address and port into the fields. Those fields, not the row, decide where a join goes. sessions_
 * and found_ have to stay in step, row for row.
 */
#include "ui/dialogs/session_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "ui/dialogs/dialog_widgets.h"
#include "ui/view/fonts.h"
#include "ui/record_text.h"

namespace detonia {
namespace {

// Answers show up in the list this soon after they come.
constexpr int SearchPollMilliseconds = 20;

// 0 unless the text is 1..65535 in plain ASCII digits (no sign, no spaces).
uint16_t PortOf(const QString& text) { return ParsePort(text.toStdString()).value_or(0); }

// Addresses and passwords are the network's own text, UTF-8; names are Latin-1 as the session
// carries them.
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }
// Problem trims the same way before its empty check, so a name made only of spaces keeps OK
// disabled instead of going out empty.
std::string Name(const QString& text) { return RecordText(text.trimmed(), SessionTextCapacity); }

// A session name comes from whoever answered; ShownText lets no line break through.
QString RowText(const FoundSession& session) {
  QString row = QStringLiteral("%1 \u2014 %2:%3 (%4 players)")
                    .arg(ShownText(session.SessionName), QString::fromStdString(session.Address))
                    .arg(session.Port)
                    .arg(session.Players);
  if (session.NeedsPassword) row += " (password)";
  return row;
}

// Callers pass the y of the field beside it; the label sits 3 pixels lower so that its text lines
// up, for example 37 for a field at 34. The buddy has to exist already, so each field is created
// before its label.
QLabel* AddLabel(QWidget* parent, const char* name, const char* caption, int x, int y, QWidget* buddy) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->move(x, y + 3);
  label->adjustSize();
  label->setBuddy(buddy);
  return label;
}

// The echo mode masks only what is drawn; text() still returns the typed characters, which
// HostChoice and JoinChoice read.
QLineEdit* AddPassword(QWidget* parent, const char* name, const QRect& geometry) {
  auto* edit = AddWidget<QLineEdit>(parent, name, geometry);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

}  // namespace

SessionDialog::SessionDialog(QWidget* parent) : QDialog(parent) {
  SetUpDialog(this, "Detonia multiplayer settings", QSize(360, 336));

  hostMode_ = new QRadioButton("New game", this);
  hostMode_->setObjectName("NewGame");
  hostMode_->setFont(DialogFont(DialogFontSize, true));
  hostMode_->setGeometry(8, 8, 110, 21);
  hostMode_->setChecked(true);
  joinMode_ = new QRadioButton("Join game", this);
  joinMode_->setObjectName("JoinGame");
  joinMode_->setFont(DialogFont(DialogFontSize, true));
  joinMode_->setGeometry(180, 8, 110, 21);

  // Both modes need a player name, so it sits above them.
  playerName_ = AddWidget<QLineEdit>(this, "PlayerName", QRect(124, 34, 228, 23));
  AddLabel(this, "PlayerNameLabel", "Player name:", 8, 34, playerName_);

  // The radio buttons above name the modes, so the groups need no titles of their own.
  hostGroup_ = AddWidget<QGroupBox>(this, "NewGameGroup", QRect(8, 64, 344, 66));
  sessionName_ = AddWidget<QLineEdit>(hostGroup_, "SessionName", QRect(116, 8, 120, 23));
  sessionName_->setText("Detonia");
  AddLabel(hostGroup_, "SessionNameLabel", "Session name:", 8, 8, sessionName_);
  hostPort_ = AddWidget<QLineEdit>(hostGroup_, "HostPort", QRect(280, 8, 56, 23));
  hostPort_->setText(QString::number(DefaultPort));
  AddLabel(hostGroup_, "HostPortLabel", "Port:", 244, 8, hostPort_);
  hostPassword_ = AddPassword(hostGroup_, "HostPassword", QRect(116, 35, 220, 23));
  AddLabel(hostGroup_, "HostPasswordLabel", "Password (optional):", 8, 35, hostPassword_);

  joinGroup_ = AddWidget<QGroupBox>(this, "JoinGameGroup", QRect(8, 136, 344, 149));
  address_ = AddWidget<QLineEdit>(joinGroup_, "Address", QRect(116, 8, 120, 23));
  AddLabel(joinGroup_, "AddressLabel", "Address:", 8, 8, address_);
  joinPort_ = AddWidget<QLineEdit>(joinGroup_, "JoinPort", QRect(280, 8, 56, 23));
  joinPort_->setText(QString::number(DefaultPort));
  AddLabel(joinGroup_, "JoinPortLabel", "Port:", 244, 8, joinPort_);
  find_ = new QPushButton("Find sessions", joinGroup_);
  find_->setObjectName("FindSessions");
  find_->setGeometry(8, 35, 100, 25);
  searchNote_ = AddWidget<QLabel>(joinGroup_, "SearchNote", QRect(116, 39, 220, 17));
  // The rows are wide, so the list takes the whole width.
  found_ = AddWidget<QListWidget>(joinGroup_, "FoundSessions", QRect(8, 64, 328, 50));
  joinPassword_ = AddPassword(joinGroup_, "JoinPassword", QRect(116, 118, 220, 23));
  AddLabel(joinGroup_, "JoinPasswordLabel", "Password:", 8, 118, joinPassword_);

  hint_ = AddWidget<QLabel>(this, "Hint", QRect(8, 288, 344, 17));
  QPalette palette = hint_->palette();
  palette.setColor(QPalette::WindowText, QColor(150, 0, 0));
  hint_->setPalette(palette);

  ok_ = AddPictureButton(this, "OK", "OK", true, QRect(8, 307, 89, 25));
  ok_->setDefault(true);

  auto* cancel = AddPictureButton(this, "Cancel", "Cancel", false, QRect(263, 307, 89, 25));

  // The two radio buttons share a parent, so Qt keeps them exclusive. A change of mode toggles
  // hostMode_ one way or the other, and this single connection covers both directions.
  connect(hostMode_, &QRadioButton::toggled, this, &SessionDialog::ModeChosen);
  // The password fields are left out because Problem does not look at them: an empty password is
  // accepted in both modes.
  for (QLineEdit* edit : {playerName_, sessionName_, hostPort_, address_, joinPort_})
    connect(edit, &QLineEdit::textChanged, this, &SessionDialog::UpdateOk);
  connect(find_, &QPushButton::clicked, this, &SessionDialog::FindSessions);
  searchPoll_.setInterval(SearchPollMilliseconds);
  connect(&searchPoll_, &QTimer::timeout, this, &SessionDialog::CollectAnswers);
  connect(found_, &QListWidget::currentRowChanged, this, &SessionDialog::SessionChosen);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The first mode and the default texts were set before the signals were connected, so nothing
  // has reacted to them yet. This call disables the join group and gives OK and the hint their
  // first state.
  ModeChosen();
}

SessionDialog::Mode SessionDialog::ChosenMode() const {
  return joinMode_->isChecked() ? Mode::Join : Mode::Host;
}

HostOptions SessionDialog::HostChoice() const {
  HostOptions options;
  options.SessionName = Name(sessionName_->text());
  options.PlayerName = Name(playerName_->text());
  options.Port = PortOf(hostPort_->text());
  options.Password = Utf8(hostPassword_->text());
  return options;
}

JoinOptions SessionDialog::JoinChoice() const {
  JoinOptions options;
  options.Address = Utf8(address_->text().trimmed());
  options.Port = PortOf(joinPort_->text());
  options.PlayerName = Name(playerName_->text());
  options.Password = Utf8(joinPassword_->text());
  const int row = found_->currentRow();
  // A row stays selected while the user edits the fields by hand. Comparing both address and port
  // keeps the picked session's name from going along with a different server. With no row selected
  // currentRow() is -1 and the name is left unset.
  if (row >= 0 && size_t(row) < sessions_.size() && sessions_[size_t(row)].Address == options.Address &&
      sessions_[size_t(row)].Port == options.Port)
    options.SessionName = sessions_[size_t(row)].SessionName;
  return options;
}

// Changing the mode and the texts fires the connected signals, so the groups, OK and the hint
// follow without a call here. The player name and the session name in tried are not used: the name
// field keeps its text, and a session name can come only from a selected row.
void SessionDialog::PrepareJoin(const JoinOptions& tried) {
  joinMode_->setChecked(true);
  address_->setText(QString::fromStdString(tried.Address));
  joinPort_->setText(QString::number(tried.Port));
  joinPassword_->setText(QString::fromStdString(tried.Password));
}

void SessionDialog::SetPlayerName(const QString& name) { playerName_->setText(name); }

void SessionDialog::SetDiscoveryTargets(std::vector<std::string> targets) { targets_ = std::move(targets); }

// A search still running when the dialog closes is given up.
void SessionDialog::done(int result) {
  // Asked before Stop(), so it tells how the search stood when the user closed the dialog. An
  // unfinished search loses its "Searching..." note, while a finished one keeps "No sessions
  // found." for the next opening.
  if (!search_.Done()) searchNote_->clear();
  searchPoll_.stop();
  search_.Stop();
  // FindSessions disabled the button and CollectAnswers would enable it again at the end of the
  // search, but the stopped timer no longer calls it. Without this line the reused dialog would
  // open with the button dead.
  find_->setEnabled(true);
  QDialog::done(result);
}

// The dialog is reused, so the focus is put back on the player name when it opens again, not left
// where it was last time.
void SessionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  playerName_->setFocus(Qt::OtherFocusReason);
}

void SessionDialog::ModeChosen() {
  const bool host = ChosenMode() == Mode::Host;
  // A disabled group disables its children but keeps their texts, so switching modes back and
  // forth loses nothing. A running search goes on meanwhile; if it ends in host mode, find_
  // becomes usable once the join group is enabled again.
  hostGroup_->setEnabled(host);
  joinGroup_->setEnabled(!host);
  UpdateOk();
}

// The only place anything is sent: the user asked for it. The answers are collected while the
// game goes on.
void SessionDialog::FindSessions() {
  // Clearing moves the current row, which must not refill the address from the old list.
  sessions_.clear();
  found_->clear();
  searchNote_->setText("Searching...");
  find_->setEnabled(false);
  search_.Start(targets_);
  // Started before the first collection, because CollectAnswers stops the timer if the search is
  // already done.
  searchPoll_.start();
  CollectAnswers();
}

void SessionDialog::CollectAnswers() {
  for (FoundSession& session : search_.Poll()) {
    // Stored before the row is added, so a signal caused by the new row finds its session in
    // place. The row text is read from the stored copy, since session has been moved from.
    sessions_.push_back(std::move(session));
    found_->addItem(RowText(sessions_.back()));
  }
  // Checked after the answers are taken, so the last batch still reaches the list before the
  // search is closed.
  if (!search_.Done()) return;
  searchPoll_.stop();
  find_->setEnabled(true);
  searchNote_->setText(sessions_.empty() ? "No sessions found." : QString());
}

void SessionDialog::SessionChosen(int row) {
  // Clearing the list reports row -1, and by then FindSessions has emptied sessions_, so no row
  // passes this test and the typed address stays.
  if (row < 0 || size_t(row) >= sessions_.size()) return;
  const FoundSession& session = sessions_[size_t(row)];
  address_->setText(QString::fromStdString(session.Address));
  joinPort_->setText(QString::number(session.Port));
}

// Checks from top to bottom and reports only the first problem. Only the chosen mode's fields
// count, so a bad port in the other group does not block OK. PortOf gives 0 for an empty text, for
// letters, for 0 and for 70000 alike, which is why one comparison covers them.
QString SessionDialog::Problem() const {
  if (playerName_->text().trimmed().isEmpty()) return "Type a player name.";
  if (ChosenMode() == Mode::Host) {
    if (sessionName_->text().trimmed().isEmpty()) return "Type a session name.";
    if (PortOf(hostPort_->text()) == 0) return "The port is a number from 1 to 65535.";
  } else {
    if (address_->text().trimmed().isEmpty()) return "Type an address, or find a session.";
    if (PortOf(joinPort_->text()) == 0) return "The port is a number from 1 to 65535.";
  }
  return {};
}

void SessionDialog::UpdateOk() {
  const QString problem = Problem();
  ok_->setEnabled(problem.isEmpty());
  hint_->setText(problem);
}

}  // namespace detonia
