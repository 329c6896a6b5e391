/*
 * Shows the picture, the version text and a web address that opens when clicked. The address is a
 * plain label, so the dialog installs itself as the label's event filter and turns a mouse release
 * into a call of openUrl_. That function opens the desktop's browser unless SetUrlOpener has
 * replaced it.
 */
#include "ui/dialogs/about_dialog.h"

#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/dialogs/dialog_widgets.h"
#include "ui/view/fonts.h"

namespace detonia {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent), openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  SetUpDialog(this, "About Detonia", QSize(372, 244));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setGeometry(8, 8, 145, 169);
  image->setAlignment(Qt::AlignCenter);
  QPixmap picture(":/assets/about.png");
  // Only shrinks: a 290 by 200 picture becomes 145 by 100, while a smaller one keeps its size and
  // is centred. A missing picture leaves the label empty.
  if (!picture.isNull() && (picture.width() > image->width() || picture.height() > image->height()))
    picture = picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  image->setPixmap(picture);

  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName("Memo1");
  memo->setGeometry(168, 8, 185, 137);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setReadOnly(true);
  memo->setFocusPolicy(Qt::NoFocus);
  // With both scroll bars off and no focus, the text has to fit the 185 by 137 area.
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setFont(DialogFont(DialogFontSize, true));
  // The compiler joins these pieces, so DETONIA_VERSION must be a string literal. The last line
  // leads on to the link placed just below.
  memo->setPlainText("Detonia Online\nVer " DETONIA_VERSION "\n\nFor more information visit");

  link_ = new QLabel(AboutWebAddress, this);
  link_->setObjectName("Label1");
  link_->setGeometry(168, 144, 185, 19);
  link_->setFont(DialogFont(DialogFontSize, true));
  QPalette blue = link_->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  link_->setPalette(blue);
  link_->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, hence the filter. It sees the label's events before the label
  // does.
  link_->installEventFilter(this);

  auto* close = new QPushButton(QIcon(":/assets/button-ok.png"), "Close", this);
  close->setObjectName("BitBtn1");
  close->setGeometry(136, 200, 105, 25);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// An empty function is allowed: the click is then swallowed and nothing opens.
void AboutDialog::SetUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == link_ && event->type() == QEvent::MouseButtonRelease) {
    // The event type tested above is what makes this cast valid.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Like a button: the click counts where the mouse is let go over the link.
    if (mouse->button() == Qt::LeftButton && link_->rect().contains(mouse->position().toPoint())) {
      if (openUrl_) openUrl_(QUrl(QString::fromUtf8(AboutWebAddress)));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace detonia
