/*
 * Drives real ChatWindow objects through their controls and hooks, then reads the log back as
 * coloured lines of text. A message comes in through ShowReceived, or is typed into the line edit
 * and goes out through the SendLine hook; either way it adds a lime name line and a white text
 * line to the log. Log turns the rich text document into LogLine values, so one comparison covers
 * words, colours and order. ShownChat holds a window already on screen together with the messages
 * it has sent; several tests use a bare ChatWindow with no hooks set.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/dialogs/chat_window.h"

namespace detonia {
namespace {

const QColor Lime(0, 255, 0);
const QColor White(255, 255, 255);

// Finds a control by object name and type. A missing control, or one of another type, throws,
// which GoogleTest reports as a failure of the running test, so callers may use the result without
// a null check.
template <typename T>
T* Child(const QWidget& window, const char* name) {
  T* child = window.findChild<T*>(name);
  if (!child) throw std::runtime_error(std::string("no control ") + name);
  return child;
}

QLineEdit* Line(const QWidget& window) { return Child<QLineEdit>(window, "Edit1"); }

// One line of the log as the reader sees it: its words and the one colour they are drawn in.
struct LogLine {
  QString Text;
  QColor Colour;
  bool operator==(const LogLine&) const = default;
};
// GoogleTest finds this through the argument's namespace. An invalid colour prints as #000000, so
// a line in two colours looks black in a failure message.
void PrintTo(const LogLine& line, std::ostream* out) {
  *out << '"' << line.Text.toStdString() << "\" " << line.Colour.name().toStdString();
}

// One text block is one line of the log, and its fragments are runs of equal format, so colours
// need comparing only from fragment to fragment. A document has at least one block: an empty log
// comes back as one empty line, not as an empty vector.
std::vector<LogLine> Log(const ChatWindow& window) {
  std::vector<LogLine> lines;
  const QTextDocument* document = Child<QTextEdit>(window, "RichEdit1")->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // An empty line shows the colour its block would type in; a line in two colours shows as
    // invalid, which no expectation below matches.
    QColor colour = block.charFormat().foreground().color();
    bool first = true;
    for (auto part = block.begin(); !part.atEnd(); ++part) {
      const QColor partColour = part.fragment().charFormat().foreground().color();
      if (first) {
        colour = partColour;
      } else if (partColour != colour) {
        // Once invalid, the colour stays invalid: the next fragment's colour differs from it as
        // well and ends up here again.
        colour = QColor();
      }
      first = false;
    }
    lines.push_back({block.text(), colour});
  }
  return lines;
}

LogLine Name(const QString& name) { return {name + " says:", Lime}; }
LogLine Text(const QString& text) { return {text, White}; }

// Takes the raw bytes of a message. The views carry their length, so a zero byte in the middle
// reaches Assign and does not end the text.
MsgChat Chat(std::string_view sender, std::string_view text) {
  MsgChat message;
  message.Sender.Assign(sender);
  message.Text.Assign(text);
  return message;
}

// A shown chat window that records what it sends.
struct ShownChat {
  ChatWindow Window;
  std::vector<MsgChat> Sent;
  // OwnName stays unset here; a test that wants a sender name sets it before calling Say. The hook
  // captures this, which holds because a widget member makes the struct impossible to copy or
  // move.
  ShownChat() {
    Window.SendLine = [this](const MsgChat& message) { Sent.push_back(message); };
    Window.ShowAndRaise();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  // Inserts at the cursor without clearing the line first, so a second call relies on the window
  // having emptied the line after sending.
  void Say(const QString& text, Qt::Key key = Qt::Key_Return) {
    QLineEdit* line = Line(Window);
    // As typed or pasted; QTest cannot type letters outside ASCII.
    line->insert(text);
    // The Enter key of a keypad carries the keypad modifier and Return does not, so each arrives
    // as the real key would.
    QTest::keyClick(line, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  }
};

TEST(ChatWindow, CaptionSizeAndControls) {
  ChatWindow window;
  EXPECT_EQ(window.windowTitle(), "Echo of the Da-Boom");
  EXPECT_TRUE(window.isWindow());
  EXPECT_EQ(window.windowModality(), Qt::NonModal);
  EXPECT_EQ(window.size(), QSize(370, 347));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());

  struct Case {
    const char* Name;
    QRect Geometry;  // in the window; a zero height is not checked
    QColor Background;
  };
  const Case cases[] = {
      {"RichEdit1", {0, 0, 370, 295}, Qt::black},
      {"Panel2", {0, 295, 370, 52}, QColor(0, 0, 128)},
      {"Image1", {8, 300, 41, 41}, QColor()},
      {"Edit1", {64, 308, 293, 0}, Qt::black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QWidget* control = Child<QWidget>(window, c.Name);
    // Mapped to the window because a control may sit inside a panel, where its own position would
    // count from the panel's corner.
    const QRect actual(control->mapTo(&window, QPoint(0, 0)), control->size());
    EXPECT_EQ(actual.topLeft(), c.Geometry.topLeft());
    EXPECT_EQ(actual.width(), c.Geometry.width());
    if (c.Geometry.height() > 0) {
      EXPECT_EQ(actual.height(), c.Geometry.height());
    }
    EXPECT_TRUE(window.rect().contains(actual));
    // The picture's entry holds an invalid colour, which leaves its background unchecked.
    if (c.Background.isValid()) {
      EXPECT_EQ(control->palette().color(control->backgroundRole()), c.Background);
    }
  }
  EXPECT_EQ(Child<QFrame>(window, "Panel2")->frameShape(), QFrame::Box);
  EXPECT_FALSE(Child<QLabel>(window, "Image1")->pixmap().isNull());

  const auto* log = Child<QTextEdit>(window, "RichEdit1");
  EXPECT_TRUE(log->isReadOnly());
  EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(log->font().bold());
  EXPECT_EQ(log->font().pointSize(), 10);
  // The font's own family is only what was asked for; QFontInfo tells which face is really used.
  EXPECT_EQ(QFontInfo(log->font()).family(), "Comic Neue");

  const QLineEdit* line = Line(window);
  EXPECT_EQ(line->maxLength(), 128);
  EXPECT_EQ(line->palette().color(QPalette::Text), White);
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
}

// The log grows at both ends: an own message goes in above everything, a received one below
// everything. After these four steps the last line typed is on top and the last one received at
// the bottom.
TEST(ChatWindow, OwnLinesOnTopNewestFirstReceivedAtTheBottomInOrder) {
  ShownChat chat;
  chat.Window.OwnName = [] { return std::string("Me"); };
  chat.Window.ShowReceived(Chat("Ann", "first in"));
  chat.Say("first out");
  chat.Window.ShowReceived(Chat("Bob", "second in"));
  chat.Say("second out");
  const std::vector<LogLine> expected = {
      Name("Me"),  Text("second out"), Name("Me"),  Text("first out"),
      Name("Ann"), Text("first in"),   Name("Bob"), Text("second in"),
  };
  EXPECT_EQ(Log(chat.Window), expected);
  EXPECT_EQ(Line(chat.Window)->text(), "");
}

// Without a SendLine hook a typed line is still logged, and without OwnName the sender reads "Not
// connected", in the log as well as in the message sent.
TEST(ChatWindow, WithoutASessionLinesGoOutAsNotConnected) {
  ChatWindow window;  // neither OwnName nor SendLine set by a window
  QTest::keyClicks(Line(window), "anyone?");
  QTest::keyClick(Line(window), Qt::Key_Return);
  EXPECT_EQ(Log(window), (std::vector<LogLine>{Name("Not connected"), Text("anyone?")}));

  ShownChat chat;
  chat.Say("hello");
  ASSERT_EQ(chat.Sent.size(), 1u);
  EXPECT_EQ(chat.Sent[0].Sender.View(), "Not connected");
}

// A name of 40 letters goes out as its first 32 and 130 typed letters as 128. An empty name stays
// empty and does not turn into "Not connected", and an empty line is still sent.
TEST(ChatWindow, SentNameAndTextAreCutToTheirRoom) {
  struct Case {
    std::string Name;
    QString Typed;
    std::string SentName;
    std::string SentText;
  };
  const std::string name40(40, 'n');
  const Case cases[] = {
      {name40, "hi", name40.substr(0, 32), "hi"},
      {"Ann", QString(130, 't'), "Ann", std::string(128, 't')},
      {"Ann", "", "Ann", ""},
      {"", "x", "", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name + " " + c.Typed.toStdString());
    ShownChat chat;
    chat.Window.OwnName = [&c] { return c.Name; };
    chat.Say(c.Typed);
    ASSERT_EQ(chat.Sent.size(), 1u);
    EXPECT_EQ(chat.Sent[0].Sender.View(), c.SentName);
    EXPECT_EQ(chat.Sent[0].Text.View(), c.SentText);
    // The log shows what went out, an empty text as an empty white line.
    EXPECT_EQ(Log(chat.Window), (std::vector<LogLine>{Name(QString::fromStdString(c.SentName)),
                                                      Text(QString::fromStdString(c.SentText))}));
  }
}

TEST(ChatWindow, ReturnAndKeypadEnterSendOnce) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    ShownChat chat;
    chat.Say("go", key);
    ASSERT_EQ(chat.Sent.size(), 1u);
    EXPECT_EQ(chat.Sent[0].Text.View(), "go");
    EXPECT_EQ(Line(chat.Window)->text(), "");
    EXPECT_TRUE(chat.Window.isVisible());
  }
}

TEST(ChatWindow, TextIsShownAsItIsNeverAsMarkup) {
  struct Case {
    std::string Bytes;
    QString Shown;
  };
  // Control characters become one "?" each, so the last entry's six bytes show as six characters.
  // That entry gives its length because a plain literal would end at the zero byte.
  const Case cases[] = {
      {"<b>hi</b>", "<b>hi</b>"},
      {"<img src=x>&amp;", "<img src=x>&amp;"},
      {"<a href=\"http://x\">link</a>", "<a href=\"http://x\">link</a>"},
      {"caf\xE9", QString::fromUtf8("caf\u00E9")},
      // A line break must not let a sender start a line of its own.
      {"hi\nEve says:", "hi?Eve says:"},
      {std::string("a\0b\r\x1b\x85", 6), "a?b???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shown.toStdString());
    ChatWindow window;
    window.ShowReceived(Chat("Zoe", c.Bytes));
    EXPECT_EQ(Log(window), (std::vector<LogLine>{Name("Zoe"), Text(c.Shown)}));
  }
  // Our own markup too.
  ShownChat chat;
  chat.Say("<i>me</i>");
  EXPECT_EQ(chat.Window.LogText(), "Not connected says:\n<i>me</i>");
}

// The accented letter fits Latin-1 as the single byte E9; the second symbol has no Latin-1 code
// and becomes "?". The log shows the replaced text, not what was typed.
TEST(ChatWindow, OwnTextGoesOutAsLatin1) {
  ShownChat chat;
  chat.Say(QString::fromUtf8("caf\u00E9 \u263A"));
  ASSERT_EQ(chat.Sent.size(), 1u);
  EXPECT_EQ(chat.Sent[0].Text.View(), "caf\xE9 ?");
  EXPECT_EQ(chat.Window.LogText(), QString::fromUtf8("Not connected says:\ncaf\u00E9 ?"));
}

TEST(ChatWindow, NamesFromOtherMachinesAreShownPlainToo) {
  ChatWindow window;
  window.ShowReceived(Chat("<u>Ann</u>\n", "x"));
  EXPECT_EQ(Log(window), (std::vector<LogLine>{Name("<u>Ann</u>?"), Text("x")}));
}

// Names and lines travel as Latin-1 and are typed and shown as the people wrote them.
TEST(ChatWindow, AccentsSurviveBothWaysAndTheRoomCountsCharacters) {
  const QString zoe = QString::fromUtf8("Zo\u00eb");
  ShownChat chat;
  chat.Window.OwnName = [] { return std::string("Zo\xEB"); };
  // The literal is split before the "e" because a hex escape takes in every hex digit after it,
  // and "e" is one.
  chat.Window.ShowReceived(Chat("J\xFCrgen", "Gr\xFC\xDF" "e"));
  // A full line of accented letters, the first typed as "e" and a combining accent: one
  // character each in the message.
  chat.Say(QString::fromUtf8("e\u0301") + QString(126, QChar(0xE9)));
  ASSERT_EQ(chat.Sent.size(), 1u);
  EXPECT_EQ(chat.Sent[0].Sender.View(), "Zo\xEB");
  // Typed were 2 + 126 = 128 characters, just what the line holds. Letter and accent must be
  // joined before the conversion to Latin-1, which leaves 127 bytes.
  EXPECT_EQ(chat.Sent[0].Text.View(), std::string(127, '\xE9'));
  EXPECT_EQ(Log(chat.Window), (std::vector<LogLine>{Name(zoe), Text(QString(127, QChar(0xE9))),
                                                    Name(QString::fromUtf8("J\u00fcrgen")),
                                                    Text(QString::fromUtf8("Gr\u00fc\u00dfe"))}));
}

TEST(ChatWindow, KeepsItsLogWhenClosedAndReopened) {
  ShownChat chat;
  chat.Window.ShowReceived(Chat("Ann", "before"));
  chat.Say("mine");
  const std::vector<LogLine> before = Log(chat.Window);
  chat.Window.close();
  EXPECT_FALSE(chat.Window.isVisible());
  // Closing only hides the window: a message that arrives meanwhile must be in the log at the next
  // opening.
  chat.Window.ShowReceived(Chat("Bob", "while closed"));
  chat.Window.ShowAndRaise();
  EXPECT_TRUE(chat.Window.isVisible());
  std::vector<LogLine> expected = before;
  expected.push_back(Name("Bob"));
  expected.push_back(Text("while closed"));
  EXPECT_EQ(Log(chat.Window), expected);
}

// Opened (or opened again after a click in the log), it is ready for typing.
TEST(ChatWindow, TheLineHasTheFocusWhenItOpens) {
  ShownChat chat;
  EXPECT_EQ(chat.Window.focusWidget(), Line(chat.Window));
  // Moves the focus away first, so that the last check passes only if reopening brings it back to
  // the line.
  chat.Window.findChild<QWidget*>("RichEdit1")->setFocus();
  chat.Window.close();
  chat.Window.ShowAndRaise();
  EXPECT_EQ(chat.Window.focusWidget(), Line(chat.Window));
}

TEST(ChatWindow, LogIsNeverTrimmed) {
  ChatWindow window;
  for (int n = 0; n < 500; ++n) window.ShowReceived(Chat("Ann", std::to_string(n)));
  const std::vector<LogLine> log = Log(window);
  // Each message makes two lines, so 500 give 1000: index 1 is the text of message 0 and index 999
  // that of message 499.
  ASSERT_EQ(log.size(), 1000u);
  EXPECT_EQ(log[1], Text("0"));
  EXPECT_EQ(log[999], Text("499"));
}

}  // namespace
}  // namespace detonia
