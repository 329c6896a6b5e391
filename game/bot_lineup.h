// Computer players as people write them on a command line: "red:bomber:hard", one entry a
// player, entries separated by commas. Words are read without regard to case.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/bot_brain.h"

namespace detonia {

struct BotEntry {
  int Team = 0;   // 1..4
  int Class = 0;  // 1 Bomber, 2 Engineer
  BotLevel Level = BotLevel::Normal;
};

// "easy", "normal", "hard".
std::optional<BotLevel> ParseBotLevel(std::string_view word);
// "bomber" 1, "engineer" 2.
std::optional<int> ParseBotClass(std::string_view word);
// "red" 1, "blue" 2, "yellow" 3, "green" 4.
std::optional<int> ParseBotTeam(std::string_view word);
// "TEAM:CLASS:LEVEL".
std::optional<BotEntry> ParseBotEntry(std::string_view entry);
// One to maxEntries entries; nothing, with an error that names the entry at fault, otherwise.
std::optional<std::vector<BotEntry>> ParseBotLineup(std::string_view lineup, size_t maxEntries, std::string& error);

// "easy", "normal", "hard" (what ParseBotLevel reads); "random" for the level below easy.
const char* BotLevelName(BotLevel level);
// "Red", "Blue", "Yellow", "Green"; "" for anything else.
const char* TeamShortName(int team);

}  // namespace detonia
