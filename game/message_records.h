// The fifteen messages between machines as typed records. The simulation hands these to its
// hooks; turning them into bytes and back is the network layer's part.
#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "game/records.h"

namespace detonia {

enum class MessageType : uint8_t {
  Area = 1,
  PlayerMoves = 2,
  SetCell = 3,
  JoinRequest = 4,
  PlayerCreated = 5,
  BombPlaced = 6,
  BombStage = 7,
  BombRemoved = 8,
  Input = 9,
  Scores = 10,
  PlayerRemoved = 11,
  FlagCarriers = 12,
  Settings = 13,
  Chat = 14,
  GameOver = 15,
};
inline constexpr int MessageTypeCount = 15;

struct MsgArea {
  AreaMap Area;
};

struct PlayerMoveEntry {
  uint8_t Slot = 0;  // 1..8
  uint16_t X = 0;
  uint16_t Y = 0;
  uint8_t Frame = 0;
};
struct MsgPlayerMoves {
  uint8_t Count = 0;  // 1..8
  std::array<PlayerMoveEntry, PlayerSlotCount> Entries{};
};

struct MsgSetCell {
  uint8_t Layer = 0;   // 1..4
  uint8_t Column = 0;  // 1..20
  uint8_t Row = 0;     // 1..20
  uint8_t Value = 0;
};

struct MsgJoinRequest {
  uint8_t PlayerNumber = 0;  // 1..2
  ShortString<NameCapacity> Name;
  uint8_t Team = 0;   // 1..4
  uint8_t Class = 0;  // 1..2
};

struct MsgPlayerCreated {
  uint8_t Slot = 0;  // 1..8
  ShortString<NameCapacity> Name;
  uint8_t Team = 0;   // 1..4
  uint8_t Class = 0;  // 1..2
  uint32_t X = 0;
  uint32_t Y = 0;
};

struct MsgBombPlaced {
  uint8_t Bomb = 0;  // 1..80
  int32_t X = 0;
  int32_t Y = 0;
  uint32_t Range = 0;
};

struct MsgBombStage {
  int32_t Bomb = 0;  // 1..80
  uint8_t Fuse = 0;  // 3, 2 or 1
};

struct MsgBombRemoved {
  int32_t Bomb = 0;  // 1..80
};

struct MsgInput {
  uint16_t WordOne = 0;
  uint16_t WordTwo = 0;
};

struct MsgScores {
  std::array<TeamScore, TeamCount> Teams{};  // teams 1..4 in order
};

struct MsgPlayerRemoved {
  uint16_t Slot = 0;  // 1..8 in the low byte
};

struct MsgFlagCarriers {
  std::array<uint8_t, TeamCount> Carriers{};  // teams 1..4; 0 = at its base, else slot 1..8
};

struct MsgSettings {
  bool FlagsEnabled = false;
  bool MinesEnabled = false;
};

struct MsgChat {
  ShortString<NameCapacity> Sender;
  ShortString<ChatCapacity> Text;
};

struct MsgGameOver {
  std::array<bool, TeamCount> TeamPresent{};  // teams 1..4
};

// Alternative index + 1 is the type byte.
using Message = std::variant<MsgArea, MsgPlayerMoves, MsgSetCell, MsgJoinRequest, MsgPlayerCreated,
                             MsgBombPlaced, MsgBombStage, MsgBombRemoved, MsgInput, MsgScores,
                             MsgPlayerRemoved, MsgFlagCarriers, MsgSettings, MsgChat, MsgGameOver>;

inline MessageType TypeOf(const Message& message) { return static_cast<MessageType>(message.index() + 1); }

}  // namespace detonia
