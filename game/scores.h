// Team scores, the score panel texts, the kills limit that ends a round and the game over
// ranking.
#pragma once

#include <cstdint>
#include <string>

#include "game/game_hooks.h"

namespace detonia {

struct GameState;
struct MsgScores;

// Recounts Place, refreshes the panel; on the host also sends MsgScores and sets RoundOver
// when a team's Kills has reached the limit.
void UpdateScores(GameState& state, GameHooks& hooks);
// On a client: the host's score table, then the panel refreshed.
void ApplyScores(GameState& state, GameHooks& hooks, const MsgScores& message);

// The three-character panel form: "000", "007", "042", "999" for 1000 and more.
std::string PadNumber(const std::string& text);
// "Red team" .. "Green team"; empty for any other number.
std::string TeamName(int team);

struct Rgb {
  uint8_t Red = 0, Green = 0, Blue = 0;
};
Rgb TeamColour(int team);

// The "Game over" rows for the scores and TeamPresent as they stand: present teams from the
// fewest Kills up (the higher team number first between equals), absent teams last and hidden.
GameOverRanking RankTeams(const GameState& state);
// What a ranking means in words: "Green team wins" for the team with the fewest kills, or
// "Draw" when the fewest are shared (or no team played).
std::string GameOverVerdict(const GameOverRanking& rows);

}  // namespace detonia
