// "New map": the name and the size of a new area.
#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace detonia {

class NewMapDialog : public QDialog {
  Q_OBJECT
 public:
  explicit NewMapDialog(QWidget* parent);
  QString MapName() const;
  int MapWidth() const;
  int MapHeight() const;

 private:
  QLineEdit* name_ = nullptr;
  QSpinBox* width_ = nullptr;
  QSpinBox* height_ = nullptr;
};

}  // namespace detonia
