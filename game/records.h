// Plain records that are also external formats (map files, message bodies).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "game/constants.h"

namespace detonia {

// The key words local players 1 and 2 hold this tick (directions and actions, no Leave bit);
// entry 0 unused. A machine samples them once a tick and hands them to it.
using LocalKeys = std::array<uint16_t, LocalPlayerCount + 1>;

// A length-prefixed text of fixed capacity: one length byte, then the characters.
// A length byte above the capacity (possible in files and messages) reads as the capacity.
template <int Capacity>
struct ShortString {
  uint8_t Length = 0;
  char Chars[Capacity] = {};

  std::string_view View() const {
    return std::string_view(Chars, std::min<size_t>(Length, Capacity));
  }
  std::string Text() const { return std::string(View()); }
  // Cuts a longer text to its first Capacity characters; unused characters are zero.
  void Assign(std::string_view text) {
    const size_t n = std::min<size_t>(text.size(), Capacity);
    std::memset(Chars, 0, sizeof Chars);
    std::memcpy(Chars, text.data(), n);
    Length = static_cast<uint8_t>(n);
  }
};

// The loaded area: exactly the bytes of a map file and of the body of MsgArea.
// Layers are stored column by column: Cells[layer - 1][column - 1][row - 1].
struct AreaMap {
  ShortString<AreaNameCapacity> Name;
  uint8_t Width = 0;
  uint8_t Height = 0;
  uint8_t BaseX[TeamCount] = {};
  uint8_t BaseY[TeamCount] = {};
  uint8_t Cells[LayerCount][MaxAreaSize][MaxAreaSize] = {};
};
inline constexpr size_t AreaMapSize = 1675;
static_assert(sizeof(AreaMap) == AreaMapSize, "AreaMap must have the map file layout");
static_assert(offsetof(AreaMap, Width) == 65 && offsetof(AreaMap, BaseX) == 67 &&
              offsetof(AreaMap, BaseY) == 71 && offsetof(AreaMap, Cells) == 75);

struct TeamScore {
  int32_t Kills = 0;
  int32_t Score = 0;
  int32_t Place = 0;
};

struct PlayerSlot {
  bool InUse = false;
  ShortString<NameCapacity> Name;
  uint8_t Team = 0;
  uint16_t X = 0;
  uint16_t Y = 0;
  uint8_t Frame = 0;
  uint8_t Class = 0;
  uint16_t InputWord = 0;
  uint8_t Fuse = 0;
  uint8_t Range = 0;
  uint8_t BombsLeft = 0;
  uint8_t Speed = 0;
  int32_t Cooldown = 0;
};

struct BombSlot {
  bool InUse = false;
  uint8_t Owner = 0;
  uint8_t Range = 0;
  int32_t Fuse = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Phase = 0;
};

struct GameSettings {
  // Server options.
  bool FlagsEnabled = false;
  bool ScoreEnabled = false;
  bool RandomBonuses = false;
  bool ResetBonusesOnDeath = false;
  bool MinesEnabled = false;
  int32_t KillsLimit = 0;
  // Fixed at start-up.
  uint8_t PlaceCost = 0;
  uint8_t ActionDelay = 0;
  uint8_t BuildCost = 0;
  uint8_t ScoreBonus = 0;
  int32_t BonusInterval = 0;
};

}  // namespace detonia
