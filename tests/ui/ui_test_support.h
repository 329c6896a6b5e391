// Small helpers shared by the Qt tests.
#pragma once

#include <QWidget>
#include <stdexcept>
#include <string>

namespace detonia {

// The control with that objectName; a missing one fails the test instead of crashing it.
template <typename T>
T* Child(const QWidget& dialog, const char* name) {
  T* child = dialog.findChild<T*>(name);
  if (!child) throw std::runtime_error(std::string("no control ") + name);
  return child;
}

}  // namespace detonia
