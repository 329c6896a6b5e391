/*
 * Runs one step of the game for either role. Counters start the timed events; then the host reads
 * its local keys, moves the players and sends the positions that changed, while a client sends its
 * keys when they changed. Both senders compare with what was last sent, kept in the state, and
 * update that record as they go.
 */
#include "game/tick.h"

#include "game/actions.h"
#include "game/bombs.h"
#include "game/computer_players.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/round.h"
#include "game/send.h"

namespace detonia {

bool DXTimer1Timer(GameState& state, GameHooks& hooks, const LocalKeys& keys) {
  ++state.BombTicks;
  ++state.BonusTicks;
  ++state.GrowthTicks;
  if (state.BombTicks >= BombStepTicks) TimerBomb(state, hooks);
  if (state.GrowthTicks >= GrowthStepTicks) {
    if (state.HostRole) GrowBuildings(state, hooks);
    // Reset on a client too, where only the growth itself is left out.
    state.GrowthTicks = 0;
  }
  if (state.BonusTicks >= state.Settings.BonusInterval) {
    if (state.Settings.MinesEnabled && state.HostRole) MineBonuses(state, hooks);
    if (state.Settings.RandomBonuses && state.HostRole) RandomBonus(state, hooks);
    state.BonusTicks = 0;
  }
  if (state.HostRole) {
    // Input is stored before PlayerStep runs. A LocalSlot of 0 means no player, so no keys are
    // read for it.
    for (int local = 1; local <= LocalPlayerCount; ++local)
      if (const int slot = state.LocalSlot[local]; slot != 0)
        state.Players[slot].InputWord = ReadInput(state, keys, local);
    ComputerPlayersStep(state, hooks);
    PlayerStep(state, hooks);
    // When GameOver fails, the tick stops before any moves are sent or a frame is drawn.
    if (state.RoundOver && !GameOver(state, hooks)) return false;
    SendPlayerMoves(state, hooks);
  }
  if (state.ClientRole) {
    ComputerPlayersStep(state, hooks);
    SendClientInput(state, hooks, keys);
  }
  hooks.Display().DrawFrame();
  return true;
}

void SendPlayerMoves(GameState& state, GameHooks& hooks) {
  MsgPlayerMoves moves;
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    const PlayerSlot& player = state.Players[slot];
    SentPosition& sent = state.SentPositions[slot];
    if (player.X == sent.X && player.Y == sent.Y && player.Frame == sent.Frame) continue;
    moves.Entries[moves.Count++] = {static_cast<uint8_t>(slot), player.X, player.Y, player.Frame};
    // Without this update the slot would be sent again on every later tick, even when standing
    // still.
    sent = {player.X, player.Y, player.Frame};
  }
  if (moves.Count > 0) SendToAll(state, hooks, moves);
}

void SendClientInput(GameState& state, GameHooks& hooks, const LocalKeys& keys) {
  const uint16_t one = ReadInput(state, keys, 1);
  const uint16_t two = ReadInput(state, keys, 2);
  // The two words travel together, so a change in one sends both.
  if (one == state.SentInput[1] && two == state.SentInput[2]) return;
  state.SentInput[1] = one;
  state.SentInput[2] = two;
  SendToHost(state, hooks, MsgInput{one, two});
}

}  // namespace detonia
