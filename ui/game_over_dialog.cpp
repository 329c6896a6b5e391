/*
 * Shows a ranking as fixed rows of labels on a black panel, with a Close button below. The
 * constructor creates and places the labels once; SetRanking then only refills, recolours and
 * shows or hides them, so calling it again adds no widgets.
 */
#include "ui/game_over_dialog.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "game/scores.h"
#include "ui/fonts.h"
#include "ui/text_colours.h"

namespace detonia {
namespace {

constexpr int RowFontSize = 14;
constexpr int RowHeight = 30;

QLabel* AddRowLabel(QWidget* panel, int number, const QRect& geometry, Qt::Alignment align) {
  auto* label = new QLabel(panel);
  label->setObjectName("Label" + QString::number(number));
  label->setGeometry(geometry);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

// WindowText is the role a QLabel draws plain text in. The change is made on a copy of the
// palette, so the label's other colours stay.
void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

GameOverDialog::GameOverDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Game over");
  setFont(DialogFont(9, true));
  setFixedSize(260, 190);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  // The height is 4 * 30 + 16 = 136, which leaves 8 above and below the rows and ends at y 144,
  // clear of the button at 156.
  panel->setGeometry(8, 8, 244, 4 * RowHeight + 16);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QPalette black = panel->palette();
  black.setColor(QPalette::Window, ToColour(Black));
  panel->setPalette(black);
  // A child widget does not paint its own background unless told to; without this the black would
  // not show.
  panel->setAutoFillBackground(true);
  panel->setFont(DialogFont(RowFontSize, true));

  for (int row = 0; row < TeamCount; ++row) {
    const int y = 8 + row * RowHeight;
    names_[row] = AddRowLabel(panel, row + 1, QRect(14, y, 150, RowHeight), Qt::AlignLeft);
    // Names are numbered from 1 and kills from 5, so row 2 holds Label3 and Label7.
    kills_[row] = AddRowLabel(panel, row + 5, QRect(164, y, 66, RowHeight), Qt::AlignRight);
    SetTextColour(kills_[row], ToColour(White));
  }

  auto* close = new QPushButton(QIcon(":/assets/button-ok.png"), "Close", this);
  close->setObjectName("BitBtn1");
  close->setGeometry(85, 156, 90, 25);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void GameOverDialog::SetRanking(const GameOverRanking& rows) {
  for (int row = 0; row < TeamCount; ++row) {
    const RankingRow& ranking = rows[row];
    names_[row]->setText(QString::fromStdString(ranking.Name));
    SetTextColour(names_[row], ToColour(TeamOnDark(ranking.Team)));
    kills_[row]->setText(QString::fromStdString(ranking.Kills));
    names_[row]->setVisible(ranking.Visible);
    kills_[row]->setVisible(ranking.Visible);
  }
}

}  // namespace detonia
