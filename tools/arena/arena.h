// Headless rounds between computer players, for weighing the brain's levels against each other.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/bot_brain.h"
#include "game/constants.h"
#include "game/round.h"

namespace detonia {

struct ArenaEntry {
  int Class = ClassBomber;
  BotLevel Level = BotLevel::Normal;
};

struct ArenaConfig {
  std::string MapPath;
  int Rounds = 1;
  uint64_t Seed = 1;
  int Preset = 0;                      // index into ServerPresetNames
  std::optional<int32_t> KillsLimit;   // replaces the preset's
  int64_t RoundTicks = 10000;          // a round still running then is a draw
  std::array<std::vector<ArenaEntry>, TeamCount + 1> Lineups;  // per team 1..4
};

struct ArenaTeamResult {
  bool Playing = false;
  int Won = 0;
  int Kills = 0;      // deaths it caused among the other teams
  int Deaths = 0;     // its own players' deaths
  int SelfKills = 0;  // its own deaths by its own team's bombs
  int Flags = 0;      // flags it brought home
  double ThinkNanos = 0;
  int64_t Thoughts = 0;
};

struct ArenaResult {
  std::array<ArenaTeamResult, TeamCount + 1> Teams;
  int Draws = 0;
  std::string Error;  // the map could not be played
};

// "bomber:hard,engineer:easy": the entries, or nothing when a part is not understood.
std::optional<std::vector<ArenaEntry>> ParseLineup(std::string_view text);
// The preset index of a game type name, or -1.
int PresetIndex(std::string_view name);

// Plays the rounds; `progress` (may be null) gets one line per round.
ArenaResult RunArena(const ArenaConfig& config, void (*progress)(const std::string& line));

// One line per playing team: "team Red won=W kills=K deaths=D selfkills=S flags=F think_us=T".
std::string FormatArenaResult(const ArenaResult& result);

}  // namespace detonia
