// The window's side of the crossing in game/latin1.h: what the window shows of a record's
// Latin-1 text, and what a typed text becomes in a record of the given capacity.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace detonia {

QString ShownText(std::string_view latin1);
// Composed first (NFC), so an "e" typed with a combining accent is the one character "é".
std::string RecordText(const QString& text, size_t capacity);

}  // namespace detonia
