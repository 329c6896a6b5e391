/*
 * Turns a Message variant into a little-endian byte block and back, with the type number, 1 to 15,
 * in byte 0. EncodeMessage writes that byte and lets std::visit pick the Write overload that fills
 * in the rest and returns the size. DecodeMessage checks type and length, then goes through the
 * Decoders table to DecodeAs, whose Read overload fills a record in place and returns an empty
 * string or a reason. Type numbers, Names, Sizes and the order of the variant's alternatives must
 * stay aligned, and each Write must use the same offsets as its Read.
 */
#include "net/messages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "game/area_map.h"

namespace detonia {

namespace {

// Indexed directly by the type byte; entry 0 stands in for bytes that are no type, so real types
// need no offset.
constexpr std::array<std::string_view, MessageTypeCount + 1> Names = {
    "unknown",         "MsgArea",          "MsgPlayerMoves", "MsgSetCell",
    "MsgJoinRequest",  "MsgPlayerCreated", "MsgBombPlaced",  "MsgBombStage",
    "MsgBombRemoved",  "MsgInput",         "MsgScores",      "MsgPlayerRemoved",
    "MsgFlagCarriers", "MsgSettings",      "MsgChat",        "MsgGameOver",
};

// Whole block sizes by type byte, that byte included: MsgChat is 1 + 33 + 129 = 163. Entry 2
// covers a single move, 2 + 8 = 10, because that type alone varies in length.
constexpr std::array<size_t, MessageTypeCount + 1> Sizes = {
    0, 1 + AreaMapSize, 10, 5, 37, 48, 16, 12, 8, 6, 52, 4, 5, 8, 163, 5,
};
// Write copies a whole area into the fixed buffer of MessageBytes without a check at run time, so
// a changed AreaMapSize has to stop the build here.
static_assert(Sizes[1] == MaxMessageSize);

constexpr size_t MovesHeader = 2;
constexpr size_t MoveEntrySize = 8;
// A full list of eight moves takes 2 + 8 * 8 = 66 bytes, which must fit the same buffer.
static_assert(MovesHeader + MoveEntrySize * PlayerSlotCount <= MaxMessageSize);

// Encoding: the output starts zeroed, so padding and unused characters are never written.

void PutU16(uint8_t* out, uint16_t v) {
  // Shifting gives low byte first whatever the machine's own byte order: 0x1234 goes out as 34 12.
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The cast keeps the bit pattern, so -1 travels as FF FF FF FF and GetI32 restores it.
void PutI32(uint8_t* out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }
template <int N>
void PutString(uint8_t* out, const ShortString<N>& s) {
  // View() has already clamped the length to the capacity, so the length byte and the copied
  // characters agree.
  const std::string_view text = s.View();
  out[0] = static_cast<uint8_t>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

// Like the other Write overloads, this leaves byte 0 to EncodeMessage. The area is a raw copy, so
// its layout in memory is also its layout in the block.
size_t Write(const MsgArea& m, uint8_t* out) {
  std::memcpy(out + 1, &m.Area, AreaMapSize);
  return Sizes[1];
}
// A Count outside 1..8 is clamped, so a record with no entries still goes out as one entry
// (Entries[0]): a block receivers can read rather than one they must refuse.
size_t Write(const MsgPlayerMoves& m, uint8_t* out) {
  const int count = std::clamp<int>(m.Count, 1, PlayerSlotCount);
  out[1] = static_cast<uint8_t>(count);
  for (int k = 0; k < count; ++k) {
    const PlayerMoveEntry& e = m.Entries[k];
    // Entries lie 8 bytes apart from offset 2, so the third (k = 2) starts at 18. Bytes 1 and 7 of
    // each entry stay zero.
    uint8_t* at = out + MovesHeader + MoveEntrySize * k;
    at[0] = e.Slot;
    PutU16(at + 2, e.X);
    PutU16(at + 4, e.Y);
    at[6] = e.Frame;
  }
  // The size follows the clamped count, not m.Count: three entries give 2 + 24 = 26 bytes.
  return MovesHeader + MoveEntrySize * count;
}
size_t Write(const MsgSetCell& m, uint8_t* out) {
  out[1] = m.Layer;
  out[2] = m.Column;
  out[3] = m.Row;
  out[4] = m.Value;
  return Sizes[3];
}
size_t Write(const MsgJoinRequest& m, uint8_t* out) {
  out[1] = m.PlayerNumber;
  // The length byte at 2 leaves room for 32 characters, 3 to 34, before the team at 35.
  PutString(out + 2, m.Name);
  out[35] = m.Team;
  out[36] = m.Class;
  return Sizes[4];
}
size_t Write(const MsgPlayerCreated& m, uint8_t* out) {
  out[1] = m.Slot;
  PutString(out + 2, m.Name);
  out[35] = m.Team;
  out[36] = m.Class;
  // Bytes 37 to 39 are padding, which puts both 32-bit coordinates at multiples of four.
  PutU32(out + 40, m.X);
  PutU32(out + 44, m.Y);
  return Sizes[5];
}
size_t Write(const MsgBombPlaced& m, uint8_t* out) {
  out[1] = m.Bomb;
  PutI32(out + 4, m.X);
  PutI32(out + 8, m.Y);
  PutU32(out + 12, m.Range);
  return Sizes[6];
}
size_t Write(const MsgBombStage& m, uint8_t* out) {
  // The bomb slot is a 32-bit value at offset 4 here and in MsgBombRemoved, whereas MsgBombPlaced
  // carries it in byte 1.
  PutI32(out + 4, m.Bomb);
  out[8] = m.Fuse;
  return Sizes[7];
}
size_t Write(const MsgBombRemoved& m, uint8_t* out) {
  PutI32(out + 4, m.Bomb);
  return Sizes[8];
}
size_t Write(const MsgInput& m, uint8_t* out) {
  PutU16(out + 2, m.WordOne);
  PutU16(out + 4, m.WordTwo);
  return Sizes[9];
}
size_t Write(const MsgScores& m, uint8_t* out) {
  for (int t = 0; t < TeamCount; ++t) {
    // Each team takes three 32-bit values after a 4-byte head, so the fourth team starts at 40 and
    // ends at 51, the last byte of the 52.
    uint8_t* at = out + 4 + 12 * t;
    PutI32(at, m.Teams[t].Kills);
    PutI32(at + 4, m.Teams[t].Score);
    PutI32(at + 8, m.Teams[t].Place);
  }
  return Sizes[10];
}
size_t Write(const MsgPlayerRemoved& m, uint8_t* out) {
  PutU16(out + 2, m.Slot);
  return Sizes[11];
}
size_t Write(const MsgFlagCarriers& m, uint8_t* out) {
  for (int t = 0; t < TeamCount; ++t) out[1 + t] = m.Carriers[t];
  return Sizes[12];
}
size_t Write(const MsgSettings& m, uint8_t* out) {
  out[1] = m.FlagsEnabled ? 1 : 0;
  out[2] = m.MinesEnabled ? 1 : 0;
  return Sizes[13];
}
size_t Write(const MsgChat& m, uint8_t* out) {
  PutString(out + 1, m.Sender);
  // The sender occupies 1 to 33, length byte included, and the text runs from its length byte at
  // 34 to the end of the block at 162.
  PutString(out + 34, m.Text);
  return Sizes[14];
}
size_t Write(const MsgGameOver& m, uint8_t* out) {
  for (int t = 0; t < TeamCount; ++t) out[1 + t] = m.TeamPresent[t] ? 1 : 0;
  return Sizes[15];
}

// Decoding: the caller has checked the block holds at least the type's size, so each
// reader may touch any offset below it (MsgPlayerMoves checks its entries itself).

uint16_t GetU16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | in[1] << 8); }
// Each byte is widened before its shift; as a plain int, a top byte of 128 or more shifted by 24
// would not fit.
uint32_t GetU32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
         static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}
int32_t GetI32(const uint8_t* in) { return static_cast<int32_t>(GetU32(in)); }
template <int N>
void GetString(const uint8_t* in, ShortString<N>& s) {
  // A length above the capacity is kept: View() clamps it.
  s.Length = in[0];
  // Copies the full field whatever the length says, so the read depends only on N and stays inside
  // the size already checked.
  std::memcpy(s.Chars, in + 1, N);
}

// Builds the one wording for refused values, for example "MsgSetCell: row 21 is not 1 to 20". The
// range text is passed by hand, so it must be changed together with the limit it describes.
std::string OutOfRange(std::string_view name, std::string_view field, long long value,
                       std::string_view range) {
  std::string error(name);
  error += ": ";
  error += field;
  error += ' ';
  error += std::to_string(value);
  error += " is not ";
  error += range;
  return error;
}

bool IsPlayerSlot(int v) { return v >= 1 && v <= PlayerSlotCount; }
// The wide parameter lets a 32-bit slot from GetI32 be tested whole; cut to a byte, 257 would pass
// as 1.
bool IsBombSlot(long long v) { return v >= 1 && v <= BombSlotCount; }

// Team and class are checked the same way wherever a player is described.
std::string CheckTeamAndClass(std::string_view name, uint8_t team, uint8_t cls) {
  // The first failing field decides the reason, so a bad team hides a bad class.
  if (!IsTeamNumber(team)) return OutOfRange(name, "team", team, "1 to 4");
  if (cls != ClassBomber && cls != ClassEngineer) return OutOfRange(name, "class", cls, "1 to 2");
  return {};
}

std::string Read(std::span<const uint8_t> in, MsgArea& m) {
  std::memcpy(&m.Area, in.data() + 1, AreaMapSize);
  // The check runs on the copied record, and its text gets the message name in front only when
  // there is something to report.
  std::string error = CheckAreaHeader(m.Area);
  if (!error.empty()) error = "MsgArea: " + error;
  return error;
}
std::string Read(std::span<const uint8_t> in, MsgPlayerMoves& m) {
  constexpr std::string_view name = "MsgPlayerMoves";
  const int count = in[1];
  // The count must be known to be 1 to 8 before it sizes the block and indexes Entries.
  if (count < 1 || count > PlayerSlotCount) return OutOfRange(name, "entry count", count, "1 to 8");
  const size_t needed = MovesHeader + MoveEntrySize * static_cast<size_t>(count);
  if (in.size() < needed)
    return std::string(name) + ": " + std::to_string(in.size()) + " bytes, " +
           std::to_string(count) + (count == 1 ? " entry needs " : " entries need ") +
           std::to_string(needed);
  m.Count = static_cast<uint8_t>(count);
  for (int k = 0; k < count; ++k) {
    const uint8_t* at = in.data() + MovesHeader + MoveEntrySize * k;
    PlayerMoveEntry& e = m.Entries[k];
    e.Slot = at[0];
    e.X = GetU16(at + 2);
    e.Y = GetU16(at + 4);
    e.Frame = at[6];
    // Entries are checked as they are read, so a refusal at the third leaves the first two filled
    // in. X and Y are accepted as they come.
    if (!IsPlayerSlot(e.Slot)) return OutOfRange(name, "player slot", e.Slot, "1 to 8");
    if (e.Frame > LastAppearingFrame) return OutOfRange(name, "frame", e.Frame, "0 to 20");
  }
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgSetCell& m) {
  constexpr std::string_view name = "MsgSetCell";
  m.Layer = in[1];
  m.Column = in[2];
  m.Row = in[3];
  m.Value = in[4];
  // Layer, column and row count from 1, so 0 is refused for all three; Value may be any byte.
  if (m.Layer < 1 || m.Layer > LayerCount) return OutOfRange(name, "layer", m.Layer, "1 to 4");
  if (m.Column < 1 || m.Column > MaxAreaSize)
    return OutOfRange(name, "column", m.Column, "1 to 20");
  if (m.Row < 1 || m.Row > MaxAreaSize) return OutOfRange(name, "row", m.Row, "1 to 20");
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgJoinRequest& m) {
  constexpr std::string_view name = "MsgJoinRequest";
  m.PlayerNumber = in[1];
  GetString(in.data() + 2, m.Name);
  m.Team = in[35];
  m.Class = in[36];
  if (m.PlayerNumber < 1 || m.PlayerNumber > LocalPlayerCount)
    return OutOfRange(name, "player number", m.PlayerNumber, "1 to 2");
  return CheckTeamAndClass(name, m.Team, m.Class);
}
std::string Read(std::span<const uint8_t> in, MsgPlayerCreated& m) {
  constexpr std::string_view name = "MsgPlayerCreated";
  m.Slot = in[1];
  GetString(in.data() + 2, m.Name);
  m.Team = in[35];
  m.Class = in[36];
  m.X = GetU32(in.data() + 40);
  m.Y = GetU32(in.data() + 44);
  if (!IsPlayerSlot(m.Slot)) return OutOfRange(name, "player slot", m.Slot, "1 to 8");
  return CheckTeamAndClass(name, m.Team, m.Class);
}
std::string Read(std::span<const uint8_t> in, MsgBombPlaced& m) {
  m.Bomb = in[1];
  m.X = GetI32(in.data() + 4);
  m.Y = GetI32(in.data() + 8);
  m.Range = GetU32(in.data() + 12);
  if (!IsBombSlot(m.Bomb)) return OutOfRange("MsgBombPlaced", "bomb slot", m.Bomb, "1 to 80");
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgBombStage& m) {
  constexpr std::string_view name = "MsgBombStage";
  m.Bomb = GetI32(in.data() + 4);
  m.Fuse = in[8];
  if (!IsBombSlot(m.Bomb)) return OutOfRange(name, "bomb slot", m.Bomb, "1 to 80");
  // The stage runs from 1 to FuseExplode, so a zero fuse byte is refused.
  if (m.Fuse < 1 || m.Fuse > FuseExplode) return OutOfRange(name, "fuse", m.Fuse, "1 to 3");
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgBombRemoved& m) {
  m.Bomb = GetI32(in.data() + 4);
  if (!IsBombSlot(m.Bomb)) return OutOfRange("MsgBombRemoved", "bomb slot", m.Bomb, "1 to 80");
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgInput& m) {
  m.WordOne = GetU16(in.data() + 2);
  m.WordTwo = GetU16(in.data() + 4);
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgScores& m) {
  for (int t = 0; t < TeamCount; ++t) {
    const uint8_t* at = in.data() + 4 + 12 * t;
    m.Teams[t] = TeamScore{GetI32(at), GetI32(at + 4), GetI32(at + 8)};
  }
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgPlayerRemoved& m) {
  // Senders leave the high byte zero; only the low byte names the slot.
  m.Slot = in[2];
  if (!IsPlayerSlot(m.Slot)) return OutOfRange("MsgPlayerRemoved", "player slot", m.Slot, "1 to 8");
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgFlagCarriers& m) {
  for (int t = 0; t < TeamCount; ++t) {
    m.Carriers[t] = in[1 + t];
    // Zero is accepted here, which is why IsPlayerSlot, starting at 1, is not used.
    if (m.Carriers[t] > PlayerSlotCount)
      return OutOfRange("MsgFlagCarriers", "team " + std::to_string(t + 1) + "'s carrier",
                        m.Carriers[t], "0 to 8");
  }
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgSettings& m) {
  // Any nonzero byte counts as true, though Write sends only 0 or 1.
  m.FlagsEnabled = in[1] != 0;
  m.MinesEnabled = in[2] != 0;
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgChat& m) {
  GetString(in.data() + 1, m.Sender);
  GetString(in.data() + 34, m.Text);
  return {};
}
std::string Read(std::span<const uint8_t> in, MsgGameOver& m) {
  for (int t = 0; t < TeamCount; ++t) m.TeamPresent[t] = in[1 + t] != 0;
  return {};
}

template <size_t I>
DecodeResult DecodeAs(std::span<const uint8_t> bytes) {
  DecodeResult result;
  auto& m = result.Decoded.emplace<I>();
  result.Error = Read(bytes, m);
  result.Valid = result.Error.empty();
  return result;
}

using Decoder = DecodeResult (*)(std::span<const uint8_t>);
template <size_t... I>
constexpr std::array<Decoder, sizeof...(I)> MakeDecoders(std::index_sequence<I...>) {
  return {&DecodeAs<I>...};
}
// Entry i decodes type i + 1: type 3, MsgSetCell, is entry 2 and must be the variant's third
// alternative.
constexpr auto Decoders = MakeDecoders(std::make_index_sequence<MessageTypeCount>{});
// An alternative added to the variant without raising MessageTypeCount would have no decoder, so
// the build stops.
static_assert(std::variant_size_v<Message> == MessageTypeCount);

// Valid keeps its default of false, and Decoded is merely a default record.
DecodeResult Refuse(std::string error) {
  DecodeResult result;
  result.Error = std::move(error);
  return result;
}

}  // namespace


std::string_view MessageName(uint8_t type) {
  return type <= MessageTypeCount ? Names[type] : Names[0];
}

size_t MessageMinimumSize(uint8_t type) { return type <= MessageTypeCount ? Sizes[type] : 0; }

MessageBytes EncodeMessage(const Message& message) {
  // Data is zero-initialized, which the Write overloads rely on for the bytes they skip.
  MessageBytes bytes;
  bytes.Data[0] = static_cast<uint8_t>(TypeOf(message));
  bytes.Size = std::visit([&](const auto& m) { return Write(m, bytes.Data.data()); }, message);
  return bytes;
}

DecodeResult DecodeMessage(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return Refuse("empty message block");
  const uint8_t type = bytes[0];
  // This test must come before type indexes Sizes, Names or Decoders.
  if (type < 1 || type > MessageTypeCount)
    return Refuse("unknown message type " + std::to_string(type));
  // MsgPlayerMoves needs only its count here; its reader checks the entries' bytes.
  const size_t needed =
      type == static_cast<uint8_t>(MessageType::PlayerMoves) ? MovesHeader : Sizes[type];
  // A longer block passes. A MsgBombPlaced of 15 bytes is refused with "15 bytes, needs 16".
  if (bytes.size() < needed)
    return Refuse(std::string(Names[type]) + ": " + std::to_string(bytes.size()) +
                  " bytes, needs " + std::to_string(needed));
  return Decoders[type - 1](bytes);
}

}  // namespace detonia
