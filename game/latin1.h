// The one crossing between people's text and the text of records. Records, messages and the
// session's names carry Latin-1, one byte a character, so a fixed capacity counts characters;
// people type and read UTF-8 (the window converts its QStrings to and from UTF-8, the console
// and the command line are UTF-8).
//
// Neither direction lets a control character through: C0 (0..31), DEL (127) and C1 (128..159)
// become '?', so a name or a chat line can never start a line of its own or steer a terminal.
// So does every character Latin-1 lacks and every malformed piece of UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace detonia {

// At most capacity characters of Latin-1; the cut comes after conversion, so it counts the
// stored bytes and never splits a character. A malformed sequence (a stray continuation byte,
// a cut-off sequence, an overlong form, a surrogate, a value past U+10FFFF) becomes one '?' for
// its longest well-begun prefix.
std::string Latin1FromUtf8(std::string_view utf8, size_t capacity);

// Any bytes are accepted: each is one character.
std::string Utf8FromLatin1(std::string_view latin1);

}  // namespace detonia
