/*
 * Keeps a game in step with a network session, from either end. On the host, session events pass
 * through one switch, and SlotMap ties a machine's id to the slots it drives. A request has to
 * come before input has any effect, because only a request makes an entry there. On a client, a
 * host message goes to the routine for its type, and this machine's computer players are told of
 * taken bonuses, bombs and new players along the way.
 */
#include "game/machines.h"

#include <algorithm>
#include <variant>

#include "game/area_map.h"
#include "game/bombs.h"
#include "game/computer_players.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/round.h"
#include "game/scores.h"
#include "game/send.h"

namespace detonia {

namespace {

// An existing entry is looked for before a free one is taken, so a machine has at most one. Null
// means no entry or, with create, a full table. The id must not be 0, which would match a free
// entry.
MachineSlots* SlotsOf(GameState& state, int32_t sessionId, bool create) {
  for (MachineSlots& machine : state.SlotMap)
    if (machine.SessionId == sessionId) return &machine;
  if (!create) return nullptr;
  for (MachineSlots& machine : state.SlotMap)
    if (machine.SessionId == 0) {
      machine = MachineSlots{sessionId, 0, 0};
      return &machine;
    }
  return nullptr;
}

// A player the machine does not drive is passed on as slot 0. Resetting the entry puts its id back
// to 0, which frees it for another machine.
void RemoveMachine(GameState& state, GameHooks& hooks, MachineSlots& machine) {
  // Read both first: removing a slot clears its entry.
  const uint8_t one = machine.SlotOne;
  const uint8_t two = machine.SlotTwo;
  RemovePlayer(state, hooks, one);
  RemovePlayer(state, hooks, two);
  machine = MachineSlots{};
}

std::string Request(GameState& state, GameHooks& hooks, int32_t from, const MsgJoinRequest& request) {
  // An absent team or an unknown class or player number creates nothing.
  if (!TeamInArea(state.Area, request.Team)) return "MsgJoinRequest: team not in the area";
  if (request.PlayerNumber < 1 || request.PlayerNumber > LocalPlayerCount) return "MsgJoinRequest: no such player";
  // Looked up only after the checks above, so a request they refuse uses up no entry.
  MachineSlots* machine = SlotsOf(state, from, true);
  if (!machine) return {};
  // A machine drives at most one player one and one player two: asking again for one it
  // drives would leave a player nobody steers or removes.
  uint8_t& entry = request.PlayerNumber == 1 ? machine->SlotOne : machine->SlotTwo;
  if (entry != 0) return "MsgJoinRequest: that machine already drives that player";
  // A result of 0 would leave the entry reading as undriven, so the machine could ask again.
  entry = CreatePlayer(state, hooks, request.Name.Text(), request.Team, request.Class);
  return {};
}

}  // namespace

std::string ApplyMachineEvent(GameState& state, GameHooks& hooks, const MachineEvent& event) {
  switch (event.What) {
    case MachineEvent::Kind::SessionOpens:
      state.SlotMap = {};
      break;
    case MachineEvent::Kind::Joins:
      // No entry is made in SlotMap yet: a machine that joins and asks for no player takes none.
      SendJoinSync(state, hooks, event.Machine);
      break;
    case MachineEvent::Kind::Requests:
      return Request(state, hooks, event.Machine, event.Request);
    case MachineEvent::Kind::Input:
      // Words from a machine without an entry are dropped. Slot 0 means it has no such player, and
      // the mask lets only the bits of InputAllBits into the game.
      if (const MachineSlots* machine = SlotsOf(state, event.Machine, false)) {
        if (machine->SlotOne) state.Players[machine->SlotOne].InputWord = event.Input.WordOne & InputAllBits;
        if (machine->SlotTwo) state.Players[machine->SlotTwo].InputWord = event.Input.WordTwo & InputAllBits;
      }
      break;
    case MachineEvent::Kind::Leaves:
      if (MachineSlots* machine = SlotsOf(state, event.Machine, false)) RemoveMachine(state, hooks, *machine);
      break;
    case MachineEvent::Kind::SessionCloses:
      RemoveMachinesPlayers(state, hooks);
      break;
  }
  return {};
}

// The order matters at the other end: the flag carriers make ApplyHostMessage set
// HostTablesComplete, so the area, players, bombs and scores have to go before them.
void SendJoinSync(GameState& state, GameHooks& hooks, int32_t newcomer) {
  const Recipient to{RecipientKind::Machine, newcomer};
  SendTo(hooks, to, MsgSettings{state.Settings.FlagsEnabled, state.Settings.MinesEnabled});
  SendTo(hooks, to, MsgArea{state.Area});
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    const PlayerSlot& player = state.Players[slot];
    if (!player.InUse) continue;
    SendTo(hooks, to, MsgPlayerCreated{uint8_t(slot), player.Name, player.Team, player.Class, player.X, player.Y});
  }
  for (int bomb = 1; bomb <= BombSlotCount; ++bomb) {
    const BombSlot& b = state.Bombs[bomb];
    if (b.InUse) SendTo(hooks, to, MsgBombPlaced{uint8_t(bomb), b.X, b.Y, b.Range});
  }
  SendTo(hooks, to, ScoresMessage(state));
  MsgFlagCarriers flags;
  // The state counts teams from 1 and the message from 0, so team 1's carrier goes to Carriers[0].
  std::copy(state.FlagCarrier.begin() + 1, state.FlagCarrier.end(), flags.Carriers.begin());
  SendTo(hooks, to, flags);
  // MsgPlayerCreated carries no frame, so the frames follow here. Used slots are packed: with
  // slots 2 and 5 in use, entries 0 and 1 are filled and Count is 2.
  MsgPlayerMoves moves;
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    const PlayerSlot& player = state.Players[slot];
    if (player.InUse) moves.Entries[moves.Count++] = {uint8_t(slot), player.X, player.Y, player.Frame};
  }
  if (moves.Count > 0) SendTo(hooks, to, moves);
}

void RemoveMachinesPlayers(GameState& state, GameHooks& hooks) {
  for (MachineSlots& machine : state.SlotMap) RemoveMachine(state, hooks, machine);
}

namespace {

// Joins the call operators of several lambdas into one overload set, so that std::visit can pick
// the handler by the message's type.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

void ApplyHostMessage(GameState& state, GameHooks& hooks, const Message& message, int32_t hostId) {
  // A handler for the exact type wins over the generic one at the end, which takes the remaining
  // types and does nothing.
  std::visit(Overloaded{
                 [&](const MsgArea& area) { ApplyHostArea(state, hooks, area, hostId); },
                 [&](const MsgPlayerMoves& moves) { ApplyPlayerMoves(state, hooks, moves); },
                 [&](const MsgSetCell& cell) {
                   if (const uint8_t bonus = ApplySetCell(state, hooks, cell); bonus != 0)
                     NoteBonusTakenForComputerPlayers(state, cell.Column, cell.Row, bonus);
                 },
                 [&](const MsgPlayerCreated& created) {
                   ApplyPlayerCreated(state, created);
                   ClaimLocalPlayerSlot(state, created);
                   ClaimComputerPlayerSlot(state, created);
                 },
                 [&](const MsgBombPlaced& placed) {
                   // The note is given only the bomb's number, so the bomb has to be in the table
                   // before it.
                   ApplyBombPlaced(state, hooks, placed);
                   NoteBombPlacedForComputerPlayers(state, placed.Bomb);
                 },
                 [&](const MsgBombStage& stage) { ApplyBombStage(state, hooks, stage); },
                 [&](const MsgBombRemoved& removed) {
                   // The reverse of placing: the computer players are told while the bomb can
                   // still be looked up by its number.
                   NoteBombRemovedForComputerPlayers(state, removed.Bomb);
                   RemoveBomb(state, hooks, removed.Bomb);
                 },
                 [&](const MsgScores& scores) { ApplyScores(state, hooks, scores); },
                 [&](const MsgPlayerRemoved& removed) { RemovePlayer(state, hooks, removed.Slot & 0xFF); },
                 [&](const MsgFlagCarriers& flags) {
                   std::copy(flags.Carriers.begin(), flags.Carriers.end(), state.FlagCarrier.begin() + 1);
                   // The last of a newcomer's sync: the host's tables are all here.
                   state.HostTablesComplete = true;
                 },
                 [&](const MsgSettings& settings) { ApplyHostSettings(state, settings); },
                 [&](const MsgGameOver& over) {
                   // GameOver is given only the state, so the host's list of teams has to be in it
                   // before the call.
                   std::copy(over.TeamPresent.begin(), over.TeamPresent.end(), state.TeamPresent.begin() + 1);
                   GameOver(state, hooks);
                 },
                 [](const auto&) {},
             },
             message);
}

}  // namespace detonia
