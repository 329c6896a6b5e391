/*
 * Turns a written list of computer players into BotEntry records and names levels and teams.
 * ParseBotLineup cuts the text at commas and hands each piece to ParseBotEntry, which cuts it at
 * colons and needs all three word parsers to succeed. Levels and teams are matched against the
 * same names the output functions return, so both directions agree.
 */
#include "game/bot_lineup.h"

#include <algorithm>
#include <cctype>

#include "game/constants.h"

namespace detonia {

namespace {

bool SameWord(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts matter since tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

constexpr std::string_view LineupForm = "TEAM:CLASS:LEVEL (red|blue|yellow|green, bomber|engineer, easy|normal|hard)";

}  // namespace

// Tries just the three listed levels, so "random" is refused although BotLevelName can return it.
std::optional<BotLevel> ParseBotLevel(std::string_view word) {
  for (const BotLevel level : {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard})
    if (SameWord(word, BotLevelName(level))) return level;
  return std::nullopt;
}

std::optional<int> ParseBotClass(std::string_view word) {
  if (SameWord(word, "bomber")) return ClassBomber;
  if (SameWord(word, "engineer")) return ClassEngineer;
  return std::nullopt;
}

std::optional<int> ParseBotTeam(std::string_view word) {
  for (int team = 1; team <= TeamCount; ++team)
    if (SameWord(word, TeamShortName(team))) return team;
  return std::nullopt;
}

std::optional<BotEntry> ParseBotEntry(std::string_view entry) {
  const size_t first = entry.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = entry.find(':', first + 1);
  // Exactly two colons are accepted. In "red:bomber:hard" they sit at 3 and 10, so the class is
  // the 6 characters from 4. Spaces are not trimmed and make a word fail.
  if (second == std::string_view::npos || entry.find(':', second + 1) != std::string_view::npos) return std::nullopt;
  const auto team = ParseBotTeam(entry.substr(0, first));
  const auto playerClass = ParseBotClass(entry.substr(first + 1, second - first - 1));
  const auto level = ParseBotLevel(entry.substr(second + 1));
  if (!team || !playerClass || !level) return std::nullopt;
  return BotEntry{*team, *playerClass, *level};
}

std::optional<std::vector<BotEntry>> ParseBotLineup(std::string_view lineup, size_t maxEntries, std::string& error) {
  std::vector<BotEntry> entries;
  size_t start = 0;
  while (true) {
    const size_t comma = lineup.find(',', start);
    const std::string_view text = lineup.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // An empty lineup or a trailing comma gives an empty piece, which fails here.
    const auto entry = ParseBotEntry(text);
    if (!entry) {
      error = "the computer player \"" + std::string(text) + "\" is not written " + std::string(LineupForm);
      return std::nullopt;
    }
    entries.push_back(*entry);
    // Must leave before start moves on: npos + 1 wraps to 0 and would read the lineup again from
    // its beginning.
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (entries.size() > maxEntries) {
    error = "at most " + std::to_string(maxEntries) + " computer players, not " + std::to_string(entries.size());
    return std::nullopt;
  }
  return entries;
}

const char* BotLevelName(BotLevel level) {
  switch (level) {
    case BotLevel::Easy: return "easy";
    case BotLevel::Normal: return "normal";
    case BotLevel::Hard: return "hard";
    default: return "random";
  }
}

const char* TeamShortName(int team) {
  switch (team) {
    case RedTeam: return "Red";
    case BlueTeam: return "Blue";
    case YellowTeam: return "Yellow";
    case GreenTeam: return "Green";
    default: return "";
  }
}

}  // namespace detonia
