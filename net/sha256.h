// SHA-256 and HMAC-SHA-256, for proving knowledge of a session password without sending it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace detonia {

using Digest = std::array<uint8_t, 32>;

Digest Sha256(std::span<const uint8_t> data);
Digest HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> message);

inline std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace detonia
