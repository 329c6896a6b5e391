/*
 * Computes SHA-256 as FIPS 180-4 defines it, and HMAC-SHA-256 on top of it. Sha256Stream gathers
 * bytes into a 64-byte block and runs Compress each time it fills, so only the eight state words,
 * one partial block and the total length are kept between calls. Result pads a copy of that state,
 * which lets the adding go on afterwards. Sha256 is the stream fed once, and HmacSha256 nests one
 * Sha256 inside another.
 */
#include "net/sha256.h"

#include <vector>

namespace detonia {

namespace {

constexpr uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// bits must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
constexpr uint32_t Rotate(uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

void Compress(std::array<uint32_t, 8>& h, const uint8_t* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
           uint32_t(block[4 * i + 3]);
  // Only the first 16 words come from the block; each later one is mixed from four earlier ones,
  // with sums that wrap modulo 2^32.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = k + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + RoundConstants[i] + w[i];
    const uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += k;
}

}  // namespace

Digest Sha256(std::span<const uint8_t> data) {
  Sha256Stream stream;
  stream.Add(data);
  return stream.Result();
}

void Sha256Stream::Add(std::span<const uint8_t> data) {
  length_ += data.size();
  for (const uint8_t byte : data) {
    block_[filled_++] = byte;
    // Emptying the block at once keeps filled_ below 64 between calls, which Result relies on when
    // it builds the tail.
    if (filled_ == block_.size()) {
      Compress(h_, block_.data());
      filled_ = 0;
    }
  }
}

Digest Sha256Stream::Result() const {
  std::array<uint32_t, 8> h = h_;
  std::vector<uint8_t> tail(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(filled_));
  // The 0x80 byte goes in even after a full block, then zeros up to 8 bytes short of a block's
  // end, where the length fits. With 55 bytes waiting that makes 64 bytes in all; with 56 it
  // spills over to 128, and Compress runs twice below.
  tail.push_back(0x80);
  while (tail.size() % 64 != 56) tail.push_back(0);
  const uint64_t bits = length_ * 8;
  for (int i = 7; i >= 0; --i) tail.push_back(uint8_t(bits >> (8 * i)));
  for (size_t offset = 0; offset < tail.size(); offset += 64) Compress(h, tail.data() + offset);
  Digest digest;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = uint8_t(h[i] >> (24 - 8 * j));
  return digest;
}

std::string DigestHex(const Digest& digest) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  for (const uint8_t byte : digest) {
    hex += Digits[byte >> 4];
    hex += Digits[byte & 15];
  }
  return hex;
}

Digest HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> message) {
  std::array<uint8_t, 64> block{};
  // A key over 64 bytes is replaced by its 32-byte digest. Whatever the key leaves of the block
  // stays zero, and a key of exactly 64 bytes fills it as it is.
  if (key.size() > block.size()) {
    const Digest hashed = Sha256(key);
    std::copy(hashed.begin(), hashed.end(), block.begin());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  std::vector<uint8_t> inner(64), outer(64);
  for (size_t i = 0; i < 64; ++i) {
    inner[i] = block[i] ^ 0x36;
    outer[i] = block[i] ^ 0x5c;
  }
  inner.insert(inner.end(), message.begin(), message.end());
  const Digest innerDigest = Sha256(inner);
  outer.insert(outer.end(), innerDigest.begin(), innerDigest.end());
  return Sha256(outer);
}

}  // namespace detonia
