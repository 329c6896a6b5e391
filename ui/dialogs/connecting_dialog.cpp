/*
 * Shows where a connection attempt is going, with a busy bar and a Cancel button. It does no
 * connecting itself: SetTarget fills in the text, and Cancel only ends the dialog with Rejected.
 */
#include "ui/dialogs/connecting_dialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/view/fonts.h"

namespace detonia {

ConnectingDialog::ConnectingDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Connecting");
  setFont(DialogFont(9));
  setModal(true);

  text_ = new QLabel(this);
  text_->setObjectName("ConnectingText");
  text_->setFont(DialogFont(9, true));
  text_->setMinimumWidth(260);
  auto* busy = new QProgressBar(this);
  busy->setObjectName("Busy");
  busy->setRange(0, 0);  // no end known: it only shows that something goes on
  busy->setTextVisible(false);
  busy->setFixedHeight(12);
  auto* cancel = new QPushButton(QIcon(":/assets/button-cancel.png"), "Cancel", this);
  cancel->setObjectName("Cancel");
  cancel->setFont(DialogFont(9, true));
  cancel->setFixedSize(89, 25);
  // Enter therefore cancels, just as Escape does.
  cancel->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 8);
  column->addWidget(text_);
  column->addWidget(busy);
  column->addLayout(buttons);
  // Ties the window to its layout's size hint, so it grows when SetTarget puts in a long address
  // and the user cannot resize it.
  column->setSizeConstraint(QLayout::SetFixedSize);

  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ConnectingDialog::SetTarget(const std::string& address, uint16_t port) {
  // The first arg fills %1 and the second %2: "host" and 4000 give "Connecting to host:4000...".
  text_->setText(QString("Connecting to %1:%2...").arg(QString::fromStdString(address)).arg(port));
}

}  // namespace detonia
