/*
 * Pins down the conversion between UTF-8 and the one-byte Latin-1 text of records, in both
 * directions. Two tables list inputs with their exact outputs; what cannot be carried over is
 * expected as '?'. A last test chains both functions over the 256 byte values, so the two
 * directions are also held to agree with each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/latin1.h"

namespace detonia {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int n = 0; n < times; ++n) out += piece;
  return out;
}

// The number of '?' matters: a well-formed character outside Latin-1 gives one, a sequence cut off
// early gives one (E6 97 before 'x'), but an overlong form gives one per byte, so 2 + 3 + 4 bytes
// make nine. The string with an embedded NUL passes its length, as a plain literal would end
// there.
TEST(Latin1FromUtf8, TypedTextBecomesRecordText) {
  struct Case {
    const char* What;
    std::string Utf8;
    size_t Capacity;
    std::string Latin1;
  };
  // One character short of the capacity of 32, so what follows it sits exactly at the edge.
  const std::string a31(31, 'a');
  const Case cases[] = {
      {"plain", "Ann", 32, "Ann"},
      {"accents", "caf\u00e9 M\u00fcller Stra\u00dfe", 64, "caf\xE9 M\xFCller Stra\xDF" "e"},
      {"top of Latin-1 and no-break space", "\u00ff\u00a0\u00a1", 8, "\xFF\xA0\xA1"},
      {"CJK", "\u65e5\u672c", 32, "??"},
      {"emoji, four bytes", "a\U0001F600b", 32, "a?b"},
      {"C0 controls", std::string("a\tb\nc\rd\0e\x1b", 10), 32, "a?b?c?d?e?"},
      {"DEL and C1", "x\x7f\u0080\u0085\u009fy", 32, "x????y"},
      {"Latin-1 byte alone is no UTF-8", "caf\xE9", 32, "caf?"},
      {"stray continuation", "a\x80\xBF" "b", 32, "a??b"},
      {"cut-off sequences", "\xE6\x97" "x" "\xF0\x9F\x98" "y" "\xC3", 32, "?x?y?"},
      {"overlong forms", "\xC0\xAF" "\xE0\x80\xAF" "\xF0\x80\x80\xAF", 32, std::string(9, '?')},
      {"surrogate", "\xED\xA0\x80", 32, "???"},
      {"past U+10FFFF and never-lead bytes", "\xF4\x90\x80\x80" "\xF5\xFF", 32, "??????"},
      {"capacity counts characters after conversion", Repeat("\u00e9", 33), 32, std::string(32, '\xE9')},
      {"a two-byte character at the edge is kept whole", a31 + "\u00e9\u00e9", 32, a31 + "\xE9"},
      {"CJK at the edge is one replacement", a31 + "\u65e5\u672c", 32, a31 + "?"},
      {"emoji past the edge is dropped whole", std::string(32, 'a') + "\U0001F600", 32, std::string(32, 'a')},
      {"exactly full", std::string(128, 't'), 128, std::string(128, 't')},
      {"no room", "abc", 0, ""},
      {"empty", "", 32, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Latin1FromUtf8(c.Utf8, c.Capacity), c.Latin1);
  }
}

TEST(Utf8FromLatin1, RecordTextBecomesReadableText) {
  struct Case {
    const char* What;
    std::string Latin1;
    std::string Utf8;
  };
  const Case cases[] = {
      {"plain", "Bomber area: Arena", "Bomber area: Arena"},
      {"accents", "caf\xE9 \xFC\xDF", "caf\u00e9 \u00fc\u00df"},
      {"no-break space and the last character", "\xA0\xFF", "\u00a0\u00ff"},
      {"C0 controls", std::string("a\nb\0c\x1b[31m", 10), "a?b?c?[31m"},
      {"DEL and C1", "x\x7F\x80\x85\x9Fy", "x????y"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Utf8FromLatin1(c.Latin1), c.Utf8);
  }
}

// Every byte a record can hold: the way out and back in keeps it, unless it is a control.
TEST(Latin1, EveryPrintableByteSurvivesTheRoundTrip) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string one(1, static_cast<char>(byte));
    const bool control = byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
    // Capacity 1 is enough even for 0xE9, whose UTF-8 form takes two bytes, because the limit
    // counts converted characters.
    EXPECT_EQ(Latin1FromUtf8(Utf8FromLatin1(one), 1), control ? "?" : one);
  }
}

}  // namespace
}  // namespace detonia
