#include "ui/dialogs/chat_window.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <string>

#include "ui/dialogs/dialog_widgets.h"
#include "ui/view/fonts.h"
#include "ui/view/text_colours.h"
#include "ui/record_text.h"

namespace detonia {
namespace {

const QColor NameColour = ToColour(ChatName);
const QColor TextColour = ToColour(White);
const QColor PanelColour = ToColour(ChatPanel);
constexpr int PanelHeight = 52;
constexpr int PictureSize = 41;

QTextCharFormat Coloured(const QColor& colour) {
  QTextCharFormat format;
  format.setForeground(colour);
  return format;
}

void SetColours(QWidget* widget, QPalette::ColorRole background, const QColor& back,
                const QColor& text) {
  QPalette palette = widget->palette();
  palette.setColor(background, back);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::WindowText, text);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// The two lines of one chat line at the cursor, which stands in an empty block. The text line
// carries its colour in the block too, so an empty text still reads as a white line. ShownText
// lets no line break through, so no sender can start a line of its own, such as a forged
// "... says:".
void InsertPair(QTextCursor& cursor, const MsgChat& message) {
  cursor.insertText(ShownText(message.Sender.View()) + " says:", Coloured(NameColour));
  cursor.insertBlock(QTextBlockFormat(), Coloured(TextColour));
  cursor.insertText(ShownText(message.Text.View()), Coloured(TextColour));
}

// A white speech bubble, for builds without the chat picture.
QPixmap DrawnBubble() {
  QPixmap pixmap(PictureSize, PictureSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath bubble;
  bubble.addRoundedRect(QRectF(2.5, 4.5, 36, 24), 9, 9);
  QPainterPath tail;
  tail.moveTo(10, 26);
  tail.lineTo(8, 37);
  tail.lineTo(20, 27);
  tail.closeSubpath();
  painter.setPen(QPen(QColor(0, 0, 0), 1.5));
  painter.setBrush(Qt::white);
  painter.drawPath(bubble.united(tail));
  painter.setPen(Qt::NoPen);
  painter.setBrush(PanelColour);
  for (int dot = 0; dot < 3; ++dot) painter.drawEllipse(QPointF(12.5 + dot * 8, 16.5), 2.5, 2.5);
  return pixmap;
}

QPixmap ChatPicture() {
  const QString file = ":/assets/chat.png";
  QPixmap picture;
  if (QFile::exists(file) && picture.load(file)) {
    return picture.scaled(PictureSize, PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return DrawnBubble();
}

}  // namespace

ChatWindow::ChatWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  SetUpDialog(this, "Echo of the Da-Boom", QSize(370, 347));
  SetColours(this, QPalette::Window, ToColour(Black), TextColour);

  log_ = new QTextEdit(this);
  log_->setObjectName("RichEdit1");
  log_->setGeometry(0, 0, width(), height() - PanelHeight);
  log_->setReadOnly(true);
  log_->setAcceptRichText(false);
  log_->setUndoRedoEnabled(false);
  log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  log_->setFont(DialogFont(10, true));
  SetColours(log_, QPalette::Base, ToColour(Black), TextColour);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel2");
  panel->setGeometry(0, height() - PanelHeight, width(), PanelHeight);
  panel->setFrameStyle(QFrame::Box | QFrame::Plain);
  panel->setLineWidth(1);
  SetColours(panel, QPalette::Window, PanelColour, TextColour);

  auto* picture = new QLabel(panel);
  picture->setObjectName("Image1");
  picture->setGeometry(8, 5, PictureSize, PictureSize);
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(ChatPicture());

  line_ = new QLineEdit(panel);
  line_->setObjectName("Edit1");
  line_->setGeometry(64, 13, 293, 23);
  line_->setMaxLength(ChatCapacity);
  SetColours(line_, QPalette::Base, ToColour(Black), TextColour);

  // returnPressed comes from both Return and the keypad's Enter.
  connect(line_, &QLineEdit::returnPressed, this, &ChatWindow::SendTypedLine);
}

void ChatWindow::SendTypedLine() {
  MsgChat message;
  message.Sender.Assign(OwnName ? OwnName() : std::string("Not connected"));
  message.Text.Assign(RecordText(line_->text(), ChatCapacity));
  if (SendLine) SendLine(message);

  // Our own lines go on top, the newest first.
  const bool empty = log_->document()->isEmpty();
  QTextCursor cursor(log_->document());
  if (!empty) {
    // Push the older lines down first, so the new pair goes into a block of its own.
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::Start);
  }
  InsertPair(cursor, message);
  line_->clear();
}

void ChatWindow::ShowReceived(const MsgChat& message) {
  const bool empty = log_->document()->isEmpty();
  QTextCursor cursor(log_->document());
  cursor.movePosition(QTextCursor::End);
  if (!empty) cursor.insertBlock();
  InsertPair(cursor, message);
}

// Opened, it stands centred on the main window (and on its screen); already open, it stays where
// it was put. Client area on client area: its frame is not known before it is first shown, and
// with frames alike the frames are centred too.
void ChatWindow::ShowAndRaise() {
  if (!isVisible() && parentWidget()) {
    const QWidget* owner = parentWidget()->window();
    QRect place = geometry();
    place.moveCenter(owner->geometry().center());
    if (const QScreen* screen = owner->screen()) {
      const QRect room = screen->availableGeometry();
      place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width() + 1)));
      place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height() + 1)));
    }
    setGeometry(place);
  }
  show();
  raise();
  activateWindow();
  line_->setFocus(Qt::ActiveWindowFocusReason);  // ready to type
}

QString ChatWindow::LogText() const { return log_->toPlainText(); }

}  // namespace detonia
