/*
 * Counts territory on the ground layer, turns the score table into panel texts, and ranks the
 * teams for the game over view. Host and client share UpdateScores: a client first overwrites its
 * table in ApplyScores and leaves before the sending part, while the host goes on to send the
 * table and mark the end of the round. RankTeams puts the fewest Kills first, which lets
 * GameOverVerdict decide from the first two visible rows.
 */
#include "game/scores.h"

#include <vector>

#include "game/area_map.h"
#include "game/game_state.h"
#include "game/send.h"

namespace detonia {

void UpdateScores(GameState& state, GameHooks& hooks) {
  // The walk below only adds, so without this reset each call would pile onto the last count.
  for (int team = 1; team <= TeamCount; ++team) state.Scores[team].Place = 0;
  ForEachAreaCell(state.Area, [&](int column, int row) {
    const int code = CellValue(state.Area, GroundLayer, column, row);
    if (code >= TerritoryOf(1) && code <= TerritoryOf(TeamCount)) ++state.Scores[code - TerritoryBase].Place;
  });

  ScoreLabels labels;
  for (int team = 1; team <= TeamCount; ++team) {
    const TeamScore& score = state.Scores[team];
    labels[team - 1] = {PadNumber(std::to_string(score.Kills)),
                        PadNumber(std::to_string(score.Score)),
                        PadNumber(std::to_string(score.Place))};
  }
  hooks.Display().ShowScores(labels);

  // A client never ends a round by its own count. On the host RoundOver is only a mark, which
  // DXTimer1Timer acts on after PlayerStep.
  if (!state.HostRole) return;
  SendToAll(state, hooks, ScoresMessage(state));
  for (int team = 1; team <= TeamCount; ++team)
    if (state.Scores[team].Kills >= state.Settings.KillsLimit) state.RoundOver = true;
}

std::string PadNumber(const std::string& text) {
  // Must come first: for longer texts the unsigned 3 - size would wrap to a huge length.
  if (text.size() >= 4) return "999";
  return std::string(3 - text.size(), '0') + text;
}

std::string TeamName(int team) {
  switch (team) {
    case RedTeam: return "Red team";
    case BlueTeam: return "Blue team";
    case YellowTeam: return "Yellow team";
    case GreenTeam: return "Green team";
    default: return {};
  }
}

Rgb TeamColour(int team) {
  switch (team) {
    case RedTeam: return {255, 0, 0};
    case BlueTeam: return {0, 0, 255};
    case YellowTeam: return {255, 255, 0};
    default: return {0, 255, 0};
  }
}

GameOverRanking RankTeams(const GameState& state) {
  constexpr int64_t Picked = -1;
  // Makes absent teams the first picks, and so the bottom rows, ahead of present teams with fewer
  // Kills than this.
  constexpr int64_t AbsentValue = 9999;
  std::array<int64_t, TeamCount + 1> value{};
  for (int team = 1; team <= TeamCount; ++team)
    value[team] = state.TeamPresent[team] ? state.Scores[team].Kills : AbsentValue;

  // Picked from the largest value down; the first pick ends up in the bottom row.
  GameOverRanking rows;
  for (int pick = 0; pick < TeamCount; ++pick) {
    int best = 0;
    // The strict comparison picks the lower team number first between equals. With Kills 5, 2, 5,
    // 0 and all present, the picks are 1, 3, 2, 4 and the rows read 4, 2, 3, 1 from the top.
    for (int team = 1; team <= TeamCount; ++team)
      if (value[team] != Picked && (best == 0 || value[team] > value[best])) best = team;
    value[best] = Picked;
    RankingRow& row = rows[TeamCount - 1 - pick];
    row.Team = best;
    row.Name = TeamName(best);
    row.Kills = std::to_string(state.Scores[best].Kills);
    row.Visible = state.TeamPresent[best];
  }
  return rows;
}

std::string GameOverVerdict(const GameOverRanking& rows) {
  std::vector<const RankingRow*> shown;
  for (const RankingRow& row : rows)
    if (row.Visible) shown.push_back(&row);
  if (shown.empty() || (shown.size() > 1 && shown[0]->Kills == shown[1]->Kills)) return "Draw";
  return shown[0]->Name + " wins";
}

void ApplyScores(GameState& state, GameHooks& hooks, const MsgScores& message) {
  // Index 0 belongs to no team, so the copy starts at 1. UpdateScores then recounts Place from
  // this machine's own area.
  std::copy(message.Teams.begin(), message.Teams.end(), state.Scores.begin() + 1);
  UpdateScores(state, hooks);
}

}  // namespace detonia
