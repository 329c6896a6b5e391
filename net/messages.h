// The bytes of the fifteen messages: a writer that produces the exact bytes of a record and a
// reader that checks them before anything is applied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "game/message_records.h"

namespace detonia {

inline constexpr size_t MaxMessageSize = 1676;
inline constexpr size_t MinMessageSize = 4;

// The bytes of one message, as sent.
struct MessageBytes {
  std::array<uint8_t, MaxMessageSize> Data{};
  size_t Size = 0;
  std::span<const uint8_t> View() const { return {Data.data(), Size}; }
};

// "MsgArea" .. "MsgGameOver"; "unknown" for a byte outside 1..15.
std::string_view MessageName(uint8_t type);
// The fixed size of a type; for MsgPlayerMoves, the size with one entry. 0 for an unknown type.
size_t MessageMinimumSize(uint8_t type);

// Writes the exact bytes of a message; padding and unused characters are zero.
MessageBytes EncodeMessage(const Message& message);

struct DecodeResult {
  bool Valid = false;
  Message Decoded;
  std::string Error;  // why the bytes were refused, when not Valid
};

// Reads a received block. Refuses (Valid false, with a reason) a block shorter than its
// type's size, an unknown type and any field outside its valid range; never reads past
// the bytes given. Bytes past the type's size are ignored.
DecodeResult DecodeMessage(std::span<const uint8_t> bytes);

}  // namespace detonia
