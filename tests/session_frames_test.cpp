/*
 * Checks the byte layout of the frames that set up a session and carry its messages, and what
 * their readers refuse. Tests build a frame with its writer, then compare the bytes or pass them,
 * whole, cut short or altered, to the matching reader. Readers return an empty result for a frame
 * they refuse. Apart from the discovery query, the frames whose bytes are spelled out here open
 * with a kind byte, followed by little-endian numbers and texts led by a length byte.
 */
#include "net/session_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace detonia {
namespace {

using Bytes = std::vector<uint8_t>;

// The id 0x01020304 goes out as 4, 3, 2, 1, and -2 as fe ff ff ff. A routed message has no length
// of its own and simply runs to the end of the frame.
TEST(SessionFrames, WireBytesAreLittleEndianWithLengthPrefixedTexts) {
  EXPECT_EQ(WriteAdded({0x01020304, "Ann"}), (Bytes{'A', 4, 3, 2, 1, 3, 'A', 'n', 'n'}));
  EXPECT_EQ(WriteDeleted(-2), (Bytes{'D', 0xfe, 0xff, 0xff, 0xff}));
  EXPECT_EQ(WriteRefuse("no"), (Bytes{'R', 2, 'n', 'o'}));
  const Bytes message{9, 0, 0, 0, 7};
  EXPECT_EQ(WriteRouted(FrameToHost, 5, message), (Bytes{'M', 5, 0, 0, 0, 9, 0, 0, 0, 7}));
  ChallengeFrame challenge;
  challenge.Nonce[0] = 0xaa;
  challenge.PasswordWanted = true;
  // One kind byte, 16 bytes of nonce and the password flag make 18, which puts the flag at index
  // 17.
  Bytes expected(18, 0);
  expected[0] = 'C';
  expected[1] = 0xaa;
  expected[17] = 1;
  EXPECT_EQ(WriteChallenge(challenge), expected);
  const Bytes query = WriteDiscoveryQuery();
  EXPECT_EQ(std::string(query.begin(), query.end()), std::string("DTNQ") + SessionGuid);
  EXPECT_TRUE(IsDiscoveryQuery(query));
  EXPECT_FALSE(IsDiscoveryQuery(Bytes(query.begin(), query.end() - 1)));
}

TEST(SessionFrames, TextsAreCutToTheSessionCapacity) {
  const std::string longName(200, 'x');
  const auto added = ReadAdded(WriteAdded({7, longName}));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->Name, longName.substr(0, SessionTextCapacity));
}

// Every frame reads back as written, and every shorter prefix of it is refused.
TEST(SessionFrames, ReadBackAndRefuseEveryTruncation) {
  HelloFrame hello{SessionGuid, 1, "Bea", {}};
  // The last byte of the proof is set, as is the last of the nonce below, so a reader that stops
  // early gives a different value.
  hello.Proof[31] = 0x5c;
  const WelcomeFrame welcome{3, 1, "Harbour", {{1, "Host"}, {2, "Cid"}}};
  const Bytes message{1, 2, 3, 4, 5};
  const DiscoveryAnswer answer{SessionGuid, 1, 3, true, "Harbour"};
  ChallengeFrame challenge;
  challenge.Nonce[15] = 0x42;

  struct Case {
    const char* Name;
    Bytes Frame;
    size_t Shortest;  // the shortest prefix still accepted
    std::function<bool(const Bytes&)> ReadsBack;
  };
  // The challenge may lose its final password flag and still be read, so its shortest prefix ends
  // with the nonce. The added frame needs 9 bytes: 1 for the kind, 4 for the id, 1 for the length
  // and 3 for the name.
  const std::vector<Case> cases = {
      {"challenge", WriteChallenge(challenge), 1 + NonceSize,
       [&](const Bytes& b) { auto f = ReadChallenge(b); return f && f->Nonce == challenge.Nonce; }},
      {"hello", WriteHello(hello), WriteHello(hello).size(),
       [&](const Bytes& b) {
         auto f = ReadHello(b);
         return f && f->Guid == hello.Guid && f->Version == 1 && f->Name == "Bea" && f->Proof == hello.Proof;
       }},
      {"welcome", WriteWelcome(welcome), WriteWelcome(welcome).size(),
       [&](const Bytes& b) {
         auto f = ReadWelcome(b);
         return f && f->OwnId == 3 && f->HostId == 1 && f->SessionName == "Harbour" && f->Others.size() == 2 &&
                f->Others[1].Id == 2 && f->Others[1].Name == "Cid";
       }},
      {"refuse", WriteRefuse("wrong password"), WriteRefuse("wrong password").size(),
       [](const Bytes& b) { return ReadRefuse(b) == "wrong password"; }},
      {"added", WriteAdded({4, "Dot"}), 9,
       [](const Bytes& b) { auto f = ReadAdded(b); return f && f->Id == 4 && f->Name == "Dot"; }},
      {"deleted", WriteDeleted(4), 5, [](const Bytes& b) { return ReadDeleted(b) == 4; }},
      {"from host", WriteRouted(FrameFromHost, 2, message), 5 + MinimumBlock,
       [&](const Bytes& b) {
         auto f = ReadRouted(FrameFromHost, b);
         return f && f->Id == 2 && Bytes(f->Message.begin(), f->Message.end()) == message;
       }},
      {"discovery answer", WriteDiscoveryAnswer(answer), WriteDiscoveryAnswer(answer).size(),
       [&](const Bytes& b) {
         auto f = ReadDiscoveryAnswer(b);
         return f && f->Guid == answer.Guid && f->Version == 1 && f->Players == 3 && f->NeedsPassword &&
                f->SessionName == "Harbour";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(c.ReadsBack(c.Frame));
    Bytes longer = c.Frame;
    longer.push_back(0x77);
    // In a routed frame an extra byte would become part of the message, so this check leaves it
    // out.
    if (c.Name != std::string("from host")) {
      EXPECT_TRUE(c.ReadsBack(longer)) << "trailing bytes are ignored";
    }
    // Starts at 0, so the empty frame is tried as well.
    for (size_t n = 0; n < c.Shortest; ++n)
      EXPECT_FALSE(c.ReadsBack(Bytes(c.Frame.begin(), c.Frame.begin() + long(n)))) << n << " bytes";
  }
}

TEST(SessionFrames, RefusesAnotherKindAndIdZero) {
  EXPECT_FALSE(ReadAdded(WriteDeleted(4)));
  EXPECT_FALSE(ReadRouted(FrameToHost, WriteRouted(FrameFromHost, 2, Bytes(4, 1))));
  // The kind byte matches what was asked for, but an added frame is not a routed one, so asking
  // for it is refused too.
  EXPECT_FALSE(ReadRouted(FrameAdded, WriteAdded({4, "Dot"})));
  EXPECT_FALSE(ReadAdded(WriteAdded({0, "Nobody"})));
  EXPECT_FALSE(ReadWelcome(WriteWelcome({0, 1, "S", {}})));
  EXPECT_FALSE(ReadWelcome(WriteWelcome({2, 0, "S", {}})));
  Bytes welcome = WriteWelcome({2, 1, "S", {{1, "Host"}}});
  // Skips the kind byte, two 4-byte ids and the name S with its length byte, which lands on the
  // player count at index 11.
  welcome[1 + 4 + 4 + 2] = 2;  // one more player than it carries
  EXPECT_FALSE(ReadWelcome(welcome));
}

}  // namespace
}  // namespace detonia
