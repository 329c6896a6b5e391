/*
 * Pins down the byte layout of the network messages and how strictly blocks are read back.
 * GoldenCases holds one record of each type in type order, mostly with its bytes written by hand;
 * the encoding tests compare against those bytes, and the decoding tests start from them and pad,
 * cut or alter them. Records are mostly compared by encoding them again, so a few tests read
 * fields directly to catch a mistake shared by reader and writer. Type bytes run from 1 to 15, and
 * list index i stands for type i + 1, an order the helpers depend on.
 */
#include "net/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace detonia {
namespace {

using Bytes = std::vector<uint8_t>;

// Joins byte runs, so that an expected block can be written as header, text, padding and trailing
// fields.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
Bytes Zeros(size_t n) { return Bytes(n, 0); }
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
// Copies the encoded view into a vector of exactly that size, which the tests can compare, print,
// edit and shorten.
Bytes Encoded(const Message& message) {
  const MessageBytes bytes = EncodeMessage(message);
  return Bytes(bytes.View().begin(), bytes.View().end());
}

// Builds a fixed-capacity string from a literal. Text beyond N characters is cut, which the tests
// of long texts rely on.
template <int N>
ShortString<N> Str(std::string_view text) {
  ShortString<N> s;
  s.Assign(text);
  return s;
}

AreaMap SampleArea() {
  AreaMap area;
  area.Name.Assign("Harbour");
  area.Width = 18;
  area.Height = 15;
  // The four teams get different values so that swapped teams or swapped axes show up. The third
  // team is absent: its column holds the AbsentTeam marker and its row 0.
  const uint8_t baseX[] = {2, 17, AbsentTeam, 9};
  const uint8_t baseY[] = {3, 14, 0, 8};
  for (int t = 0; t < TeamCount; ++t) {
    area.BaseX[t] = baseX[t];
    area.BaseY[t] = baseY[t];
  }
  // Cells are indexed by layer, column and row, with 1 subtracted because the game's numbers start
  // at 1. This is column 5, row 7; the unequal pair reveals a transposed layout.
  area.Cells[BlockLayer - 1][5 - 1][7 - 1] = BlockFinishedBuilding;
  area.Cells[BonusLayer - 1][20 - 1][20 - 1] = BonusSpeed;
  return area;
}

// Fills all eight entries whatever the count, so that a count of 0 or 200 can be encoded with
// known data behind it. Entry k has slot k + 1 and frame 12 + k, at most 19, which keeps it inside
// the 0 to 20 the decoder accepts.
MsgPlayerMoves Moves(int count) {
  MsgPlayerMoves m;
  m.Count = static_cast<uint8_t>(count);
  for (int k = 0; k < PlayerSlotCount; ++k)
    m.Entries[k] = {static_cast<uint8_t>(k + 1), static_cast<uint16_t>(0x0310 + k),
                    static_cast<uint16_t>(0x0120 + k), static_cast<uint8_t>(12 + k)};
  return m;
}

// One record of each type with distinctive values, and its bytes written out by hand.
struct Golden {
  Message Record;
  Bytes Expected;  // empty for MsgArea, checked at chosen offsets instead
};

// The position in this list is the type byte minus 1, so a new message belongs at the place its
// type number gives. Numbers wider than a byte go out lowest byte first: 123456 is 0x0001E240 and
// becomes 40 E2 01 00. Zeros that match no field are padding, such as the three bytes ahead of the
// coordinates in MsgPlayerCreated.
std::vector<Golden> GoldenCases() {
  return {
      {MsgArea{SampleArea()}, {}},
      {Moves(2), {2, 2, 1, 0, 0x10, 0x03, 0x20, 0x01, 12, 0, 2, 0, 0x11, 0x03, 0x21, 0x01, 13, 0}},
      {MsgSetCell{2, 17, 4, 203}, {3, 2, 17, 4, 203}},
      {MsgJoinRequest{2, Str<NameCapacity>("Ann"), 3, ClassEngineer},
       Cat({{4, 2, 3}, Text("Ann"), Zeros(29), {3, 2}})},
      {MsgPlayerCreated{7, Str<NameCapacity>("Bo"), 4, ClassBomber, 123456, 0xA0B0C0D0},
       Cat({{5, 7, 2}, Text("Bo"), Zeros(30), {4, 1, 0, 0, 0},
            {0x40, 0xE2, 0x01, 0x00, 0xD0, 0xC0, 0xB0, 0xA0}})},
      {MsgBombPlaced{80, -2, 0x12345678, 7},
       {6, 80, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 7, 0, 0, 0}},
      {MsgBombStage{42, 2}, {7, 0, 0, 0, 42, 0, 0, 0, 2, 0, 0, 0}},
      {MsgBombRemoved{80}, {8, 0, 0, 0, 80, 0, 0, 0}},
      {MsgInput{0x0148, 0xBEEF}, {9, 0, 0x48, 0x01, 0xEF, 0xBE}},
      {MsgScores{{TeamScore{1, -1, 2}, TeamScore{0x01020304, 300, 1}, TeamScore{0, 0, 4},
                  TeamScore{-300, 5, 3}}},
       {10,   0,    0,    0,  //
        1,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0,  //
        4,    3,    2,    1,    0x2C, 0x01, 0,    0,    1, 0, 0, 0,  //
        0,    0,    0,    0,    0,    0,    0,    0,    4, 0, 0, 0,  //
        0xD4, 0xFE, 0xFF, 0xFF, 5,    0,    0,    0,    3, 0, 0, 0}},
      {MsgPlayerRemoved{7}, {11, 0, 7, 0}},
      {MsgFlagCarriers{{0, 8, 3, 0}}, {12, 0, 8, 3, 0}},
      {MsgSettings{true, false}, {13, 1, 0, 0, 0, 0, 0, 0}},
      {MsgChat{Str<NameCapacity>("Zed"), Str<ChatCapacity>("hi there")},
       Cat({{14, 3}, Text("Zed"), Zeros(29), {8}, Text("hi there"), Zeros(120)})},
      {MsgGameOver{{true, false, true, true}}, {15, 1, 0, 1, 1}},
  };
}

// Expects a type from 1 to MessageTypeCount; there is no range check before the index is used.
Bytes GoldenBytes(int type) { return Encoded(GoldenCases()[type - 1].Record); }

TEST(MessageEncode, GoldenBytesOfEveryType) {
  const std::vector<Golden> cases = GoldenCases();
  // Fails when a type is added without a golden record, and keeps the index-to-type mapping below
  // within the list.
  ASSERT_EQ(cases.size(), static_cast<size_t>(MessageTypeCount));
  for (size_t i = 0; i < cases.size(); ++i) {
    const uint8_t type = static_cast<uint8_t>(i + 1);
    SCOPED_TRACE(MessageName(type));
    EXPECT_EQ(static_cast<uint8_t>(TypeOf(cases[i].Record)), type);
    if (!cases[i].Expected.empty()) {
      EXPECT_EQ(Encoded(cases[i].Record), cases[i].Expected);
    }
  }
}

TEST(MessageEncode, AreaIsTheMapFileRecordAfterTheTypeByte) {
  const Bytes bytes = GoldenBytes(1);
  // One type byte, 75 bytes of header and four layers of 400 cells: 1 + 75 + 1600 = 1676.
  ASSERT_EQ(bytes.size(), 1676u);
  // Computes a cell's offset by hand, with the row changing fastest. Within its layer, column 5,
  // row 7 lies at 4 * 20 + 6 = 86, while column 7, row 5 lies at 6 * 20 + 4 = 124.
  const auto cell = [&](int layer, int x, int y) {
    return bytes[1 + 75 + (layer - 1) * 400 + (x - 1) * 20 + (y - 1)];
  };
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 7);
  EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 9), Text("Harbour"));
  EXPECT_EQ(bytes[9], 0);
  EXPECT_EQ(bytes[66], 18);
  EXPECT_EQ(bytes[67], 15);
  EXPECT_EQ(Bytes(bytes.begin() + 68, bytes.begin() + 76), Bytes({2, 17, 255, 9, 3, 14, 0, 8}));
  EXPECT_EQ(cell(BlockLayer, 5, 7), BlockFinishedBuilding);
  // The mirrored cell must be empty, which proves that columns and rows were not exchanged.
  EXPECT_EQ(cell(BlockLayer, 7, 5), 0);
  EXPECT_EQ(cell(BonusLayer, 20, 20), BonusSpeed);
  // Column 20, row 20 of the bonus layer is the block's final byte, so that layer is the fourth
  // and last.
  EXPECT_EQ(bytes.back(), BonusSpeed);
}

TEST(MessageEncode, PlayerMovesWritesCountEntriesClampedToOneToEight) {
  // A Count of 0 still goes out as one entry: a block no receiver would refuse.
  const struct {
    int Count;
    size_t Size;
    uint8_t CountByte;
  } cases[] = {{0, 10, 1}, {1, 10, 1}, {3, 26, 3}, {8, 66, 8}, {200, 66, 8}};
  // A block is 2 bytes plus 8 for an entry, so three entries make 26 and the maximum of eight
  // makes 66.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Count);
    const Bytes bytes = Encoded(Moves(c.Count));
    ASSERT_EQ(bytes.size(), c.Size);
    EXPECT_EQ(bytes[1], c.CountByte);
    const size_t last = bytes.size() - 8;  // the last entry written
    // For a count of 3 the last entry is slot 3, X 0x0312, Y 0x0122 and frame 14, with a zero
    // after the slot and another after the frame.
    EXPECT_EQ(Bytes(bytes.begin() + last, bytes.end()),
              Bytes({c.CountByte, 0, static_cast<uint8_t>(0x10 + c.CountByte - 1), 0x03,
                     static_cast<uint8_t>(0x20 + c.CountByte - 1), 0x01,
                     static_cast<uint8_t>(12 + c.CountByte - 1), 0}));
  }
}

TEST(MessageEncode, LongTextsTravelCutToTheirCapacity) {
  const std::string long40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  // Two different halves show where the cut falls: 128 characters are 100 of x and 28 of y.
  const std::string long200 = std::string(100, 'x') + std::string(100, 'y');
  MsgChat overLength{Str<NameCapacity>("Zed"), Str<ChatCapacity>("ok")};
  // Writes the length field directly, since Assign would have cut the text and never produced such
  // a value. The encoder has to clamp it to 32 and send the zeros behind the three letters.
  overLength.Sender.Length = 255;  // a raw length byte above the capacity
  overLength.Text.Length = 129;
  MsgJoinRequest stale{1, Str<NameCapacity>(long40), 1, 1};
  // The name's buffer still holds 32 letters from the assignment, yet the expected block has ABC
  // followed by 29 zeros.
  stale.Name.Length = 3;  // characters past the length are left over, not sent

  const struct {
    const char* What;
    Message Record;
    size_t At;  // offset of the length byte
    Bytes Expected;
  } cases[] = {
      {"join name", MsgJoinRequest{1, Str<NameCapacity>(long40), 1, 1}, 2,
       Cat({{32}, Text(long40.substr(0, 32))})},
      {"created name", MsgPlayerCreated{1, Str<NameCapacity>(long40), 1, 1, 0, 0}, 2,
       Cat({{32}, Text(long40.substr(0, 32))})},
      {"chat sender", MsgChat{Str<NameCapacity>(long40), {}}, 1,
       Cat({{32}, Text(long40.substr(0, 32))})},
      {"chat text", MsgChat{{}, Str<ChatCapacity>(long200)}, 34,
       Cat({{128}, Text(long200.substr(0, 128))})},
      {"raw sender length", overLength, 1, Cat({{32}, Text("Zed"), Zeros(29)})},
      {"raw text length", overLength, 34, Cat({{128}, Text("ok"), Zeros(126)})},
      {"stale characters", stale, 2, Cat({{3}, Text("ABC"), Zeros(29)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const Bytes bytes = Encoded(c.Record);
    // Makes sure that the range copied below lies inside the block.
    ASSERT_GE(bytes.size(), c.At + c.Expected.size());
    EXPECT_EQ(Bytes(bytes.begin() + c.At, bytes.begin() + c.At + c.Expected.size()), c.Expected);
  }
  // The fields after the name are where they belong, not pushed by the long text.
  EXPECT_EQ(Encoded(cases[0].Record)[35], 1);
}

TEST(MessageNames, NameAndSizeOfTypeBytes) {
  EXPECT_EQ(MessageName(1), "MsgArea");
  EXPECT_EQ(MessageName(11), "MsgPlayerRemoved");
  EXPECT_EQ(MessageName(15), "MsgGameOver");
  EXPECT_EQ(MessageName(0), "unknown");
  EXPECT_EQ(MessageName(16), "unknown");
  // A type byte outside 1 to 15 has the size 0, just as its name is "unknown".
  EXPECT_EQ(MessageMinimumSize(0), 0u);
  EXPECT_EQ(MessageMinimumSize(16), 0u);
  // The size of each type is what the writer produces (one entry for MsgPlayerMoves).
  std::vector<Golden> cases = GoldenCases();
  // The golden record has two entries, while the minimum size is that of a block with one, 10
  // bytes.
  cases[1].Record = Moves(1);
  for (uint8_t type = 1; type <= MessageTypeCount; ++type) {
    SCOPED_TRACE(MessageName(type));
    const size_t size = EncodeMessage(cases[type - 1].Record).Size;
    EXPECT_EQ(MessageMinimumSize(type), size);
    EXPECT_GE(size, MinMessageSize);
    EXPECT_LE(size, MaxMessageSize);
  }
}

// Taking a Bytes lets the tests pass a braced list of byte values directly.
DecodeResult Decode(const Bytes& bytes) { return DecodeMessage(bytes); }

TEST(MessageDecode, RoundTripsEveryType) {
  std::vector<Golden> cases = GoldenCases();
  // Adds the largest and the smallest entry count to the two entries of the golden record.
  cases.push_back({Moves(8), {}});
  cases.push_back({Moves(1), {}});
  for (const Golden& c : cases) {
    const Bytes bytes = Encoded(c.Record);
    SCOPED_TRACE(MessageName(bytes[0]));
    const DecodeResult decoded = Decode(bytes);
    ASSERT_TRUE(decoded.Valid) << decoded.Error;
    EXPECT_EQ(decoded.Error, "");
    // The variant's index tells the message type, so this catches a block decoded as another type.
    EXPECT_EQ(decoded.Decoded.index(), c.Record.index());
    EXPECT_EQ(Encoded(decoded.Decoded), bytes);
  }
}

TEST(MessageDecode, ReadsFieldsAsSent) {
  // Spot checks on the records themselves, so a reader and writer cannot agree on a mistake.
  const DecodeResult scores = Decode(GoldenBytes(10));
  // Has to hold before std::get, which throws when the variant contains a different type.
  ASSERT_TRUE(scores.Valid);
  const auto& teams = std::get<MsgScores>(scores.Decoded).Teams;
  EXPECT_EQ(teams[1].Kills, 0x01020304);
  // A negative number shows that the four bytes D4 FE FF FF are read as a signed value.
  EXPECT_EQ(teams[3].Kills, -300);
  EXPECT_EQ(teams[3].Place, 3);

  const DecodeResult created = Decode(GoldenBytes(5));
  ASSERT_TRUE(created.Valid);
  const auto& player = std::get<MsgPlayerCreated>(created.Decoded);
  EXPECT_EQ(player.Name.View(), "Bo");
  EXPECT_EQ(player.X, 123456u);
  EXPECT_EQ(player.Y, 0xA0B0C0D0u);

  const DecodeResult moves = Decode(GoldenBytes(2));
  ASSERT_TRUE(moves.Valid);
  const auto& entry = std::get<MsgPlayerMoves>(moves.Decoded).Entries[1];
  EXPECT_EQ(entry.Slot, 2);
  EXPECT_EQ(entry.X, 0x0311);
  EXPECT_EQ(entry.Y, 0x0121);
  EXPECT_EQ(entry.Frame, 13);

  const DecodeResult area = Decode(GoldenBytes(1));
  ASSERT_TRUE(area.Valid);
  EXPECT_EQ(std::get<MsgArea>(area.Decoded).Area.Name.View(), "Harbour");
  EXPECT_EQ(std::get<MsgArea>(area.Decoded).Area.Cells[BlockLayer - 1][4][6],
            BlockFinishedBuilding);
}

TEST(MessageDecode, IgnoresPaddingAndBytesPastTheType) {
  // Offsets of bytes that carry no field. For MsgPlayerMoves an entry starts at 2 and another at
  // 10, and the second and last byte of an entry are padding: 3 and 9, then 11 and 17.
  const struct {
    int Type;
    std::vector<size_t> Ignored;
  } cases[] = {
      {2, {3, 9, 11, 17}},       {5, {37, 38, 39}}, {6, {2, 3}},
      {7, {1, 2, 3, 9, 10, 11}}, {8, {1, 2, 3}},    {9, {1}},
      {10, {1, 2, 3}},           {11, {1, 3}},  // 3: the high byte of the slot
      {13, {3, 4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MessageName(static_cast<uint8_t>(c.Type)));
    const Bytes golden = GoldenBytes(c.Type);
    Bytes noisy = golden;
    for (size_t at : c.Ignored) noisy[at] = 0xA5;
    const DecodeResult decoded = Decode(noisy);
    ASSERT_TRUE(decoded.Valid) << decoded.Error;
    // Encoding again must give the clean block, so the noise was neither kept in the record nor
    // copied into the output.
    EXPECT_EQ(Encoded(decoded.Decoded), golden);
  }
  for (int type = 1; type <= MessageTypeCount; ++type) {
    SCOPED_TRACE(MessageName(static_cast<uint8_t>(type)));
    const Bytes golden = GoldenBytes(type);
    // Extra bytes behind a complete block are accepted and dropped; the length only has to be
    // sufficient.
    const DecodeResult decoded = Decode(Cat({golden, Bytes(40, 0xEE)}));
    ASSERT_TRUE(decoded.Valid) << decoded.Error;
    EXPECT_EQ(Encoded(decoded.Decoded), golden);
  }
}

TEST(MessageDecode, FlagsAndLengthsAreReadLeniently) {
  // Any nonzero byte counts as true: 7 and 0x80 both do, although the encoder writes 1.
  const DecodeResult settings = Decode({13, 7, 0x80, 0, 0, 0, 0, 0});
  ASSERT_TRUE(settings.Valid);
  EXPECT_TRUE(std::get<MsgSettings>(settings.Decoded).FlagsEnabled);
  EXPECT_TRUE(std::get<MsgSettings>(settings.Decoded).MinesEnabled);

  const DecodeResult over = Decode({15, 0, 2, 0, 255});
  ASSERT_TRUE(over.Valid);
  EXPECT_EQ(std::get<MsgGameOver>(over.Decoded).TeamPresent,
            (std::array<bool, TeamCount>{false, true, false, true}));

  Bytes chat = GoldenBytes(14);
  chat[1] = 200;  // a length above the capacity reads as the whole 32 characters
  const DecodeResult decoded = Decode(chat);
  ASSERT_TRUE(decoded.Valid) << decoded.Error;
  // The characters beyond the three letters are zeros from the block and now belong to the name.
  // The text that follows is still found, because the fields sit at fixed offsets.
  EXPECT_EQ(std::get<MsgChat>(decoded.Decoded).Sender.View(),
            std::string("Zed") + std::string(29, '\0'));
  EXPECT_EQ(std::get<MsgChat>(decoded.Decoded).Text.View(), "hi there");
}

TEST(MessageDecode, RefusesBlocksOneByteShort) {
  for (int type = 1; type <= MessageTypeCount; ++type) {
    SCOPED_TRACE(MessageName(static_cast<uint8_t>(type)));
    Bytes bytes = GoldenBytes(type);
    bytes.pop_back();  // an exact-size vector, so a read past it is caught by the sanitizer
    const DecodeResult decoded = Decode(bytes);
    EXPECT_FALSE(decoded.Valid);
    // Finding the prefix at position 0 means that the error starts with the message's name, so the
    // refusal comes from that type's own check.
    EXPECT_EQ(decoded.Error.rfind(std::string(MessageName(static_cast<uint8_t>(type))) + ": ", 0),
              0u)
        << decoded.Error;
  }
}

TEST(MessageDecode, RefusesWithAReason) {
  const struct {
    int Type;  // the golden block to start from
    // Pairs of offset and new value. In MsgPlayerMoves offset 10 is the second entry's slot and 16
    // its frame. Slots in the bomb messages may span several bytes: 1 at offset 4 and 1 at offset
    // 5 give 1 + 256 = 257, and 0x80 in the top byte turns 80 into -2147483568.
    std::vector<std::pair<size_t, uint8_t>> Edits;
    std::optional<size_t> Size;  // cut to this many bytes
    std::string Error;
  } cases[] = {
      {3, {}, 0, "empty message block"},
      {3, {{0, 0}}, {}, "unknown message type 0"},
      {3, {{0, 16}}, {}, "unknown message type 16"},
      {3, {{0, 255}}, {}, "unknown message type 255"},
      {2, {}, 1, "MsgPlayerMoves: 1 bytes, needs 2"},
      {2, {{1, 0}}, {}, "MsgPlayerMoves: entry count 0 is not 1 to 8"},
      {2, {{1, 9}}, {}, "MsgPlayerMoves: entry count 9 is not 1 to 8"},
      {2, {{1, 3}}, {}, "MsgPlayerMoves: 18 bytes, 3 entries need 26"},
      {2, {{1, 1}}, 9, "MsgPlayerMoves: 9 bytes, 1 entry needs 10"},
      {2, {{10, 0}}, {}, "MsgPlayerMoves: player slot 0 is not 1 to 8"},
      {2, {{10, 9}}, {}, "MsgPlayerMoves: player slot 9 is not 1 to 8"},
      {2, {{16, 21}}, {}, "MsgPlayerMoves: frame 21 is not 0 to 20"},
      {3, {{1, 0}}, {}, "MsgSetCell: layer 0 is not 1 to 4"},
      {3, {{1, 7}}, {}, "MsgSetCell: layer 7 is not 1 to 4"},
      {3, {{2, 0}}, {}, "MsgSetCell: column 0 is not 1 to 20"},
      {3, {{2, 21}}, {}, "MsgSetCell: column 21 is not 1 to 20"},
      {3, {{3, 0}}, {}, "MsgSetCell: row 0 is not 1 to 20"},
      {3, {{3, 21}}, {}, "MsgSetCell: row 21 is not 1 to 20"},
      {4, {{1, 0}}, {}, "MsgJoinRequest: player number 0 is not 1 to 2"},
      {4, {{1, 3}}, {}, "MsgJoinRequest: player number 3 is not 1 to 2"},
      {4, {{35, 0}}, {}, "MsgJoinRequest: team 0 is not 1 to 4"},
      {4, {{35, 5}}, {}, "MsgJoinRequest: team 5 is not 1 to 4"},
      {4, {{36, 0}}, {}, "MsgJoinRequest: class 0 is not 1 to 2"},
      {4, {{36, 3}}, {}, "MsgJoinRequest: class 3 is not 1 to 2"},
      {5, {{1, 0}}, {}, "MsgPlayerCreated: player slot 0 is not 1 to 8"},
      {5, {{1, 9}}, {}, "MsgPlayerCreated: player slot 9 is not 1 to 8"},
      {5, {{35, 0}}, {}, "MsgPlayerCreated: team 0 is not 1 to 4"},
      {5, {{35, 5}}, {}, "MsgPlayerCreated: team 5 is not 1 to 4"},
      {5, {{36, 3}}, {}, "MsgPlayerCreated: class 3 is not 1 to 2"},
      {6, {{1, 0}}, {}, "MsgBombPlaced: bomb slot 0 is not 1 to 80"},
      {6, {{1, 81}}, {}, "MsgBombPlaced: bomb slot 81 is not 1 to 80"},
      {7, {{4, 0}}, {}, "MsgBombStage: bomb slot 0 is not 1 to 80"},
      {7, {{4, 81}}, {}, "MsgBombStage: bomb slot 81 is not 1 to 80"},
      {7, {{4, 1}, {5, 1}}, {}, "MsgBombStage: bomb slot 257 is not 1 to 80"},
      {7, {{4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {7, 0xFF}}, {},
       "MsgBombStage: bomb slot -1 is not 1 to 80"},
      {7, {{8, 0}}, {}, "MsgBombStage: fuse 0 is not 1 to 3"},
      {7, {{8, 4}}, {}, "MsgBombStage: fuse 4 is not 1 to 3"},
      {8, {{4, 0}}, {}, "MsgBombRemoved: bomb slot 0 is not 1 to 80"},
      {8, {{4, 81}}, {}, "MsgBombRemoved: bomb slot 81 is not 1 to 80"},
      {8, {{7, 0x80}}, {}, "MsgBombRemoved: bomb slot -2147483568 is not 1 to 80"},
      {11, {{2, 0}}, {}, "MsgPlayerRemoved: player slot 0 is not 1 to 8"},
      {11, {{2, 9}, {3, 0}}, {}, "MsgPlayerRemoved: player slot 9 is not 1 to 8"},
      {11, {{2, 0}, {3, 7}}, {}, "MsgPlayerRemoved: player slot 0 is not 1 to 8"},
      {12, {{3, 9}}, {}, "MsgFlagCarriers: team 3's carrier 9 is not 0 to 8"},
      {1, {{66, 0}}, {}, "MsgArea: the area's width is 0, not 1 to 20"},
      {1, {{66, 21}}, {}, "MsgArea: the area's width is 21, not 1 to 20"},
      {1, {{67, 21}}, {}, "MsgArea: the area's height is 21, not 1 to 20"},
      {1, {{68, 19}}, {},
       "MsgArea: the base of team 1 at column 19, row 3 lies outside the 18 by 15 area"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Error);
    Bytes bytes = GoldenBytes(c.Type);
    // The edits come before the cut, while the block still has its full size, so their offsets
    // stay valid.
    for (const auto& [at, value] : c.Edits) bytes[at] = value;
    if (c.Size) bytes.resize(*c.Size);
    const DecodeResult decoded = Decode(bytes);
    EXPECT_FALSE(decoded.Valid);
    // The whole text must match, so rewording an error means changing this table too.
    EXPECT_EQ(decoded.Error, c.Error);
  }
}

TEST(MessageDecode, ArbitraryBlocksNeverReadPastTheirEnd) {
  // Half random blocks, half damaged or cut real ones, so the readers past the size check run
  // too; the sanitizer build catches any read beyond a block.
  std::mt19937 random(20261217);
  std::vector<Bytes> golden;
  for (int type = 1; type <= MessageTypeCount; ++type) golden.push_back(GoldenBytes(type));
  int valid = 0;
  for (int i = 0; i < 4000; ++i) {
    Bytes bytes;
    if (i % 2 == 0) {
      // Up to 2000 bytes, so that some blocks are longer than the largest message of 1676.
      bytes.resize(std::uniform_int_distribution<size_t>(0, 2000)(random));
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      // Half of the random blocks get a valid type byte, because a random one is rarely between 1
      // and 15 and would mostly end at the unknown type check.
      if (!bytes.empty() && i % 4 == 0) bytes[0] = static_cast<uint8_t>(1 + random() % 15);
    } else {
      bytes = golden[random() % golden.size()];
      // The new size runs from empty to three bytes too long; growing appends zeros.
      bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size() + 3)(random));
      // Overwrites up to three bytes, since the same place may be drawn twice. The check for an
      // empty block prevents a remainder by zero.
      for (int n = 0; n < 3 && !bytes.empty(); ++n)
        bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    }
    const DecodeResult decoded = DecodeMessage(bytes);
    // Valid and an empty error must go together, for accepted and refused blocks alike.
    EXPECT_EQ(decoded.Valid, decoded.Error.empty()) << decoded.Error;
    if (!decoded.Valid) continue;
    ++valid;
    // Whatever was accepted encodes to a block that is accepted again, unchanged.
    const Bytes again = Encoded(decoded.Decoded);
    // Only the type byte is compared with the input, because padding and surplus bytes are lost in
    // the first decoding. From then on the block must stay the same.
    EXPECT_EQ(again[0], bytes[0]);
    const DecodeResult second = Decode(again);
    ASSERT_TRUE(second.Valid) << second.Error;
    EXPECT_EQ(Encoded(second.Decoded), again);
  }
  EXPECT_GT(valid, 100);  // the damaged real blocks must reach the accepting paths
}

}  // namespace
}  // namespace detonia
