// The dialogs are written in "Comic Sans MS"; where it is not installed, Comic Neue stands in.
#pragma once

#include <QFont>

namespace detonia {

inline constexpr const char* DialogFontFamily = "Comic Sans MS";

// Registers the stand-ins. Safe to call more than once; the dialogs call it themselves.
void InstallFontSubstitutes();

// The dialog font in the given point size, after installing the stand-ins.
QFont DialogFont(int pointSize, bool bold = false);

}  // namespace detonia
