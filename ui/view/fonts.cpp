/*
 * Names a substitute family once per process, through a static initialiser, before DialogFont
 * builds its first font from the dialog family.
 */
#include "ui/view/fonts.h"

namespace detonia {

void InstallFontSubstitutes() {
  static const bool installed = [] {
    QFont::insertSubstitution(DialogFontFamily, "Comic Neue");
    return true;
  }();
  (void)installed;
}

QFont DialogFont(int pointSize, bool bold) {
  InstallFontSubstitutes();
  QFont font(DialogFontFamily, pointSize, bold ? QFont::Bold : QFont::Normal);
  return font;
}

}  // namespace detonia
