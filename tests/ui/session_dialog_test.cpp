/*
 * Checks a SessionDialog, in which the user either hosts a game or joins one, by filling its named
 * fields and reading back HostChoice or JoinChoice. The first tests cover the defaults, which
 * fields are enabled and when OK may be pressed; the next cover how typed text becomes options.
 * The search tests run real hosts on loopback and let the Qt event loop turn, so answers arrive
 * while the dialog is in use. The last ones cover closing the dialog during a search and preparing
 * it again after a failed join.
 */
#include <gtest/gtest.h>

#include "ui/ui_test_support.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/enet_session.h"
#include "ui/loopback_host.h"
#include "ui/dialogs/session_dialog.h"

// GoogleTest finds this by the namespace of its argument, so it has to stay in the global one
// beside QString and not move into detonia. Without it a failed comparison would not print the
// text plainly.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace detonia {
namespace {

QLineEdit* Edit(const QWidget& dialog, const char* name) { return Child<QLineEdit>(dialog, name); }

// Clicking a radio button that is already checked leaves it checked, so a test may ask for the
// mode the dialog is in.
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
  // The dialog starts as Host, so taking Join first makes both rounds a real switch.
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
  // A port is made of digits alone and lies between 1 and 65535, so "+80" and " 80" are refused
  // although many number parsers take them, and "99999999999" doesn't fit in 32 bits. Names and
  // addresses of only spaces count as empty. The accepted rows leave the other mode's fields empty
  // or wrong, "abc" as the host port for one, to show that they don't matter.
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
    // setText sends textChanged but not textEdited, so OK has to follow the first of them to be
    // right after these lines.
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
  // The player name and the defaults complete the host fields, but Join still lacks an address.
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
  // The two Japanese characters don't exist in Latin-1, and each becomes one question mark.
  EXPECT_EQ(host.SessionName, "Friday night ??");
  EXPECT_EQ(host.Port, 30123);
  // Unlike the names, the password keeps its outer spaces and is UTF-8: its last letter is the two
  // bytes C3 A5. Trimming or converting it would give a different hash.
  EXPECT_EQ(host.Password, " s3cret \xC3\xA5 ");
}

TEST(SessionDialog, JoinChoiceCarriesWhatWasTyped) {
  SessionDialog dialog;
  Choose(dialog, SessionDialog::Mode::Join);
  dialog.SetPlayerName("Bo");
  Edit(dialog, "Address")->setText(" 192.168.1.20 ");
  // Leading zeros are allowed: this gives port 80.
  Edit(dialog, "JoinPort")->setText("00080");
  Edit(dialog, "JoinPassword")->setText("pass word");
  Edit(dialog, "HostPort")->setText("1");

  // Taken before the name changes below, so the later checks on join still see the first state of
  // the dialog.
  const JoinOptions join = dialog.JoinChoice();
  EXPECT_EQ(join.PlayerName, "Bo");
  // The room is counted in characters of the session's names.
  dialog.SetPlayerName(QString(70, QChar(0xE9)));
  // 70 letters are cut to 64. Each is one byte in Latin-1 but two in UTF-8, so cutting 64 bytes of
  // UTF-8 would have left only 32 letters.
  EXPECT_EQ(dialog.JoinChoice().PlayerName, std::string(64, '\xE9'));
  EXPECT_EQ(join.Address, "192.168.1.20");
  EXPECT_EQ(join.Port, 80);
  EXPECT_EQ(join.Password, "pass word");
  // The dialog has no say over the timeout and leaves the default of JoinOptions.
  EXPECT_EQ(join.TimeoutMilliseconds, JoinOptions{}.TimeoutMilliseconds);
}

TEST(SessionDialog, InvalidPortIsChosenAsZero) {
  SessionDialog dialog;
  Edit(dialog, "HostPort")->setText("70000");
  Edit(dialog, "JoinPort")->setText("x1");
  // Both choices can be read in either mode. A port that can't be used comes back as 0, which is
  // itself refused by OK, so it can't be mistaken for a real one.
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
    // Opened and cancelled twice, so that neither showing nor rejecting the dialog may reset a
    // field.
    dialog.show();
    dialog.reject();
  }
  EXPECT_EQ(dialog.ChosenMode(), SessionDialog::Mode::Join);
  EXPECT_EQ(dialog.JoinChoice().PlayerName, "Kim");
  EXPECT_EQ(dialog.JoinChoice().Address, "10.1.2.3");
}

// Sorted because the answers come in no fixed order; comparing the rows as listed would fail now
// and then.
QStringList Rows(const QListWidget& list) {
  QStringList rows;
  for (int row = 0; row < list.count(); ++row) rows << list.item(row)->text();
  rows.sort();  // in the order they answered
  return rows;
}

// Two sessions hosted on loopback answer while the event loop runs, as a window's would: the
// rows come while the search still runs, and picking one fills the join.
TEST(SessionDialog, FindSessionsListsAnswersAsTheyComeAndPickingOneFillsTheJoin) {
  LoopbackHost alpha("Alpha");
  // A line break and a control character in the name check how such a name is shown, and the
  // password adds the mark at the end of the row.
  LoopbackHost beta("Be\nta\x01", "pw");
  LoopbackHost cafe("Caf\xE9");  // names travel as Latin-1
  // A host that failed to start would otherwise only show up as a wait that runs out further down.
  ASSERT_EQ(alpha.Error(), "");
  ASSERT_EQ(beta.Error(), "");
  ASSERT_EQ(cafe.Error(), "");
  SessionDialog dialog;
  // Sends the search to these three hosts only, so that other sessions on the network can't add
  // rows. It has to be set before the search starts.
  dialog.SetDiscoveryTargets({alpha.Target(), beta.Target(), cafe.Target()});
  dialog.SetPlayerName("Ann");
  dialog.show();
  // The search button is disabled in the host mode, and click() on a disabled button does nothing.
  Choose(dialog, SessionDialog::Mode::Join);
  auto* find = Child<QPushButton>(dialog, "FindSessions");
  auto* list = Child<QListWidget>(dialog, "FoundSessions");
  auto* note = Child<QLabel>(dialog, "SearchNote");

  find->click();
  EXPECT_FALSE(find->isEnabled());
  EXPECT_EQ(note->text(), "Searching...");
  // qWaitFor keeps the event loop running, without which no answer would be handled, and returns
  // as soon as the condition holds. The 10000 milliseconds are only the upper limit.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 3; }, 10000));
  EXPECT_FALSE(find->isEnabled()) << "the search waits for late answers";
  ASSERT_TRUE(QTest::qWaitFor([&] { return find->isEnabled(); }, 10000));
  QStringList rows = Rows(*list);
  rows.sort();
  // Characters that can't be printed are shown as question marks, so "Be\nta\x01" becomes "Be?ta?"
  // and stays on one row, while the byte E9 is shown as its Latin-1 letter.
  EXPECT_EQ(rows, QStringList({QString("Alpha \u2014 127.0.0.1:%1 (1 players)").arg(alpha.Port),
                               QString("Be?ta? \u2014 127.0.0.1:%1 (1 players) (password)").arg(beta.Port),
                               QString("Caf\u00e9 \u2014 127.0.0.1:%1 (1 players)").arg(cafe.Port)}));
  EXPECT_EQ(note->text(), "");
  EXPECT_EQ(Edit(dialog, "Address")->text(), "") << "nothing is picked until the user picks";

  // Rows are looked up by the start of their text, since their order changes from run to run. If
  // none matches, -1 makes setCurrentRow clear the selection, and the checks after it fail.
  const auto rowOf = [&](const QString& start) {
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->text().startsWith(start)) return row;
    return -1;
  };
  list->setCurrentRow(rowOf("Be"));
  EXPECT_EQ(Edit(dialog, "Address")->text(), "127.0.0.1");
  EXPECT_EQ(Edit(dialog, "JoinPort")->text(), QString::number(beta.Port));
  // The join gets the name as the host gave it, with its control characters, and not the cleaned
  // text of the row.
  EXPECT_EQ(dialog.JoinChoice().SessionName, "Be\nta\x01");
  list->setCurrentRow(rowOf("Alpha"));
  EXPECT_EQ(dialog.JoinChoice().Port, alpha.Port);
  EXPECT_EQ(dialog.JoinChoice().SessionName, "Alpha");
  EXPECT_TRUE(Child<QPushButton>(dialog, "OK")->isEnabled());
  // A typed address is no found session, whatever row is still marked.
  Edit(dialog, "JoinPort")->setText(QString::number(beta.Port));
  EXPECT_EQ(dialog.JoinChoice().SessionName, "");

  // A search that finds nothing says so and leaves the chosen address alone.
  alpha.Stop();
  beta.Stop();
  cafe.Stop();
  find->click();
  // The old rows go as soon as the search starts, not when its result is known.
  EXPECT_EQ(list->count(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return find->isEnabled(); }, 10000));
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(note->text(), "No sessions found.");
  EXPECT_EQ(dialog.JoinChoice().Address, "127.0.0.1");
  EXPECT_EQ(dialog.JoinChoice().Port, beta.Port);
}

// Closing the dialog gives up a search; the next opening can search again.
TEST(SessionDialog, ClosingEndsTheSearch) {
  SessionDialog dialog;
  // Nothing listens on this port, so no answer can arrive and the search is still running when the
  // dialog closes.
  dialog.SetDiscoveryTargets({"127.0.0.1:" + std::to_string(FreeLoopbackPort())});
  dialog.show();
  Choose(dialog, SessionDialog::Mode::Join);
  auto* find = Child<QPushButton>(dialog, "FindSessions");
  find->click();
  EXPECT_FALSE(find->isEnabled());
  dialog.reject();
  // Checked without running the event loop in between: reject itself has to end the search and
  // enable the button.
  EXPECT_TRUE(find->isEnabled());
  EXPECT_EQ(Child<QLabel>(dialog, "SearchNote")->text(), "");
}

// After a failed join the user corrects what was tried.
TEST(SessionDialog, PrepareJoinOffersWhatWasTried) {
  SessionDialog dialog;
  dialog.SetPlayerName("Kim");
  JoinOptions tried;
  tried.Address = "10.1.2.3";
  tried.Port = 4000;
  tried.Password = "pw";
  // Moves the dialog from its starting mode to Join and fills in the tried address, port and
  // password. The player name set earlier stays, since tried was given none here.
  dialog.PrepareJoin(tried);
  EXPECT_EQ(dialog.ChosenMode(), SessionDialog::Mode::Join);
  EXPECT_TRUE(Edit(dialog, "Address")->isEnabled());
  const JoinOptions offered = dialog.JoinChoice();
  EXPECT_EQ(offered.Address, "10.1.2.3");
  EXPECT_EQ(offered.Port, 4000);
  EXPECT_EQ(offered.Password, "pw");
  EXPECT_EQ(offered.PlayerName, "Kim");
  EXPECT_TRUE(Child<QPushButton>(dialog, "OK")->isEnabled());
}

}  // namespace
}  // namespace detonia
