// SHA-256 and HMAC-SHA-256, for proving knowledge of a session password without sending it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace detonia {

using Digest = std::array<uint8_t, 32>;

Digest Sha256(std::span<const uint8_t> data);

// The same over data that comes in pieces; Result() may be asked at any point and the adding
// goes on.
class Sha256Stream {
 public:
  void Add(std::span<const uint8_t> data);
  Digest Result() const;

 private:
  std::array<uint32_t, 8> h_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<uint8_t, 64> block_{};
  size_t filled_ = 0;
  uint64_t length_ = 0;
};

// Lower-case hex, 64 digits.
std::string DigestHex(const Digest& digest);
Digest HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> message);

inline std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace detonia
