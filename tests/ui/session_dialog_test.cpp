#include <gtest/gtest.h>

#include "ui/ui_test_support.h"
#include <unistd.h>

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <future>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/enet_session.h"
#include "ui/session_dialog.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace detonia {
namespace {

QLineEdit* Edit(const QWidget& dialog, const char* name) { return Child<QLineEdit>(dialog, name); }

void Choose(SessionDialog& dialog, SessionDialog::Mode mode) {
  Child<QRadioButton>(dialog, mode == SessionDialog::Mode::Host ? "NewGame" : "JoinGame")->click();
}

TEST(SessionDialog, StartsAsNewGameWithDefaults) {
  SessionDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Detonia multiplayer settings");
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(QFontInfo(dialog.font()).family(), "Comic Neue");
  EXPECT_EQ(dialog.ChosenMode(), SessionDialog::Mode::Host);
  EXPECT_TRUE(Child<QRadioButton>(dialog, "NewGame")->isChecked());
  EXPECT_EQ(Edit(dialog, "SessionName")->text(), "Detonia");
  EXPECT_EQ(Edit(dialog, "HostPort")->text(), QString::number(DefaultPort));
  EXPECT_EQ(Edit(dialog, "JoinPort")->text(), QString::number(DefaultPort));
  EXPECT_TRUE(Child<QPushButton>(dialog, "OK")->isDefault());
  // No player name yet.
  EXPECT_FALSE(Child<QPushButton>(dialog, "OK")->isEnabled());
  EXPECT_EQ(Child<QLabel>(dialog, "Hint")->text(), "Type a player name.");
}

TEST(SessionDialog, PasswordsAreNeverShown) {
  SessionDialog dialog;
  for (const char* name : {"HostPassword", "JoinPassword"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Edit(dialog, name)->echoMode(), QLineEdit::Password);
  }
}

// The fields of the mode not chosen are greyed out; the player name serves both.
TEST(SessionDialog, OnlyTheChosenModesFieldsAreEnabled) {
  SessionDialog dialog;
  dialog.show();
  const char* hostFields[] = {"SessionName", "HostPort", "HostPassword"};
  const char* joinFields[] = {"Address", "JoinPort", "JoinPassword"};
  for (const SessionDialog::Mode mode : {SessionDialog::Mode::Join, SessionDialog::Mode::Host}) {
    Choose(dialog, mode);
    const bool host = mode == SessionDialog::Mode::Host;
    SCOPED_TRACE(host ? "host" : "join");
    EXPECT_EQ(dialog.ChosenMode(), mode);
    EXPECT_TRUE(Edit(dialog, "PlayerName")->isEnabled());
    for (const char* name : hostFields) EXPECT_EQ(Edit(dialog, name)->isEnabled(), host) << name;
    for (const char* name : joinFields) EXPECT_EQ(Edit(dialog, name)->isEnabled(), !host) << name;
    EXPECT_EQ(Child<QPushButton>(dialog, "FindSessions")->isEnabled(), !host);
    EXPECT_EQ(Child<QListWidget>(dialog, "FoundSessions")->isEnabled(), !host);
  }
}

TEST(SessionDialog, OkNeedsEveryFieldOfTheChosenMode) {
  using Mode = SessionDialog::Mode;
  struct Case {
    Mode Chosen;
    const char* Player;
    const char* Session;
    const char* HostPort;
    const char* Address;
    const char* JoinPort;
    bool Enabled;
  };
  const Case cases[] = {
      {Mode::Host, "Ann", "Detonia", "24742", "", "", true},
      {Mode::Host, "Ann", "Detonia", "1", "", "", true},
      {Mode::Host, "Ann", "Detonia", "65535", "", "", true},
      {Mode::Host, "", "Detonia", "24742", "", "", false},
      {Mode::Host, "   ", "Detonia", "24742", "", "", false},
      {Mode::Host, "Ann", "", "24742", "", "", false},
      {Mode::Host, "Ann", " ", "24742", "", "", false},
      {Mode::Host, "Ann", "Detonia", "0", "", "", false},
      {Mode::Host, "Ann", "Detonia", "70000", "", "", false},
      {Mode::Host, "Ann", "Detonia", "65536", "", "", false},
      {Mode::Host, "Ann", "Detonia", "abc", "", "", false},
      {Mode::Host, "Ann", "Detonia", "", "", "", false},
      {Mode::Host, "Ann", "Detonia", "-1", "", "", false},
      {Mode::Host, "Ann", "Detonia", "+80", "", "", false},
      {Mode::Host, "Ann", "Detonia", " 80", "", "", false},
      {Mode::Host, "Ann", "Detonia", "99999999999", "", "", false},
      {Mode::Join, "Ann", "", "", "127.0.0.1", "24742", true},
      {Mode::Join, "Ann", "", "abc", "game.example", "1", true},
      {Mode::Join, "", "Detonia", "24742", "127.0.0.1", "24742", false},
      {Mode::Join, "Ann", "Detonia", "24742", "", "24742", false},
      {Mode::Join, "Ann", "Detonia", "24742", "  ", "24742", false},
      {Mode::Join, "Ann", "Detonia", "24742", "127.0.0.1", "0", false},
      {Mode::Join, "Ann", "Detonia", "24742", "127.0.0.1", "70000", false},
      {Mode::Join, "Ann", "Detonia", "24742", "127.0.0.1", "abc", false},
      {Mode::Join, "Ann", "Detonia", "24742", "127.0.0.1", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.Chosen == Mode::Host ? "host" : "join") << " player '" << c.Player
                                      << "' session '" << c.Session << "' host port '" << c.HostPort
                                      << "' address '" << c.Address << "' join port '" << c.JoinPort << "'");
    SessionDialog dialog;
    Choose(dialog, c.Chosen);
    Edit(dialog, "PlayerName")->setText(c.Player);
    Edit(dialog, "SessionName")->setText(c.Session);
    Edit(dialog, "HostPort")->setText(c.HostPort);
    Edit(dialog, "Address")->setText(c.Address);
    Edit(dialog, "JoinPort")->setText(c.JoinPort);
    EXPECT_EQ(Child<QPushButton>(dialog, "OK")->isEnabled(), c.Enabled);
    // A disabled OK always says why.
    EXPECT_EQ(Child<QLabel>(dialog, "Hint")->text().isEmpty(), c.Enabled);
  }
}

// Switching modes re-checks at once, without waiting for the next keystroke.
TEST(SessionDialog, SwitchingModesRechecksOk) {
  SessionDialog dialog;
  dialog.SetPlayerName("Ann");
  auto* ok = Child<QPushButton>(dialog, "OK");
  EXPECT_TRUE(ok->isEnabled());
  Choose(dialog, SessionDialog::Mode::Join);
  EXPECT_FALSE(ok->isEnabled());
  Choose(dialog, SessionDialog::Mode::Host);
  EXPECT_TRUE(ok->isEnabled());
}

TEST(SessionDialog, HostChoiceCarriesWhatWasTyped) {
  SessionDialog dialog;
  dialog.SetPlayerName(" Zo\u00eb ");
  Edit(dialog, "SessionName")->setText(QString::fromUtf8("Friday night \u65e5\u672c"));
  Edit(dialog, "HostPort")->setText("30123");
  Edit(dialog, "HostPassword")->setText(" s3cret \u00e5 ");
  // The other mode's fields are not part of this choice.
  Edit(dialog, "JoinPort")->setText("999");
  Edit(dialog, "JoinPassword")->setText("other");

  const HostOptions host = dialog.HostChoice();
  // Names go into the session as Latin-1; the password is only hashed, so it stays as typed.
  EXPECT_EQ(host.PlayerName, "Zo\xEB");
  EXPECT_EQ(host.SessionName, "Friday night ??");
  EXPECT_EQ(host.Port, 30123);
  EXPECT_EQ(host.Password, " s3cret \xC3\xA5 ");
}

TEST(SessionDialog, JoinChoiceCarriesWhatWasTyped) {
  SessionDialog dialog;
  Choose(dialog, SessionDialog::Mode::Join);
  dialog.SetPlayerName("Bo");
  Edit(dialog, "Address")->setText(" 192.168.1.20 ");
  Edit(dialog, "JoinPort")->setText("00080");
  Edit(dialog, "JoinPassword")->setText("pass word");
  Edit(dialog, "HostPort")->setText("1");

  const JoinOptions join = dialog.JoinChoice();
  EXPECT_EQ(join.PlayerName, "Bo");
  // The room is counted in characters of the session's names.
  dialog.SetPlayerName(QString(70, QChar(0xE9)));
  EXPECT_EQ(dialog.JoinChoice().PlayerName, std::string(64, '\xE9'));
  EXPECT_EQ(join.Address, "192.168.1.20");
  EXPECT_EQ(join.Port, 80);
  EXPECT_EQ(join.Password, "pass word");
  EXPECT_EQ(join.TimeoutMilliseconds, JoinOptions{}.TimeoutMilliseconds);
}

TEST(SessionDialog, InvalidPortIsChosenAsZero) {
  SessionDialog dialog;
  Edit(dialog, "HostPort")->setText("70000");
  Edit(dialog, "JoinPort")->setText("x1");
  EXPECT_EQ(dialog.HostChoice().Port, 0);
  EXPECT_EQ(dialog.JoinChoice().Port, 0);
}

// The window keeps one dialog for the whole run.
TEST(SessionDialog, KeepsItsFieldsBetweenOpenings) {
  SessionDialog dialog;
  dialog.SetPlayerName("Kim");
  Choose(dialog, SessionDialog::Mode::Join);
  Edit(dialog, "Address")->setText("10.1.2.3");
  for (int opening = 0; opening < 2; ++opening) {
    dialog.show();
    dialog.reject();
  }
  EXPECT_EQ(dialog.ChosenMode(), SessionDialog::Mode::Join);
  EXPECT_EQ(dialog.JoinChoice().PlayerName, "Kim");
  EXPECT_EQ(dialog.JoinChoice().Address, "10.1.2.3");
}

// A stand-in for the network that records what it was asked.
struct FakeDiscovery {
  std::vector<FoundSession> Answer;
  int Calls = 0;
  std::vector<std::string> Targets;
  int Wait = 0;

  SessionDialog::DiscoverFunction Function() {
    return [this](const std::vector<std::string>& targets, int wait) {
      ++Calls;
      Targets = targets;
      Wait = wait;
      return Answer;
    };
  }
};

QStringList Rows(const QListWidget& list) {
  QStringList rows;
  for (int row = 0; row < list.count(); ++row) rows << list.item(row)->text();
  return rows;
}

TEST(SessionDialog, FindSessionsListsAnswersAndChoosingOneFillsAddressAndPort) {
  FakeDiscovery discovery;
  discovery.Answer = {
      {"10.0.0.5", 24742, "Alpha", 3, false},
      {"10.0.0.6", 4000, "Be\nta\x01", 1, true},
      {"10.0.0.7", 4001, "Caf\xE9", 2, false},
  };
  SessionDialog dialog;
  dialog.SetDiscoverFunction(discovery.Function());
  dialog.SetDiscoveryTargets({"127.0.0.1:1"});
  dialog.SetPlayerName("Ann");
  dialog.show();
  Choose(dialog, SessionDialog::Mode::Join);
  EXPECT_EQ(discovery.Calls, 0) << "nothing may be sent before the user asks";

  Child<QPushButton>(dialog, "FindSessions")->click();
  EXPECT_EQ(discovery.Calls, 1);
  EXPECT_EQ(discovery.Targets, std::vector<std::string>{"127.0.0.1:1"});
  EXPECT_EQ(discovery.Wait, 700);
  auto* list = Child<QListWidget>(dialog, "FoundSessions");
  EXPECT_EQ(Rows(*list), QStringList({"Alpha \u2014 10.0.0.5:24742 (3 players)",
                                      "Be?ta? \u2014 10.0.0.6:4000 (1 players) (password)",
                                      "Caf\u00e9 \u2014 10.0.0.7:4001 (2 players)"}));
  EXPECT_EQ(Child<QLabel>(dialog, "SearchNote")->text(), "");
  EXPECT_EQ(Edit(dialog, "Address")->text(), "");

  list->setCurrentRow(1);
  EXPECT_EQ(Edit(dialog, "Address")->text(), "10.0.0.6");
  EXPECT_EQ(Edit(dialog, "JoinPort")->text(), "4000");
  list->setCurrentRow(0);
  EXPECT_EQ(dialog.JoinChoice().Address, "10.0.0.5");
  EXPECT_EQ(dialog.JoinChoice().Port, 24742);
  EXPECT_TRUE(Child<QPushButton>(dialog, "OK")->isEnabled());

  // A search that finds nothing says so and leaves the chosen address alone.
  discovery.Answer.clear();
  Child<QPushButton>(dialog, "FindSessions")->click();
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(Child<QLabel>(dialog, "SearchNote")->text(), "No sessions found.");
  EXPECT_EQ(dialog.JoinChoice().Address, "10.0.0.5");
  EXPECT_EQ(dialog.JoinChoice().Port, 24742);
}

class QuietEvents : public SessionEvents {
 public:
  void OnAddPlayer(const SessionPlayer&) override {}
  void OnDeletePlayer(const SessionPlayer&, int) override {}
  void OnMessage(const SessionPlayer&, int, std::span<const uint8_t>) override {}
};

// A real session hosted on loopback answers the dialog's search. The host only answers while
// it is serviced, so the search runs on its own thread and this one keeps the host going.
TEST(SessionDialog, FindSessionsFindsARealHostOnLoopback) {
  QuietEvents events;
  OpenResult hosted;
  HostOptions options;
  options.SessionName = "Loopback test";
  options.PlayerName = "H";
  uint16_t port = uint16_t(30000 + getpid() % 20000);
  for (int attempt = 0; attempt < 200; ++attempt, ++port) {
    options.Port = port;
    hosted = HostEnetSession(options, events);
    if (hosted.Opened) break;
  }
  ASSERT_TRUE(hosted.Opened) << hosted.Error;
  Session& host = *hosted.Opened;

  SessionDialog dialog;
  dialog.SetDiscoveryTargets({"127.0.0.1:" + std::to_string(port)});
  dialog.SetDiscoverFunction([&host](const std::vector<std::string>& targets, int wait) {
    auto search = std::async(std::launch::async, [&] { return DiscoverSessions(targets, wait); });
    while (search.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) host.Pump();
    return search.get();
  });
  dialog.SetPlayerName("Guest");
  Choose(dialog, SessionDialog::Mode::Join);
  Child<QPushButton>(dialog, "FindSessions")->click();

  auto* list = Child<QListWidget>(dialog, "FoundSessions");
  ASSERT_EQ(Rows(*list), QStringList({QString("Loopback test \u2014 127.0.0.1:%1 (1 players)").arg(port)}));
  list->setCurrentRow(0);
  const JoinOptions join = dialog.JoinChoice();
  EXPECT_EQ(join.Address, "127.0.0.1");
  EXPECT_EQ(join.Port, port);
  EXPECT_TRUE(Child<QPushButton>(dialog, "OK")->isEnabled());
}

}  // namespace
}  // namespace detonia
