/*
 * Plays line-ups of bots against each other and tallies wins, draws, kills, deaths, flags and
 * thinking time. RunArena keeps one GameState for all rounds; in each round it reseeds and creates
 * the bots, then on each tick collects their input words, copies the state into Before, runs
 * DXTimer1Timer and lets JudgeTick compare the copy with the new state. The copy must therefore be
 * taken just before the tick. A finished round is reported through ArenaDisplay, whose flag ends
 * the tick loop. The remaining functions turn text into settings and the tallies into lines of
 * text.
 */
#include "tools/arena/arena.h"

#include <chrono>
#include <cstdio>
#include <sstream>

#include "game/area_map.h"
#include "game/bot_brain.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/scores.h"
#include "game/server_options.h"
#include "game/tick.h"

namespace detonia {

namespace {

// The arena's host has no window and no session; it only hears how a round ended.
class ArenaDisplay : public GameDisplay {
 public:
  bool RoundEnded = false;
  // Belongs to the current round only while RoundEnded is true; until then it still holds the
  // previous round's ranking.
  GameOverRanking Ranking{};
  std::string Error;
  void ShowGameOver(const GameOverRanking& ranking) override {
    RoundEnded = true;
    Ranking = ranking;
  }
  void ShowError(const std::string& text) override { Error = text; }
};

struct Bot {
  int Team = 0;
  ArenaEntry Entry;
  // 0 means the bot has no player; RunArena then skips it.
  int Slot = 0;
  BotMind Mind;
  Random Rng;
};

// What the tick is judged against: the bombs, players, flags and kills before it.
struct Before {
  // Slots and teams count from 1, hence the extra element in these arrays.
  std::array<BombSlot, BombSlotCount + 1> Bombs;
  std::array<PlayerSlot, PlayerSlotCount + 1> Players;
  std::array<uint8_t, TeamCount + 1> FlagCarrier;
  std::array<int32_t, TeamCount + 1> Kills;
  AreaMap Area;
};

// Tells whether a bomb's blast reaches a cell, walking each arm outwards from the bomb. Pixels
// become cells counted from 1, so an X of 2 * CellPixels is column 3.
bool Covers(const AreaMap& area, const BombSlot& bomb, const Cell& cell) {
  const int c = bomb.X / CellPixels + 1, r = bomb.Y / CellPixels + 1;
  if (cell.Column == c && cell.Row == r) return true;
  constexpr int Arms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& arm : Arms)
    for (int j = 1; j <= bomb.Range; ++j) {
      const int cc = c + arm[0] * j, rr = r + arm[1] * j;
      if (!IsInsideArea(area, cc, rr)) break;
      // Tested before the block, so the cell that stops an arm is itself hit. With Range 3 and a
      // wall two cells away, distances 1 and 2 are covered and 3 is not.
      if (cc == cell.Column && rr == cell.Row) return true;
      const uint8_t code = CellValue(area, BlockLayer, cc, rr);
      if (!IsPassableBlock(code) && code != BlockBombOnFloor) break;
      if (code == BlockBombOnFloor) break;  // a lying bomb ends the arm
    }
  return false;
}

// Deaths, their causes and flags brought home during one tick.
void JudgeTick(const GameState& state, const Before& before, const ArenaDisplay& display, ArenaResult& result) {
  for (int s = 1; s <= PlayerSlotCount; ++s) {
    const PlayerSlot& was = before.Players[s];
    if (!was.InUse || !IsAliveFrame(was.Frame) || state.Players[s].Frame < DeadFrame) continue;
    // Killed in this tick's bomb step (a held action one may have brought it back at once).
    ++result.Teams[was.Team].Deaths;
    // Half a cell is added to pick the nearest cell: a player 0.6 of a cell past column 1 counts
    // as standing in column 2.
    const Cell cell{(was.X + CellPixels / 2) / CellPixels + 1, (was.Y + CellPixels / 2) / CellPixels + 1};
    for (int b = 1; b <= BombSlotCount; ++b) {
      const BombSlot& old = before.Bombs[b];
      // Picks the bombs that went off in this very tick: still burning in the copy, at FuseExplode
      // now.
      if (!old.InUse || old.Fuse <= FuseExplode || state.Bombs[b].Fuse != FuseExplode) continue;
      if (!Covers(before.Area, old, cell)) continue;
      // An owner outside the player slots gives team 0, which earns nobody a kill. A team mate's
      // bomb counts as a self-kill, just like the player's own.
      const int ownerTeam = old.Owner >= 1 && old.Owner <= PlayerSlotCount ? before.Players[old.Owner].Team : 0;
      if (ownerTeam == was.Team) ++result.Teams[was.Team].SelfKills;
      else if (IsTeamNumber(ownerTeam)) ++result.Teams[ownerTeam].Kills;
      // One death is credited to one bomb at most, the lowest slot whose blast reached the player.
      break;
    }
  }
  for (int t = 1; t <= TeamCount; ++t) {
    const int carrier = before.FlagCarrier[t];
    // A flag no longer carried may have been lost or brought home. The score tells which: a rise
    // of 10 or more in one tick, say from 3 to 13, counts as brought home. Once the round has
    // ended the kills come from the final ranking instead of the state.
    if (carrier == 0 || state.FlagCarrier[t] != 0) continue;
    int32_t kills = state.Scores[t].Kills;
    if (display.RoundEnded)
      for (const RankingRow& row : display.Ranking)
        if (row.Team == t) kills = std::stoi(row.Kills);
    const int carrierTeam = before.Players[carrier].Team;
    if (kills - before.Kills[t] >= 10 && IsTeamNumber(carrierTeam)) ++result.Teams[carrierTeam].Flags;
  }
}

// Returns 0 for a draw. Only the first two rows are compared, so the ranking must be sorted best
// first: 12, 12, 5 is a draw, 12, 9, 5 goes to the first row's team.
int RoundWinner(const GameOverRanking& ranking) {
  if (!ranking[0].Visible) return 0;
  if (ranking[1].Visible && std::stoi(ranking[1].Kills) == std::stoi(ranking[0].Kills)) return 0;
  return ranking[0].Team;
}

// Each turn takes the next bot of every team, and a turn that finds none ends the loop. With two
// bots in team 1 and one in team 2, round 0 creates them for teams 1, 2, 1 and round 1 for teams
// 2, 1, 1.
void CreateBots(GameState& state, GameHooks& hooks, std::vector<Bot>& bots, int round) {
  // Slots taken in turns across the teams; the team that goes first changes every round.
  std::vector<int> counters(TeamCount + 1, 0);
  for (Bot& bot : bots) bot.Slot = 0;
  bool any = true;
  for (int turn = 0; any; ++turn) {
    any = false;
    for (int k = 0; k < TeamCount; ++k) {
      const int team = (k + round) % TeamCount + 1;
      int seen = 0;
      for (Bot& bot : bots) {
        if (bot.Team != team || seen++ != turn) continue;
        any = true;
        const std::string name = TeamName(team).substr(0, TeamName(team).find(' ')) + " bot " + std::to_string(turn + 1);
        bot.Slot = CreatePlayer(state, hooks, name, team, bot.Entry.Class);
        bot.Mind = BotMind{};
      }
    }
  }
}

}  // namespace

// Reads text such as "bomber:hard,engineer:easy". Matching is exact, with no trimming or case
// folding, and one bad entry rejects the whole line-up.
std::optional<std::vector<ArenaEntry>> ParseLineup(std::string_view text) {
  std::vector<ArenaEntry> entries;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    // A trailing comma leaves nothing to read and is accepted; an empty entry between two commas
    // has no colon and is refused.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const size_t colon = part.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view cls = part.substr(0, colon), level = part.substr(colon + 1);
    ArenaEntry entry;
    if (cls == "bomber") entry.Class = ClassBomber;
    else if (cls == "engineer") entry.Class = ClassEngineer;
    else return std::nullopt;
    if (level == "random") entry.Level = BotLevel::Random;
    else if (level == "easy") entry.Level = BotLevel::Easy;
    else if (level == "normal") entry.Level = BotLevel::Normal;
    else if (level == "hard") entry.Level = BotLevel::Hard;
    else return std::nullopt;
    entries.push_back(entry);
  }
  if (entries.empty() || entries.size() > PlayerSlotCount) return std::nullopt;
  return entries;
}

int PresetIndex(std::string_view name) {
  for (int i = 0; i < ServerPresetCount; ++i)
    if (name == ServerPresetNames[i]) return i;
  return -1;
}

// On failure the result carries Error together with whatever was tallied so far, so check Error
// before using the numbers.
ArenaResult RunArena(const ArenaConfig& config, void (*progress)(const std::string& line)) {
  ArenaResult result;
  GameState state;
  ArenaDisplay display;
  OfflineHooks hooks(display);
  FormShow(state, hooks, config.Seed);
  state.PlaySounds = false;
  ServerOptions options;
  std::string killsText;
  ApplyServerPreset(config.Preset, options, killsText);
  // Comes after the preset, which fills the options, and before they are applied, so that the
  // configured limit wins.
  if (config.KillsLimit) options.KillsLimit = *config.KillsLimit;
  ApplyServerOptions(state, hooks, options);
  if (!LoadMapCommand(state, hooks, config.MapPath)) {
    result.Error = display.Error;
    return result;
  }
  std::vector<Bot> bots;
  for (int team = 1; team <= TeamCount; ++team) {
    if (config.Lineups[team].empty()) continue;
    if (!TeamInArea(state.Area, team)) {
      result.Error = TeamName(team) + " has no base in " + config.MapPath;
      return result;
    }
    result.Teams[team].Playing = true;
    for (const ArenaEntry& entry : config.Lineups[team]) bots.push_back({team, entry, 0, {}, Random{}});
  }
  size_t players = bots.size();
  // ParseLineup limits a single team; this limits all teams together.
  if (players > PlayerSlotCount) {
    result.Error = "more than eight players";
    return result;
  }
  Before before;
  for (int round = 0; round < config.Rounds; ++round) {
    // Gives each bot its own repeatable seed per round: with Seed 1, the bot at index 3 in round 2
    // gets 7919 + 262 + 3 = 8184.
    for (size_t i = 0; i < bots.size(); ++i) bots[i].Rng.Seed(config.Seed * 7919 + uint64_t(round) * 131 + i);
    CreateBots(state, hooks, bots, round);
    display.RoundEnded = false;
    int64_t tick = 0;
    for (; tick < config.RoundTicks && !display.RoundEnded; ++tick) {
      for (Bot& bot : bots) {
        if (bot.Slot == 0 || !state.Players[bot.Slot].InUse) continue;
        const auto start = std::chrono::steady_clock::now();
        // Only this call is timed. All bots think before the tick runs, so none sees the outcome
        // of another's move early.
        const uint16_t word = ThinkBot(state, bot.Slot, bot.Entry.Level, bot.Mind, bot.Rng);
        const auto spent = std::chrono::steady_clock::now() - start;
        state.Players[bot.Slot].InputWord = word;
        ArenaTeamResult& team = result.Teams[bot.Team];
        team.ThinkNanos += double(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
        ++team.Thoughts;
      }
      before.Bombs = state.Bombs;
      before.Players = state.Players;
      before.FlagCarrier = state.FlagCarrier;
      for (int t = 1; t <= TeamCount; ++t) before.Kills[t] = state.Scores[t].Kills;
      before.Area = state.Area;
      if (!DXTimer1Timer(state, hooks, {})) {
        result.Error = display.Error;
        return result;
      }
      JudgeTick(state, before, display, result);
    }
    std::string line = "round " + std::to_string(round + 1) + "/" + std::to_string(config.Rounds) + ": ";
    if (display.RoundEnded) {
      const int winner = RoundWinner(display.Ranking);
      if (winner != 0) ++result.Teams[winner].Won;
      else ++result.Draws;
      line += winner != 0 ? TeamName(winner) + " won" : std::string("draw");
    } else {
      // Running out of ticks is a draw whatever the score. The game has not ended the round
      // itself, so the area is restarted here for the next one.
      ++result.Draws;
      line += "draw (time)";
      if (!RestartArea(state, hooks)) {
        result.Error = display.Error;
        return result;
      }
    }
    line += " after " + std::to_string(tick) + " ticks";
    if (progress) progress(line);
  }
  return result;
}

// Writes one line per playing team. The thinking time is a mean in microseconds: 3000000 ns over
// 2000 thoughts prints 1.50, and a team without thoughts prints 0.00 instead of dividing by zero.
std::string FormatArenaResult(const ArenaResult& result) {
  std::ostringstream out;
  for (int t = 1; t <= TeamCount; ++t) {
    const ArenaTeamResult& team = result.Teams[t];
    if (!team.Playing) continue;
    char think[32];
    std::snprintf(think, sizeof think, "%.2f", team.Thoughts ? team.ThinkNanos / 1000.0 / double(team.Thoughts) : 0.0);
    const std::string name = TeamName(t);
    out << "team " << name.substr(0, name.find(' ')) << " won=" << team.Won << " kills=" << team.Kills
        << " deaths=" << team.Deaths << " selfkills=" << team.SelfKills << " flags=" << team.Flags
        << " think_us=" << think << '\n';
  }
  return out.str();
}

}  // namespace detonia
