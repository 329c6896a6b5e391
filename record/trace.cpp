/*
 * Formats one message as one trace line; both TraceLine forms only turn the other party into text
 * and leave the rest to Line.
 */
#include "record/trace.h"

#include "net/messages.h"

namespace detonia {

namespace {

std::string Line(int64_t tick, const std::string& who, std::span<const uint8_t> bytes) {
  std::string line = std::to_string(tick) + " " + who + " ";
  // An empty message has no type byte to read, so it is named as type 0.
  line += MessageName(bytes.empty() ? 0 : bytes[0]);
  static constexpr char Digits[] = "0123456789abcdef";
  // Three characters for each byte, a space and two hex digits: 0x1f adds " 1f".
  line.reserve(line.size() + bytes.size() * 3);
  for (const uint8_t byte : bytes) {
    line += ' ';
    line += Digits[byte >> 4];
    line += Digits[byte & 15];
  }
  return line;
}

}  // namespace

std::string TraceLine(int64_t tick, const Recipient& recipient, std::span<const uint8_t> bytes) {
  switch (recipient.Kind) {
    case RecipientKind::All: return Line(tick, "all", bytes);
    case RecipientKind::Host: return Line(tick, "host", bytes);
    case RecipientKind::Machine: break;
  }
  return Line(tick, std::to_string(recipient.Id), bytes);
}

std::string TraceLine(int64_t tick, int32_t sender, std::span<const uint8_t> bytes) {
  return Line(tick, std::to_string(sender), bytes);
}

}  // namespace detonia
