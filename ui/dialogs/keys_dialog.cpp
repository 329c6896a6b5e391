/*
 * Edits a working copy of the key assignment in two tables, one per player, with a row per action.
 * At most one cell waits for input, held in waiting_: a click or Enter sets it through
 * StartWaiting, then either eventFilter hands the next key to TakeKey or the timer's PollPads
 * finds a newly pressed pad button. Both write the binding into assignment_ first and then call
 * StopWaiting, which clears waiting_ and has Refresh redraw the tables. Players are numbered from
 * 1 in cells but from 0 in the arrays.
 */
#include "ui/dialogs/keys_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/view/fonts.h"

namespace detonia {
namespace {

constexpr int FontSize = 9;
constexpr int PollMilliseconds = 50;
const QColor ConflictColour(255, 150, 150);
const QColor WaitingColour(255, 240, 150);

constexpr const char* PlayerNames[AssignedPlayers] = {"Player one", "Player two"};
// Indexed by the KeyAction value, which is also the table row, so the order must match the enum.
constexpr const char* ActionNames[KeyActionCount] = {"Up", "Down", "Left", "Right", "Action one", "Action two"};
const QString IdleHint =
    "Click a cell (or press Enter on it), then press the key; in the Pad column press a button "
    "on the pad. Delete clears the cell, Escape cancels.";

// An empty key gives an empty text. KeyCaption's own wording wins; only the fallback to Qt's key
// name adds the prefix, as in "Keypad 5".
QString KeyText(PhysicalKey key) {
  if (key.Empty()) return {};
  const std::string caption = KeyCaption(key);
  if (!caption.empty()) return QString::fromStdString(caption);
  const QString name = QKeySequence(key.Key).toString(QKeySequence::NativeText);
  return key.Keypad ? "Keypad " + name : name;
}

QString CellText(const ActionBindings& bindings, int column) {
  if (column == PadColumn) return QString::fromStdString(PadCaption(bindings.Pad));
  return KeyText(bindings.Keys[column]);
}

// Player 2 with action value 4 gives "Player two, action one". The column is left out, so the
// cells of one action share a name.
QString CellName(const BindingCell& cell) {
  return QString("%1, %2").arg(PlayerNames[cell.Player - 1], QString(ActionNames[static_cast<int>(cell.Action)]).toLower());
}

}  // namespace

KeysDialog::KeysDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Keys");
  setFont(DialogFont(FontSize));
  auto* layout = new QVBoxLayout(this);
  // The window follows its size hint, so it grows and shrinks as the conflict note appears and
  // goes.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  for (int p = 0; p < AssignedPlayers; ++p) {
    auto* group = new QGroupBox(PlayerNames[p], this);
    auto* inner = new QVBoxLayout(group);
    padLabels_[p] = new QLabel(group);
    padLabels_[p]->setObjectName(p == 0 ? "PlayerOnePad" : "PlayerTwoPad");
    padLabels_[p]->setTextFormat(Qt::PlainText);  // a pad's name is the device's own
    inner->addWidget(padLabels_[p]);

    auto* table = new QTableWidget(KeyActionCount, KeysPerAction + 1, group);
    table->setObjectName(p == 0 ? "PlayerOneKeys" : "PlayerTwoKeys");
    table->setHorizontalHeaderLabels({"Key", "Key", "Pad"});
    QStringList rows;
    for (const char* name : ActionNames) rows << name;
    table->setVerticalHeaderLabels(rows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setDefaultSectionSize(120);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Refresh uses item() without a null test, so each cell needs its item before the first
    // Refresh at the end of the constructor.
    for (int row = 0; row < KeyActionCount; ++row)
      for (int column = 0; column <= KeysPerAction; ++column) table->setItem(row, column, new QTableWidgetItem);
    // With both scroll bars off, the table must have room for its headers, three columns of 120
    // and all rows, or some cells would be out of reach.
    table->setFixedSize(table->verticalHeader()->sizeHint().width() + 3 * 120 + 2 * table->frameWidth(),
                        table->horizontalHeader()->sizeHint().height() +
                            KeyActionCount * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth());
    table->setCurrentCell(0, 0);
    table->installEventFilter(this);
    connect(table, &QTableWidget::cellClicked, this, [this, p](int row, int column) { StartWaiting(p + 1, row, column); });
    inner->addWidget(table);
    tables_[p] = table;
    layout->addWidget(group);
  }

  conflicts_ = new QLabel(this);
  conflicts_->setObjectName("ConflictNote");
  conflicts_->setStyleSheet("color: #b00000;");
  conflicts_->setWordWrap(true);
  layout->addWidget(conflicts_);
  hint_ = new QLabel(IdleHint, this);
  hint_->setObjectName("Hint");
  hint_->setWordWrap(true);
  layout->addWidget(hint_);

  auto* buttons = new QHBoxLayout;
  auto* defaults = new QPushButton("&Defaults", this);
  defaults->setObjectName("Defaults");
  auto* ok = new QPushButton(QIcon(":/assets/button-ok.png"), "&Ok", this);
  ok->setObjectName("Ok");
  auto* cancel = new QPushButton(QIcon(":/assets/button-cancel.png"), "&Cancel", this);
  cancel->setObjectName("Cancel");
  // Push buttons in a QDialog are auto-default; left so, Enter could press one of them.
  for (QPushButton* button : {defaults, ok, cancel}) button->setAutoDefault(false);
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(defaults, &QPushButton::clicked, this, [this] {
    StopWaiting(IdleHint);
    SetAssignment(DefaultKeyAssignment());
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  padTimer_.setInterval(PollMilliseconds);
  connect(&padTimer_, &QTimer::timeout, this, &KeysDialog::PollPads);
  Refresh();
}

void KeysDialog::SetAssignment(const KeyAssignment& assignment) {
  assignment_ = assignment;
  Refresh();
}

void KeysDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  StopWaiting(IdleHint);
  tables_[0]->setFocus();
  PollPads();
  padTimer_.start();
}

// Runs for Ok and Cancel alike, so no cell is still waiting at the next opening. Edits stay in
// assignment_ even after Cancel, until SetAssignment replaces them.
void KeysDialog::hideEvent(QHideEvent* event) {
  padTimer_.stop();
  StopWaiting(IdleHint);
  QDialog::hideEvent(event);
}

void KeysDialog::StartWaiting(int player, int row, int column) {
  waiting_ = BindingCell{player, static_cast<KeyAction>(row), column};
  // Buttons already down are remembered, so one held from before is not taken as the answer.
  // Without a source nothing counts as held.
  padsAtStart_ = padSource_ ? padSource_() : PadStatus{};
  tables_[player - 1]->setCurrentCell(row, column);
  const QString what = column == PadColumn ? "a button on the pad" : "a key";
  hint_->setText(QString("Press %1 for %2. Delete clears the cell, Escape cancels.").arg(what, CellName(*waiting_)));
  Refresh();
}

void KeysDialog::StopWaiting(const QString& hint) {
  waiting_.reset();
  hint_->setText(hint);
  Refresh();
}

bool KeysDialog::eventFilter(QObject* watched, QEvent* event) {
  const auto table = std::find(tables_.begin(), tables_.end(), watched);
  if (table == tables_.end()) return QDialog::eventFilter(watched, event);
  // While a cell waits, every key is for it: no shortcut, no focus change, no default button.
  if (event->type() == QEvent::ShortcutOverride && waiting_) {
    // An accepted ShortcutOverride makes Qt deliver the key as a normal KeyPress, so Alt+D reaches
    // TakeKey instead of pressing Defaults.
    event->accept();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (waiting_) {
    TakeKey(key);
    return true;
  }
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_F2) {
    const int player = static_cast<int>(table - tables_.begin()) + 1;
    StartWaiting(player, std::max(0, (*table)->currentRow()), std::max(0, (*table)->currentColumn()));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Needs waiting_ to be set, which eventFilter checks. Escape and Delete are handled before the pad
// column test, so they work in that column too. A refused key returns without StopWaiting, and the
// cell goes on waiting.
void KeysDialog::TakeKey(const QKeyEvent& event) {
  // Holding down the Enter that started the waiting would otherwise repeat and be taken as the
  // answer.
  if (event.isAutoRepeat()) return;
  const BindingCell cell = *waiting_;
  ActionBindings& bindings = assignment_.At(cell.Player, cell.Action);
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  if (event.key() == Qt::Key_Escape) {
    StopWaiting(IdleHint);
    return;
  }
  // Delete on the keypad, as sent with Num Lock off, does not clear the cell; it goes on to the
  // tests below like another key.
  if (!keypad && (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace)) {
    if (cell.Column == PadColumn) {
      bindings.Pad = PadButton::None;
    } else {
      bindings.Keys[cell.Column] = PhysicalKey{};
    }
    StopWaiting(IdleHint);
    return;
  }
  if (cell.Column == PadColumn) return;  // only a pad button goes here
  const PhysicalKey key = PhysicalKeyOf(event.key(), keypad);
  // Shift is not in this mask: a letter with Shift held passes it, one with Ctrl held does not.
  if (ReservedKey(key.Key) || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    hint_->setText("Tab, Escape, Ctrl, Alt and the logo keys are the game's own. Press another key for " +
                   CellName(cell) + ".");
    return;
  }
  // A key used elsewhere is not taken away from the other cell; Refresh shows the clash instead.
  bindings.Keys[cell.Column] = key;
  StopWaiting(IdleHint);
}

void KeysDialog::PollPads() {
  if (!padSource_) {
    for (int p = 0; p < AssignedPlayers; ++p) padLabels_[p]->setText(QString(PlayerNames[p]) + ": no pad");
    return;
  }
  const PadStatus status = padSource_();
  for (int p = 0; p < AssignedPlayers; ++p) {
    const std::string& name = status.Names[p];
    padLabels_[p]->setText(QString(PlayerNames[p]) + ": " + (name.empty() ? "no pad" : QString::fromStdString(name)));
  }
  if (!waiting_ || waiting_->Column != PadColumn) return;
  // A button newly pressed on either pad; the player's own pad first.
  for (int p : {waiting_->Player - 1, 2 - waiting_->Player}) {
    // Down now but not in the baseline. For player 2 the pads are tried in the order 1, 0.
    const PadButtons pressed = status.Held[p] & ~padsAtStart_.Held[p];
    // Bit 0 is never tried, and of several new buttons the lowest number wins.
    for (int b = 1; b < PadButtonCount; ++b) {
      if (!pressed[b]) continue;
      assignment_.At(waiting_->Player, waiting_->Action).Pad = static_cast<PadButton>(b);
      StopWaiting(IdleHint);
      return;
    }
  }
  // A button held at the start leaves the baseline once released, so its next press counts: 1 & 0
  // = 0, then 1 & ~0 = 1.
  padsAtStart_.Held = {status.Held[0] & padsAtStart_.Held[0], status.Held[1] & padsAtStart_.Held[1]};
}

void KeysDialog::Refresh() {
  const std::vector<BindingCell> conflicts = ConflictingCells(assignment_);
  for (int player = 1; player <= AssignedPlayers; ++player) {
    QTableWidget* table = tables_[player - 1];
    for (int row = 0; row < KeyActionCount; ++row) {
      for (int column = 0; column <= KeysPerAction; ++column) {
        const BindingCell cell{player, static_cast<KeyAction>(row), column};
        QTableWidgetItem* item = table->item(row, column);
        const bool waiting = waiting_ && *waiting_ == cell;
        const bool conflict = std::find(conflicts.begin(), conflicts.end(), cell) != conflicts.end();
        item->setText(waiting ? "..." : CellText(assignment_.Actions[player - 1][row], column));
        // Waiting wins over conflict; an empty brush puts back the table's own background.
        item->setBackground(waiting ? WaitingColour : conflict ? ConflictColour : QBrush());
      }
    }
  }
  if (conflicts.empty()) {
    conflicts_->clear();
    conflicts_->hide();
    return;
  }
  QStringList names;
  for (const BindingCell& cell : conflicts) names << CellName(cell);
  // Two clashing cells of one action have the same name, which is then listed once.
  names.removeDuplicates();
  conflicts_->setText("The red cells share a key or pad button, which drives all of them: " + names.join("; ") + ".");
  conflicts_->show();
}

}  // namespace detonia
