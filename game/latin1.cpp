/*
 * Decodes UTF-8 into one-byte characters and encodes them back. Going in, the lead byte decides
 * how many bytes must follow and how far the first of them may range, and the decoder then takes
 * them one at a time. Going out, a byte becomes one or two. Both directions share the control
 * check and the replacement character.
 */
#include "game/latin1.h"

#include <cstdint>

namespace detonia {
namespace {

constexpr char Replacement = '?';

bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The bytes after a lead byte, and the range of the first of them that keeps the sequence
// shortest-form, below the surrogates and within U+10FFFF.
struct Sequence {
  int Continuations = -1;  // -1: not a lead byte
  uint8_t Low = 0x80;
  uint8_t High = 0xBF;
};

// C0, C1 and F5 to FF fall through to -1 like a stray continuation byte, since no valid sequence
// begins with them.
Sequence SequenceOf(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {};
}

}  // namespace

std::string Latin1FromUtf8(std::string_view utf8, size_t capacity) {
  std::string out;
  size_t at = 0;
  while (at < utf8.size() && out.size() < capacity) {
    const uint8_t lead = static_cast<uint8_t>(utf8[at++]);
    if (lead < 0x80) {
      out.push_back(IsControl(lead) ? Replacement : static_cast<char>(lead));
      continue;
    }
    const Sequence sequence = SequenceOf(lead);
    if (sequence.Continuations < 0) {
      out.push_back(Replacement);
      continue;
    }
    // Leaves the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three
    // continuations. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t code = lead & (0x3F >> sequence.Continuations);
    bool whole = true;
    for (int n = 0; n < sequence.Continuations; ++n) {
      const uint8_t low = n == 0 ? sequence.Low : 0x80;
      const uint8_t high = n == 0 ? sequence.High : 0xBF;
      const uint8_t next = at < utf8.size() ? static_cast<uint8_t>(utf8[at]) : 0;
      if (at >= utf8.size() || next < low || next > high) {
        whole = false;  // the byte that broke it starts the next character
        break;
      }
      code = (code << 6) | (next & 0x3F);
      ++at;
    }
    // A well-formed character beyond Latin-1 has had all its bytes read by now, so E2 82 AC
    // becomes one '?', not three.
    out.push_back(whole && code <= 0xFF && !IsControl(code) ? static_cast<char>(code) : Replacement);
  }
  return out;
}

std::string Utf8FromLatin1(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size() * 2);
  for (const char c : latin1) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (IsControl(byte)) {
      out.push_back(Replacement);
    } else if (byte < 0x80) {
      out.push_back(c);
    } else {
      // The decoding in reverse: 0xE9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

}  // namespace detonia
