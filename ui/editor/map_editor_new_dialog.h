// "New map": the name and the size of a new area; without the name, "Map size" of the one
// being edited.
#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace detonia {

class NewMapDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Purpose { NewMap, Resize };
  NewMapDialog(QWidget* parent, Purpose purpose);
  void SetSize(int width, int height);
  QString MapName() const;
  int MapWidth() const;
  int MapHeight() const;

 private:
  QLineEdit* name_ = nullptr;
  QSpinBox* width_ = nullptr;
  QSpinBox* height_ = nullptr;
};

}  // namespace detonia
