// Fixed sizes, cell codes and bit values shared by every part of the game.
#pragma once

#include <cstdint>

namespace detonia {

// Tables are numbered from 1; entry 0 of every 1-based table is unused.
inline constexpr int TeamCount = 4;
inline constexpr int PlayerSlotCount = 8;
inline constexpr int BombSlotCount = 80;
inline constexpr int LocalPlayerCount = 2;
inline constexpr int MachineCount = 9;  // session positions 0..8
inline constexpr int MaxAreaSize = 20;  // columns and rows of a map
inline constexpr int LayerCount = 4;
inline constexpr int CellPixels = 40;
inline constexpr int AbsentTeam = 255;  // BaseX of a team that is not in the area

inline constexpr int NameCapacity = 32;
inline constexpr int AreaNameCapacity = 64;
inline constexpr int ChatCapacity = 128;

enum Layer : uint8_t { GroundLayer = 1, BlockLayer = 2, SpareLayer = 3, BonusLayer = 4 };

enum Team : uint8_t { NoTeam = 0, RedTeam = 1, BlueTeam = 2, YellowTeam = 3, GreenTeam = 4 };

enum PlayerClass : uint8_t { ClassBomber = 1, ClassEngineer = 2 };

// InputWord bits.
inline constexpr uint16_t InputUp = 0x0002;
inline constexpr uint16_t InputDown = 0x0004;
inline constexpr uint16_t InputRight = 0x0008;
inline constexpr uint16_t InputLeft = 0x0010;
inline constexpr uint16_t InputActionOne = 0x0020;
inline constexpr uint16_t InputActionTwo = 0x0040;
inline constexpr uint16_t InputLeave = 0x0100;
inline constexpr uint16_t InputKeyBits =
    InputUp | InputDown | InputRight | InputLeft | InputActionOne | InputActionTwo;
inline constexpr uint16_t InputAllBits = InputKeyBits | InputLeave;

// Player frames: 0..12 alive, 13 dead, 14..20 appearing.
inline constexpr uint8_t LastAliveFrame = 12;
inline constexpr uint8_t DeadFrame = 13;
inline constexpr uint8_t FirstAppearingFrame = 14;
inline constexpr uint8_t LastAppearingFrame = 20;

// Start values of a new player.
inline constexpr uint8_t StartFuse = 20;
inline constexpr uint8_t StartRange = 1;
inline constexpr uint8_t StartBombs = 1;
inline constexpr uint8_t StartSpeed = 5;
inline constexpr uint8_t MaxSpeed = 10;

// Settings fixed at start-up.
inline constexpr uint8_t StartPlaceCost = 1;
inline constexpr uint8_t StartActionDelay = 7;
inline constexpr uint8_t StartBuildCost = 5;
inline constexpr uint8_t StartScoreBonus = 7;
inline constexpr int32_t StartBonusInterval = 300;

// Bomb fuse stages.
inline constexpr int32_t FuseExplode = 3;
inline constexpr int32_t ClientBombFuse = 10;
inline constexpr int32_t TriggeredFuse = 4;

// BlockLayer codes.
inline constexpr uint8_t BlockFree = 0;
inline constexpr uint8_t BlockBombOnFloor = 1;
inline constexpr uint8_t BlockFinishedBuilding = 105;
inline constexpr uint8_t BlockDamagedBuilding = 106;
inline constexpr uint8_t BlockBombOnMine = 107;
inline constexpr uint8_t BlockMine = 200;
inline constexpr uint8_t BlockBuildingStage1 = 201;
inline constexpr uint8_t BlockBuildingStage2 = 202;
inline constexpr uint8_t BlockBuildingStage3 = 203;
inline constexpr uint8_t BlockBuildingRuin = 5;  // what a damaged building leaves

// GroundLayer: the territory of team t is code t + TerritoryBase.
inline constexpr uint8_t TerritoryBase = 9;

// BonusLayer codes.
enum Bonus : uint8_t { NoBonus = 0, BonusBomb = 1, BonusRange = 2, BonusSpeed = 3, BonusScore = 4 };

// Ticks.
inline constexpr int32_t BombStepTicks = 5;
inline constexpr int32_t GrowthStepTicks = 50;

constexpr bool IsPassableBlock(uint8_t code) { return code == 0 || code >= 200; }
constexpr uint8_t TerritoryOf(int team) { return static_cast<uint8_t>(team + TerritoryBase); }
constexpr bool IsAliveFrame(uint8_t frame) { return frame <= LastAliveFrame; }

}  // namespace detonia
