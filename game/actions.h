// What players do besides walking (flags, bombs, claims, buildings, bonuses), the per-tick
// player step that runs them, and the timed growth of buildings and bonuses. Host only.
#pragma once

#include <cstdint>

namespace detonia {

struct GameState;
struct PlayerSlot;
class GameHooks;

// Steps 4 to 8 of the player step, for one living player at its position before moving.
void FlagStep(GameState& state, GameHooks& hooks, int slot);
void BomberStep(GameState& state, GameHooks& hooks, int slot);
void ClaimStep(GameState& state, GameHooks& hooks, int slot);
void BuildStep(GameState& state, GameHooks& hooks, int slot);
void BonusStep(GameState& state, GameHooks& hooks, int slot);
// What a bomb, range or speed bonus gives the player that takes it; other codes give nothing.
void GainBonus(PlayerSlot& player, uint8_t bonus);

void GrowBuildings(GameState& state, GameHooks& hooks);
void MineBonuses(GameState& state, GameHooks& hooks);
void RandomBonus(GameState& state, GameHooks& hooks);

// The per-tick step of every player: leave, respawn, actions, movement (host only).
void PlayerStep(GameState& state, GameHooks& hooks);

}  // namespace detonia
