// "Visual Options": what the view shows, whether and how loud sounds play, and whether this
// machine's players play on in the next round. The window fills it before opening it and
// takes the options back only when the user presses "Ok".
#pragma once

#include <QDialog>

#include "ui/options_file.h"

class QCheckBox;
class QLabel;
class QSlider;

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
  QCheckBox* marks_ = nullptr;
  QCheckBox* playOn_ = nullptr;
  QSlider* volume_ = nullptr;
  QLabel* volumeShown_ = nullptr;
};

}  // namespace detonia
