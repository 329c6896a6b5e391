// "Keys": the keys and pad buttons of player one and player two. Click a cell (or press Enter
// on it), then press the key, or a pad button in the "Pad" column; Delete clears the cell,
// Escape cancels. Cells that share a key are red. The window fills it before opening it and
// takes the assignment back only on "Ok".
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "ui/input/joystick.h"
#include "ui/input/key_assignment.h"

class QLabel;
class QTableWidget;

namespace detonia {

class KeysDialog : public QDialog {
  Q_OBJECT

 public:
  explicit KeysDialog(QWidget* parent = nullptr);

  void SetAssignment(const KeyAssignment& assignment);
  const KeyAssignment& Assignment() const { return assignment_; }
  // Asked while the dialog is open: which pad drives which player and what it holds.
  void SetPadSource(std::function<PadStatus()> source) { padSource_ = std::move(source); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void StartWaiting(int player, int row, int column);
  void StopWaiting(const QString& hint);
  void TakeKey(const QKeyEvent& event);
  void PollPads();
  void Refresh();

  KeyAssignment assignment_ = DefaultKeyAssignment();
  std::function<PadStatus()> padSource_;
  std::array<QTableWidget*, AssignedPlayers> tables_{};
  std::array<QLabel*, AssignedPlayers> padLabels_{};
  QLabel* hint_ = nullptr;
  QLabel* conflicts_ = nullptr;
  QTimer padTimer_;
  std::optional<BindingCell> waiting_;
  PadStatus padsAtStart_;  // held when the waiting began: only a new press counts
};

}  // namespace detonia
