/*
 * One dialog serves both for creating a map and for changing the size of one. The caller runs it
 * and, once it is accepted, reads the values back from its fields; the dialog itself changes no
 * map.
 */
#include "ui/editor/map_editor_new_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "game/constants.h"

namespace detonia {

NewMapDialog::NewMapDialog(QWidget* parent, Purpose purpose) : QDialog(parent) {
  setWindowTitle(purpose == Purpose::NewMap ? "New map" : "Map size");
  auto* form = new QFormLayout(this);
  name_ = new QLineEdit("New map", this);
  name_->setObjectName("NewMapName");
  name_->setMaxLength(AreaNameCapacity);
  width_ = new QSpinBox(this);
  width_->setObjectName("NewMapWidth");
  height_ = new QSpinBox(this);
  height_->setObjectName("NewMapHeight");
  // The spin boxes hold typed and set values to this range, so the size read back needs no further
  // check.
  for (QSpinBox* box : {width_, height_}) {
    box->setRange(1, MaxAreaSize);
  }
  width_->setValue(15);
  height_->setValue(11);
  if (purpose == Purpose::NewMap)
    form->addRow("&Name:", name_);
  else
    name_->hide();
  form->addRow("&Width:", width_);
  form->addRow("&Height:", height_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  name_->selectAll();
}

void NewMapDialog::SetSize(int width, int height) {
  width_->setValue(width);
  height_->setValue(height);
}

QString NewMapDialog::MapName() const { return name_->text(); }
int NewMapDialog::MapWidth() const { return width_->value(); }
int NewMapDialog::MapHeight() const { return height_->value(); }

}  // namespace detonia
