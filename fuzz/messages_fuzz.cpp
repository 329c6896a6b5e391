// Every message block a machine can receive. A block the reader accepts must write back as
// its canonical bytes: the type's fixed size (MsgPlayerMoves: its entries) taken from the
// block, with padding and unused characters zero, booleans 1 and an over-long length byte cut
// to the string's capacity. Reading those canonical bytes again changes nothing.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "net/messages.h"

namespace detonia {
namespace {

using fuzz::Require;

enum class Kind { Byte, Bool, String32, String128, Raw };
struct Field {
  size_t Offset;
  Kind What;
  size_t Width;  // for Byte and Raw; strings know theirs
};

// The wire layout of each type, field by field; every byte not named is padding.
std::vector<Field> LayoutOf(uint8_t type, std::span<const uint8_t> block) {
  auto bytes = [](size_t offset, size_t width) { return Field{offset, Kind::Byte, width}; };
  switch (type) {
    case 1: return {{1, Kind::Raw, 1675}};
    case 2: {
      std::vector<Field> fields = {bytes(1, 1)};
      for (size_t k = 0; k < block[1]; ++k) {
        const size_t at = 2 + 8 * k;
        fields.push_back(bytes(at, 1));
        fields.push_back(bytes(at + 2, 4));  // X and Y
        fields.push_back(bytes(at + 6, 1));
      }
      return fields;
    }
    case 3: return {bytes(1, 4)};
    case 4: return {bytes(1, 1), {2, Kind::String32, 0}, bytes(35, 2)};
    case 5: return {bytes(1, 1), {2, Kind::String32, 0}, bytes(35, 2), bytes(40, 8)};
    case 6: return {bytes(1, 1), bytes(4, 12)};
    case 7: return {bytes(4, 5)};
    case 8: return {bytes(4, 4)};
    case 9: return {bytes(2, 4)};
    case 10: return {bytes(4, 48)};
    case 11: return {bytes(2, 1)};  // the slot's high byte is never read
    case 12: return {bytes(1, 4)};
    case 13: return {{1, Kind::Bool, 1}, {2, Kind::Bool, 1}};
    case 14: return {{1, Kind::String32, 0}, {34, Kind::String128, 0}};
    case 15: return {{1, Kind::Bool, 1}, {2, Kind::Bool, 1}, {3, Kind::Bool, 1}, {4, Kind::Bool, 1}};
    default: return {};
  }
}

size_t SizeOf(uint8_t type, std::span<const uint8_t> block) {
  return type == 2 ? 2 + 8 * size_t(block[1]) : MessageMinimumSize(type);
}

std::vector<uint8_t> Canonical(std::span<const uint8_t> block) {
  const uint8_t type = block[0];
  std::vector<uint8_t> out(SizeOf(type, block), 0);
  Require(block.size() >= out.size(), "an accepted block holds its whole size");
  out[0] = type;
  for (const Field& field : LayoutOf(type, block)) {
    const uint8_t* from = block.data() + field.Offset;
    uint8_t* to = out.data() + field.Offset;
    switch (field.What) {
      case Kind::Byte:
      case Kind::Raw: std::memcpy(to, from, field.Width); break;
      case Kind::Bool: *to = *from != 0; break;
      case Kind::String32:
      case Kind::String128: {
        const size_t capacity = field.What == Kind::String32 ? 32 : 128;
        const size_t length = std::min<size_t>(*from, capacity);
        *to = uint8_t(length);
        std::memcpy(to + 1, from + 1, length);
        break;
      }
    }
  }
  return out;
}

}  // namespace
}  // namespace detonia

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  const std::span<const uint8_t> block(data, size);
  const DecodeResult decoded = DecodeMessage(block);
  if (!decoded.Valid) {
    Require(!decoded.Error.empty(), "a refusal says why");
    return 0;
  }
  const MessageBytes encoded = EncodeMessage(decoded.Decoded);
  Require(fuzz::SameBytes(encoded.View(), Canonical(block)), "an accepted block writes back as its canonical bytes");
  const DecodeResult again = DecodeMessage(encoded.View());
  Require(again.Valid, "canonical bytes are accepted");
  Require(fuzz::SameBytes(EncodeMessage(again.Decoded).View(), encoded.View()), "canonical bytes read and write back unchanged");
  return 0;
}
