#include "game/computer_players.h"

#include "game/actions.h"
#include "game/area_map.h"
#include "game/bombs.h"
#include "game/bot_lineup.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/message_records.h"
#include "game/players.h"
#include "game/round.h"
#include "game/status_line.h"

namespace detonia {

namespace {

// Each computer player draws from a sequence of its own, fixed by the game's seed and its
// entry, so a recorded match plays the same every time.
uint64_t BotSeed(const GameState& state, int entry) {
  return state.Seed ^ (static_cast<uint64_t>(entry) * 0x9E3779B97F4A7C15ull);
}

ComputerPlayer* FreeEntry(GameState& state, int& entry) {
  for (entry = 1; entry <= PlayerSlotCount; ++entry)
    if (!state.Bots[entry].InUse) return &state.Bots[entry];
  return nullptr;
}

// A player's bombs, range, speed and fuse as every player starts.
const PlayerSlot& StartingPlayer() {
  static const PlayerSlot start = [] {
    PlayerSlot player;
    GiveStartingPowers(player);
    return player;
  }();
  return start;
}

// The computer player of this client whose player stands in (column, row), if any.
ComputerPlayer* ClientBotStandingIn(GameState& state, int column, int row) {
  for (ComputerPlayer& bot : state.Bots) {
    if (!bot.InUse || bot.LocalPlayer == 0 || bot.Slot == 0 || !state.Players[bot.Slot].InUse) continue;
    if (CentreCell(state, bot.Slot) == Cell{column, row}) return &bot;
  }
  return nullptr;
}

bool ValidClass(int playerClass) { return playerClass == ClassBomber || playerClass == ClassEngineer; }

uint16_t Think(const GameState& state, ComputerPlayer& bot) {
  if (bot.Slot == 0 || !state.Players[bot.Slot].InUse) return 0;
  return ThinkBot(state, bot.Slot, bot.Level, bot.Mind, bot.Rng) & InputKeyBits;
}

// A client's mirror holds no player's bombs, range, speed or fuse: the host keeps them. A
// computer player there thinks as a person at that machine would, with its own player's as it
// saw them change and everyone else's as they start.
uint16_t ThinkOnClient(GameState& state, ComputerPlayer& bot) {
  const auto mirrored = state.Players;
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    PlayerSlot& player = state.Players[slot];
    const PlayerSlot& known = slot == bot.Slot ? bot.Seen : StartingPlayer();
    player.Fuse = known.Fuse;
    player.Range = known.Range;
    player.BombsLeft = known.BombsLeft;
    player.Speed = known.Speed;
  }
  const uint16_t word = Think(state, bot);
  state.Players = mirrored;
  return word;
}

// A client's computer player asks for its player as the "Create" item would, once the host's
// tables have come (so its name is free among the players there) and whenever a new area
// enables "Create" again.
void AskForPlayer(GameState& state, GameHooks& hooks, ComputerPlayer& bot) {
  if (state.HostId == 0 || !state.HostTablesComplete || !state.CreateEnabled[bot.LocalPlayer]) return;
  if (!TeamInArea(state.Area, bot.Team)) {
    if (!bot.TeamWarned)
      hooks.Display().ShowError(std::string("computer player ") + std::to_string(bot.LocalPlayer) + ": the " +
                      TeamShortName(bot.Team) + " team is not in the area");
    bot.TeamWarned = true;
    return;
  }
  if (bot.Name.Length == 0) bot.Name.Assign(ProposeBotName(state, bot.Team));
  bot.Mind = BotMind{};
  bot.Requested = CreateLocalPlayer(state, hooks, bot.LocalPlayer, bot.Name.Text(), bot.Team, bot.Class);
}

}  // namespace

bool AddComputerPlayer(GameState& state, GameHooks& hooks, const std::string& name, int team, int playerClass,
                       BotLevel level) {
  if (!state.HostRole || !ValidClass(playerClass)) return false;
  if (!HasFreePlayerSlot(state)) {
    ShowNotice(state, hooks, AllSlotsTakenText);
    return false;
  }
  if (!TeamInArea(state.Area, team)) {
    ShowNotice(state, hooks, TeamAbsentText);
    return false;
  }
  int entry = 0;
  ComputerPlayer* bot = FreeEntry(state, entry);
  if (!bot) {
    ShowNotice(state, hooks, ComputerPlayersFullText);
    return false;
  }
  *bot = ComputerPlayer{};
  bot->InUse = true;
  bot->Name.Assign(name);
  bot->Team = static_cast<uint8_t>(team);
  bot->Class = static_cast<uint8_t>(playerClass);
  bot->Level = level;
  bot->Rng.Seed(BotSeed(state, entry));
  bot->Slot = CreatePlayer(state, hooks, bot->Name.Text(), team, playerClass);
  return true;
}

bool AddClientComputerPlayer(GameState& state, int localPlayer, int team, int playerClass, BotLevel level) {
  if (localPlayer < 1 || localPlayer > LocalPlayerCount || !IsTeamNumber(team) || !ValidClass(playerClass))
    return false;
  for (const ComputerPlayer& other : state.Bots)
    if (other.InUse && other.LocalPlayer == localPlayer) return false;
  int entry = 0;
  ComputerPlayer* bot = FreeEntry(state, entry);
  if (!bot) return false;
  *bot = ComputerPlayer{};
  bot->InUse = true;
  bot->Team = static_cast<uint8_t>(team);
  bot->Class = static_cast<uint8_t>(playerClass);
  bot->Level = level;
  bot->LocalPlayer = static_cast<uint8_t>(localPlayer);
  bot->Rng.Seed(BotSeed(state, entry));
  return true;
}

void RemoveComputerPlayers(GameState& state, GameHooks& hooks) {
  for (ComputerPlayer& bot : state.Bots) {
    if (!bot.InUse) continue;
    if (bot.LocalPlayer != 0) {
      DestroyLocalPlayer(state, hooks, bot.LocalPlayer);
    } else if (bot.Slot != 0 && state.Players[bot.Slot].InUse) {
      // The player step removes it at the next tick, as it removes a person who leaves.
      state.Players[bot.Slot].InputWord = InputLeave;
    }
    bot = ComputerPlayer{};
  }
  EndNotice(state, hooks, ComputerPlayersFullText);
}

bool HasComputerPlayers(const GameState& state) {
  for (const ComputerPlayer& bot : state.Bots)
    if (bot.InUse) return true;
  return false;
}

void ComputerPlayersStep(GameState& state, GameHooks& hooks) {
  for (ComputerPlayer& bot : state.Bots) {
    if (!bot.InUse) continue;
    if (state.HostRole && bot.LocalPlayer == 0) {
      if (bot.Slot != 0 && state.Players[bot.Slot].InUse) state.Players[bot.Slot].InputWord = Think(state, bot);
    } else if (state.ClientRole && bot.LocalPlayer != 0) {
      bot.Word = ThinkOnClient(state, bot);
      if (bot.Slot == 0) AskForPlayer(state, hooks, bot);
    }
  }
}

void RecreateComputerPlayers(GameState& state, GameHooks& hooks) {
  if (!state.HostRole) return;
  for (ComputerPlayer& bot : state.Bots) {
    if (!bot.InUse || bot.LocalPlayer != 0 || bot.Slot != 0) continue;
    bot.Mind = BotMind{};
    bot.Slot = CreatePlayer(state, hooks, bot.Name.Text(), bot.Team, bot.Class);
  }
}

void ClaimComputerPlayerSlot(GameState& state, const MsgPlayerCreated& created) {
  if (created.Slot < 1 || created.Slot > PlayerSlotCount) return;
  for (ComputerPlayer& bot : state.Bots) {
    if (!bot.InUse || bot.LocalPlayer == 0 || !bot.Requested) continue;
    if (bot.Name.View() != created.Name.View() || bot.Team != created.Team || bot.Class != created.Class) continue;
    bot.Slot = created.Slot;
    bot.Requested = false;
    bot.Seen = StartingPlayer();
    bot.OwnBombs.reset();
    return;
  }
}

void NoteBombPlacedForComputerPlayers(GameState& state, int bomb) {
  if (bomb < 1 || bomb > BombSlotCount || !state.Bombs[bomb].InUse) return;
  const Cell at = BombCell(state.Bombs[bomb]);
  // Laid where it stands: its own (two players on one cell could mix theirs up).
  ComputerPlayer* bot = ClientBotStandingIn(state, at.Column, at.Row);
  if (!bot) return;
  bot->OwnBombs.set(static_cast<size_t>(bomb));
  bot->Seen.Range = state.Bombs[bomb].Range;
  if (bot->Seen.BombsLeft > 0) --bot->Seen.BombsLeft;
}

void NoteBombRemovedForComputerPlayers(GameState& state, int bomb) {
  if (bomb < 1 || bomb > BombSlotCount) return;
  for (ComputerPlayer& bot : state.Bots) {
    if (!bot.InUse || !bot.OwnBombs.test(static_cast<size_t>(bomb))) continue;
    bot.OwnBombs.reset(static_cast<size_t>(bomb));
    ++bot.Seen.BombsLeft;
  }
}

void NoteBonusTakenForComputerPlayers(GameState& state, int column, int row, uint8_t bonus) {
  if (ComputerPlayer* bot = ClientBotStandingIn(state, column, row)) GainBonus(bot->Seen, bonus);
}

void DropHostComputerPlayers(GameState& state) {
  for (ComputerPlayer& bot : state.Bots)
    if (bot.InUse && bot.LocalPlayer == 0) bot = ComputerPlayer{};
}

int ProposeBotTeam(const GameState& state) {
  int best = 0;
  int fewest = 0;
  for (int team = 1; team <= TeamCount; ++team) {
    if (!TeamInArea(state.Area, team)) continue;
    int players = 0;
    for (int slot = 1; slot <= PlayerSlotCount; ++slot)
      players += state.Players[slot].InUse && state.Players[slot].Team == team;
    if (best == 0 || players < fewest) {
      best = team;
      fewest = players;
    }
  }
  return best;
}

std::string ProposeBotName(const GameState& state, int team) {
  for (int n = 1;; ++n) {
    const std::string name = std::string(TeamShortName(team)) + " bot " + std::to_string(n);
    bool taken = false;
    for (int slot = 1; slot <= PlayerSlotCount; ++slot)
      taken |= state.Players[slot].InUse && state.Players[slot].Name.View() == name;
    for (const ComputerPlayer& bot : state.Bots) taken |= bot.InUse && bot.Name.View() == name;
    if (!taken) return name;
  }
}

}  // namespace detonia
