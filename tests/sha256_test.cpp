/*
 * Checks SHA-256 and HMAC-SHA256 against known codes, then the incremental stream against the
 * one-shot function. Digests are compared as lowercase hex text, so a mismatch prints readably.
 * The known digests pin the one-shot function, which then serves as the reference for the stream.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/sha256.h"

namespace detonia {
namespace {

std::string Hex(const Digest& digest) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : digest) {
    text += Digits[byte >> 4];
    text += Digits[byte & 15];
  }
  return text;
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Hex(Sha256(BytesOf(""))), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(Sha256(BytesOf("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Hex(Sha256(BytesOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// In pieces of any size, and asked for along the way, it is the digest of all so far.
TEST(Sha256, InPiecesAsWhole) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 7);
  Sha256Stream stream;
  size_t at = 0;
  // The running totals are 0, 1, 56, 64, 128, 191 and 300, around the 64-byte block. Padding needs
  // at least 9 bytes, so 56 already spills into a second block, while 64 and 128 end exactly on a
  // block boundary.
  for (const size_t piece : {0, 1, 55, 8, 64, 63, 109}) {
    stream.Add(BytesOf(std::string_view(text).substr(at, piece)));
    at += piece;
    EXPECT_EQ(Hex(stream.Result()), Hex(Sha256(BytesOf(text.substr(0, at))))) << at;
  }
  EXPECT_EQ(DigestHex(stream.Result()), Hex(stream.Result()));
}

TEST(HmacSha256, KnownCodes) {
  // RFC 4231 cases 2 and 6 (a key longer than a block).
  EXPECT_EQ(Hex(HmacSha256(BytesOf("Jefe"), BytesOf("what do ya want for nothing?"))),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  const std::string longKey(131, '\xaa');
  EXPECT_EQ(Hex(HmacSha256(BytesOf(longKey), BytesOf("Test Using Larger Than Block-Size Key - Hash Key First"))),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

}  // namespace
}  // namespace detonia
