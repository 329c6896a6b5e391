/*
 * Moves the game between rounds and between the roles of host and client. Loading a map and a
 * host's game over both go through RestartArea, which empties the round with ResetRound, reads the
 * remembered file, sends the area and calls AreaArrived; a client gets there from ApplyHostArea
 * instead. The host creates a local player at once, while a client sends a request that
 * ClaimLocalPlayerSlot later matches to a slot.
 */
#include "game/round.h"

#include <algorithm>

#include "game/area_map.h"
#include "game/bombs.h"
#include "game/computer_players.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/message_records.h"
#include "game/play_on.h"
#include "game/players.h"
#include "game/scores.h"
#include "game/send.h"
#include "game/status_line.h"

namespace detonia {

void FormShow(GameState& state, GameHooks& hooks, std::optional<uint64_t> seed) {
  // The seed is kept beside the generator it starts, so the same sequence can be started again
  // from it.
  state.Seed = seed ? *seed : SeedFromClock();
  state.Rng.Seed(state.Seed);
  state.HostRole = true;
  state.ClientRole = false;
  state.LocalSlot = {};
  GameSettings& settings = state.Settings;
  settings.KillsLimit = 10;
  settings.PlaceCost = StartPlaceCost;
  settings.ActionDelay = StartActionDelay;
  settings.BuildCost = StartBuildCost;
  settings.ScoreBonus = StartScoreBonus;
  settings.BonusInterval = StartBonusInterval;
  state.PlaySounds = true;
  UpdateScores(state, hooks);
  // Until a map is loaded no team has a base, and CreatePlayer refuses a team that is not in the
  // area.
  std::fill(std::begin(state.Area.BaseX), std::end(state.Area.BaseX), AbsentTeam);
  std::fill(std::begin(state.Area.BaseY), std::end(state.Area.BaseY), AbsentTeam);
  state.CreateEnabled = {false, true, true};
  hooks.Display().MenuStateChanged();
}

void ResetRound(GameState& state, GameHooks& hooks) {
  state.RoundOver = false;
  for (int team = 1; team <= TeamCount; ++team) {
    state.Scores[team] = TeamScore{};
    // Cleared before the players are removed, so that RemovePlayer finds no flag still carried and
    // has none to announce.
    state.FlagCarrier[team] = 0;
    state.TeamPresent[team] = false;
  }
  for (int slot = 1; slot <= PlayerSlotCount; ++slot)
    if (state.Players[slot].InUse) RemovePlayer(state, hooks, slot);
  for (int bomb = 1; bomb <= BombSlotCount; ++bomb)
    if (state.Bombs[bomb].InUse) RemoveBomb(state, hooks, bomb);
}

bool LoadMapCommand(GameState& state, GameHooks& hooks, const std::string& fileName) {
  // Remembered before the load is tried, so a file that fails stays the one the next RestartArea
  // reads.
  state.MapFileName = fileName;
  return RestartArea(state, hooks);
}

bool RestartArea(GameState& state, GameHooks& hooks) {
  ++state.RoundsBegun;
  ResetRound(state, hooks);
  state.CreateEnabled[1] = state.CreateEnabled[2] = true;
  hooks.Display().MenuStateChanged();
  if (std::string error = LoadAreaFile(state, state.MapFileName); !error.empty()) {
    hooks.Display().ShowError(error);
    return false;
  }
  if (state.HostRole) {
    // Sent after the reset and before the computer players are created again, so clients hear of
    // the removals first and have the new area before its players.
    SendToAll(state, hooks, MsgArea{state.Area});
    SendToAll(state, hooks, ScoresMessage(state));
  }
  UpdateScores(state, hooks);
  AreaArrived(state, hooks);
  // The machine's computer players play every round, as their people would create them again.
  RecreateComputerPlayers(state, hooks);
  return true;
}

bool GameOver(GameState& state, GameHooks& hooks) {
  // Must come before RestartArea, which removes the players. A client keeps the notes until
  // ApplyHostArea takes them.
  NoteReturningPlayers(state);
  if (state.HostRole) {
    state.TeamPresent.fill(false);
    for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
      const PlayerSlot& player = state.Players[slot];
      if (player.InUse && IsTeamNumber(player.Team)) state.TeamPresent[player.Team] = true;
    }
  }
  // Ranked before the restart, because ResetRound clears the scores and TeamPresent that the round
  // ended with.
  const GameOverRanking ranking = RankTeams(state);
  if (state.HostRole) {
    MsgGameOver message;
    // The state's table leaves entry 0 unused while the message starts at 0, so team 1 goes to
    // entry 0.
    std::copy(state.TeamPresent.begin() + 1, state.TeamPresent.end(), message.TeamPresent.begin());
    SendToAll(state, hooks, message);
    if (!RestartArea(state, hooks)) {
      state.Returning = {};
      return false;
    }
  }
  hooks.Display().ShowGameOver(ranking);
  return true;
}

void ApplyHostArea(GameState& state, GameHooks& hooks, const MsgArea& message, int32_t hostId) {
  state.HostId = hostId;
  state.Area = message.Area;
  AreaArrived(state, hooks);
  // Has to precede the loop below: CreateLocalPlayer disables the item of each player it asks for,
  // and enabling afterwards would undo that.
  state.CreateEnabled[1] = state.CreateEnabled[2] = true;
  hooks.Display().MenuStateChanged();
  // The host's round reset after a game over ends here: its players come back.
  for (const ReturningPlayer& back : TakeReturningPlayers(state))
    CreateLocalPlayer(state, hooks, back.Player, back.Name, back.Team, back.PlayerClass);
}

void AreaArrived(GameState& state, GameHooks& hooks) {
  ShowAreaStatus(state, hooks);
  hooks.Display().FitViewToArea(state.Area.Width, state.Area.Height);
  state.GroundDirty = true;
  hooks.Display().LayoutWindow();
}

bool CreateLocalPlayer(GameState& state, GameHooks& hooks, int player, const std::string& name,
                       int team, int playerClass) {
  if (player < 1 || player > LocalPlayerCount) return false;
  if (!HasFreePlayerSlot(state)) {
    ShowNotice(state, hooks, AllSlotsTakenText);
    return false;
  }
  state.LeaveRequest[player] = false;
  state.CreateEnabled[player] = false;
  if (state.HostRole) {
    state.LocalSlot[player] = CreatePlayer(state, hooks, name, team, playerClass);
  } else {
    MsgJoinRequest request;
    request.PlayerNumber = static_cast<uint8_t>(player);
    request.Name.Assign(name);
    request.Team = static_cast<uint8_t>(team);
    request.Class = static_cast<uint8_t>(playerClass);
    // Noted from the request's own fields, not the arguments: a long name is already cut there, as
    // it will be in the host's answer, and ClaimLocalPlayerSlot compares the two.
    state.Requests[player] = {true, request.Name, request.Team, request.Class};
    SendToHost(state, hooks, request);
  }
  hooks.Display().MenuStateChanged();
  return true;
}

// Matches by name, team and class, as the answer is not compared by player number. If both local
// players asked for the same three, the first answer goes to player 1 and clears that request, so
// the second goes to player 2.
void ClaimLocalPlayerSlot(GameState& state, const MsgPlayerCreated& created) {
  if (created.Slot < 1 || created.Slot > PlayerSlotCount) return;
  for (int local = 1; local <= LocalPlayerCount; ++local) {
    GameState::LocalPlayerNote& request = state.Requests[local];
    if (!request.Set || request.Name.View() != created.Name.View() || request.Team != created.Team ||
        request.Class != created.Class)
      continue;
    state.LocalSlot[local] = static_cast<uint8_t>(created.Slot);
    request.Set = false;
    return;
  }
}

namespace {

bool IsLocalSlot(const GameState& state, int slot) {
  return std::find(state.LocalSlot.begin() + 1, state.LocalSlot.end(), slot) != state.LocalSlot.end();
}

}  // namespace

void BecomeAlone(GameState& state, GameHooks& hooks) {
  // The players the other machines drove and the scores of their game went with the host:
  // what plays on here is this machine's own players, from no kills and no score.
  for (int slot = 1; slot <= PlayerSlotCount; ++slot)
    if (state.Players[slot].InUse && !IsLocalSlot(state, slot)) RemovePlayer(state, hooks, slot);
  for (int team = 1; team <= TeamCount; ++team) state.Scores[team] = TeamScore{};
  // The host never told a client its players' powers: they start again as a new player's.
  for (int local = 1; local <= LocalPlayerCount; ++local)
    if (const int slot = state.LocalSlot[local]; slot != 0 && state.Players[slot].InUse) {
      GiveStartingPowers(state.Players[slot]);
      // GiveStartingPowers covers fuse, range, bombs and speed but not the action delay, which is
      // cleared here.
      state.Players[slot].Cooldown = 0;
    }
  state.RoundOver = false;
  // Set only after the removals above, since RemovePlayer sends messages to clients when this
  // machine is the host.
  state.HostRole = true;
  state.ClientRole = false;
  state.HostId = 0;
  state.HostTablesComplete = false;
  state.SentInput = {};
  state.Requests = {};
  state.Returning = {};
  // What the tables hold now counts as told, so nothing is sent for it.
  for (int slot = 1; slot <= PlayerSlotCount; ++slot)
    state.SentPositions[slot] = {state.Players[slot].X, state.Players[slot].Y, state.Players[slot].Frame};
  // A request the host never answered is forgotten.
  for (int local = 1; local <= LocalPlayerCount; ++local) state.CreateEnabled[local] = state.LocalSlot[local] == 0;
  UpdateScores(state, hooks);
  hooks.Display().MenuStateChanged();
}

// Removes nothing itself: the raised request makes ReadInput add Leave to the player's input word.
// The flag stays up until CreateLocalPlayer clears it.
void DestroyLocalPlayer(GameState& state, GameHooks& hooks, int player) {
  if (player < 1 || player > LocalPlayerCount) return;
  state.CreateEnabled[player] = true;
  state.LeaveRequest[player] = true;
  hooks.Display().MenuStateChanged();
}

void ApplyServerOptions(GameState& state, GameHooks& hooks, const ServerOptions& options) {
  GameSettings& settings = state.Settings;
  settings.FlagsEnabled = options.FlagsEnabled;
  settings.ScoreEnabled = options.ScoreEnabled;
  settings.RandomBonuses = options.RandomBonuses;
  settings.ResetBonusesOnDeath = options.ResetBonusesOnDeath;
  settings.MinesEnabled = options.MinesEnabled;
  // A limit of 0 or -5 becomes 1; LoadRoundState refuses a saved round with a limit below that.
  settings.KillsLimit = std::max<int32_t>(options.KillsLimit, 1);
  if (state.HostRole)
    SendToAll(state, hooks, MsgSettings{settings.FlagsEnabled, settings.MinesEnabled});
  state.GroundDirty = true;
}

void ApplyHostSettings(GameState& state, const MsgSettings& message) {
  state.Settings.FlagsEnabled = message.FlagsEnabled;
  state.Settings.MinesEnabled = message.MinesEnabled;
  state.GroundDirty = true;
}

}  // namespace detonia
