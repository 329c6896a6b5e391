/*
 * Writes one sent message as a trace line, taking the name from the first byte, or from 0 when
 * there are no bytes; each hex pair brings its own leading space, so none follows the last.
 */
#include "net/trace.h"

#include "net/messages.h"

namespace detonia {

std::string TraceLine(int64_t tick, const Recipient& recipient, std::span<const uint8_t> bytes) {
  std::string line = std::to_string(tick);
  switch (recipient.Kind) {
    case RecipientKind::All: line += " all "; break;
    case RecipientKind::Host: line += " host "; break;
    case RecipientKind::Machine: line += " " + std::to_string(recipient.Id) + " "; break;
  }
  line += MessageName(bytes.empty() ? 0 : bytes[0]);
  static constexpr char Digits[] = "0123456789abcdef";
  line.reserve(line.size() + bytes.size() * 3);
  for (const uint8_t byte : bytes) {
    line += ' ';
    line += Digits[byte >> 4];
    line += Digits[byte & 15];
  }
  return line;
}

}  // namespace detonia
