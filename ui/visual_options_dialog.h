// "Visual Options": what the view shows and whether sounds play. The window fills it before
// opening it and takes the options back only when the user presses "Ok".
#pragma once

#include <QDialog>

#include "ui/options_file.h"

class QCheckBox;

namespace detonia {

class VisualOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VisualOptionsDialog(QWidget* parent = nullptr);

  void SetOptions(const VisualOptions& options);
  VisualOptions Options() const;

 private:
  QCheckBox* professions_ = nullptr;
  QCheckBox* names_ = nullptr;
  QCheckBox* sounds_ = nullptr;
};

}  // namespace detonia
