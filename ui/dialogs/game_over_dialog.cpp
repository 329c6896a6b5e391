/*
 * Shows the result of a round in a window of fixed size whose labels are built once and then only
 * refilled. The constructor places a verdict, a black panel with a name and a kills label per
 * team, a line stating the rule and a Close button. SetRanking writes the verdict and the rows in
 * the order given, and may be called again for a later round. Until its first call the rows are
 * blank.
 */
#include "ui/dialogs/game_over_dialog.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "game/scores.h"
#include "ui/view/fonts.h"
#include "ui/view/text_colours.h"

namespace detonia {
namespace {

constexpr int RowFontSize = 14;
constexpr int RowHeight = 30;
constexpr int HeadingHeight = 18;

QLabel* AddRowLabel(QWidget* panel, int number, const QRect& geometry, Qt::Alignment align) {
  auto* label = new QLabel(panel);
  label->setObjectName("Label" + QString::number(number));
  label->setGeometry(geometry);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

GameOverDialog::GameOverDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Game over");
  setFont(DialogFont(9, true));
  setFixedSize(260, 250);

  verdict_ = new QLabel(this);
  verdict_->setObjectName("Verdict1");
  verdict_->setGeometry(8, 6, 244, 26);
  verdict_->setAlignment(Qt::AlignCenter);
  verdict_->setFont(DialogFont(RowFontSize, true));

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  // 18 + 4 * 30 + 16 = 154 high: the rows start at y 24, 54, 84 and 114, and the last ends at 144.
  panel->setGeometry(8, 36, 244, HeadingHeight + 4 * RowHeight + 16);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QPalette black = panel->palette();
  black.setColor(QPalette::Window, ToColour(Black));
  panel->setPalette(black);
  panel->setAutoFillBackground(true);
  panel->setFont(DialogFont(RowFontSize, true));

  auto* heading = new QLabel("Kills", panel);
  heading->setObjectName("Heading1");
  heading->setGeometry(164, 6, 66, HeadingHeight);
  heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  heading->setFont(DialogFont(9, true));
  SetTextColour(heading, Qt::white);

  for (int row = 0; row < TeamCount; ++row) {
    const int y = 6 + HeadingHeight + row * RowHeight;
    names_[row] = AddRowLabel(panel, row + 1, QRect(14, y, 150, RowHeight), Qt::AlignLeft);
    // Names take Label1 to Label4, kills Label5 to Label8.
    kills_[row] = AddRowLabel(panel, row + 5, QRect(164, y, 66, RowHeight), Qt::AlignRight);
    SetTextColour(kills_[row], ToColour(White));
  }

  auto* rule = new QLabel("Fewest kills wins", this);
  rule->setObjectName("Rule1");
  // bottom() is the panel's last pixel row, 36 + 154 - 1 = 189, so this line starts at 192 and
  // ends above the button at 216.
  rule->setGeometry(8, panel->geometry().bottom() + 3, 244, 18);
  rule->setAlignment(Qt::AlignCenter);

  auto* close = new QPushButton(QIcon(":/assets/button-ok.png"), "Close", this);
  close->setObjectName("BitBtn1");
  close->setGeometry(85, 216, 90, 25);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void GameOverDialog::SetRanking(const GameOverRanking& rows) {
  verdict_->setText(QString::fromStdString(GameOverVerdict(rows)));
  for (int row = 0; row < TeamCount; ++row) {
    const RankingRow& ranking = rows[row];
    names_[row]->setText(QString::fromStdString(ranking.Name));
    SetTextColour(names_[row], ToColour(TeamOnDark(ranking.Team)));
    kills_[row]->setText(QString::fromStdString(ranking.Kills));
    // Visibility is set both ways on each call, so a row hidden by one ranking can come back with
    // the next. A hidden row leaves its space empty, as no layout moves the others up.
    names_[row]->setVisible(ranking.Visible);
    kills_[row]->setVisible(ranking.Visible);
  }
}

}  // namespace detonia
