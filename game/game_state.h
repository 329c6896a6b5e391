// The one game-wide state that every routine sees. Tables numbered from 1 keep entry 0 unused.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "game/bot_mind.h"
#include "game/constants.h"
#include "game/random.h"
#include "game/records.h"

namespace detonia {

// The host's record of which slots a machine in the session drives, keyed by its session id
// so that it stays right when other machines leave.
struct MachineSlots {
  int32_t SessionId = 0;  // 0: the entry is free
  uint8_t SlotOne = 0;
  uint8_t SlotTwo = 0;
};

// A player that this machine's computer plays. On the host it drives a slot of its own; on a
// client it stands in for the machine's player one or two and plays through MsgInput.
struct ComputerPlayer {
  bool InUse = false;
  ShortString<NameCapacity> Name;  // Latin-1, as in the player table
  uint8_t Team = 0;
  uint8_t Class = 0;
  BotLevel Level = BotLevel::Normal;
  uint8_t Slot = 0;         // the slot it plays; 0 while it has none
  uint8_t LocalPlayer = 0;  // on a client: the local player 1 or 2 it is; 0 on the host
  bool Requested = false;   // a client asked for its player and waits for the host's answer
  bool TeamWarned = false;  // a client said once that its team is not in the area
  uint16_t Word = 0;        // on a client: the word it gives this tick in place of the keys
  Random Rng{0};            // its own draws, so the game's draws stay in their order
  BotMind Mind;
  // On a client, where the host tells nobody a player's bombs, range and speed: its own
  // player's, as it saw them change, and which lying bombs are its own.
  PlayerSlot Seen;
  std::bitset<BombSlotCount + 1> OwnBombs;
};

struct SentPosition {
  uint16_t X = 0;
  uint16_t Y = 0;
  uint8_t Frame = 0;
};

struct GameState {
  AreaMap Area;
  bool MapFileLoaded = false;
  std::string MapFileName;  // the file last chosen with "Load map"; GameOver reads it again

  std::array<TeamScore, TeamCount + 1> Scores{};
  std::array<PlayerSlot, PlayerSlotCount + 1> Players{};
  std::array<BombSlot, BombSlotCount + 1> Bombs{};
  std::array<uint8_t, TeamCount + 1> FlagCarrier{};
  std::array<bool, TeamCount + 1> TeamPresent{};
  GameSettings Settings;

  int32_t BombTicks = 0;
  int32_t GrowthTicks = 0;
  int32_t BonusTicks = 0;
  uint8_t FlagPhase = 0;
  bool RoundOver = false;
  uint32_t RoundsBegun = 0;  // counts RestartArea, for those that follow the rounds (a recording)
  bool GroundDirty = false;  // the whole ground picture: an area loaded, the settings changed
  // Cells whose ground picture changed since the last frame, row by row from column 1, row 1.
  std::bitset<MaxAreaSize * MaxAreaSize> GroundDirtyCells;

  bool HostRole = false;
  bool ClientRole = false;
  int32_t HostId = 0;
  // On a client: the host's tables of a join have all come (their last message, the flag
  // carriers, arrived); the area may come datagrams before the players on a slow link.
  bool HostTablesComplete = false;
  int32_t ChatRecipient = 0;
  std::string StatusNotice;  // what the status line says in place of the area's name, if anything

  // Local players one and two.
  std::array<uint8_t, LocalPlayerCount + 1> LocalSlot{};
  std::array<bool, LocalPlayerCount + 1> LeaveRequest{};
  std::array<bool, LocalPlayerCount + 1> CreateEnabled{};
  std::array<uint16_t, LocalPlayerCount + 1> SentInput{};
  // A local player's name, team and class, kept for a while (Set until it is used).
  struct LocalPlayerNote {
    bool Set = false;
    ShortString<NameCapacity> Name;
    uint8_t Team = 0;
    uint8_t Class = 0;
  };
  // On a client: the player each local player asked the host for, until the host creates it.
  std::array<LocalPlayerNote, LocalPlayerCount + 1> Requests{};
  // The local players a game over ended, to be created again for the next round (play_on.h).
  std::array<LocalPlayerNote, LocalPlayerCount + 1> Returning{};

  // On the host: the slots of each machine's players one and two.
  std::array<MachineSlots, MachineCount> SlotMap{};
  std::array<SentPosition, PlayerSlotCount + 1> SentPositions{};

  bool ShowProfessions = false;
  bool ShowNames = false;
  bool TeamMarks = false;  // each team's shape on its players, claimed floor and flags
  bool PlaySounds = false;
  // "Play on in the next round"; the window copies it in, other programs leave it off.
  bool PlayOn = false;

  uint64_t Seed = 0;  // what the generator was seeded with at start-up
  Random Rng;

  // Entries 1..8; entry 0 unused.
  std::array<ComputerPlayer, PlayerSlotCount + 1> Bots{};
};

}  // namespace detonia
