// Bombs: laying, removing, the blast on one cell and the bomb step.
#pragma once

#include <cstdint>

namespace detonia {

struct GameState;
class GameHooks;
struct MsgBombPlaced;
struct MsgBombStage;
struct BombSlot;
struct Cell;

// The cell a bomb lies in.
Cell BombCell(const BombSlot& bomb);

// The lowest free bomb slot, 0 when all 80 are in use.
int FreeBombSlot(const GameState& state);

// Fills the lowest free bomb slot with a bomb in the cell whose top-left pixel is (x, y);
// does nothing when all are in use. On the host it marks the cell and tells the clients.
void PlaceBomb(GameState& state, GameHooks& hooks, int32_t x, int32_t y, uint8_t owner,
               uint8_t range, int32_t fuse);
void ApplyBombPlaced(GameState& state, GameHooks& hooks, const MsgBombPlaced& message);
// On a client: a bomb's fuse as the host counts it; its explosion is heard.
void ApplyBombStage(GameState& state, GameHooks& hooks, const MsgBombStage& message);
// Frees a bomb slot; on the host the owner's slot gets its bomb back and the mark goes.
void RemoveBomb(GameState& state, GameHooks& hooks, int bomb);

// One blast reaching a cell: kills, sets off bombs, breaks what it can. True when the arm ends
// here. Host only.
bool BlastCell(GameState& state, GameHooks& hooks, int column, int row);
void ExplodeBomb(GameState& state, GameHooks& hooks, int bomb);

// Every fifth tick: flag phase, the players' timers, fuses, explosions, animation phases.
void TimerBomb(GameState& state, GameHooks& hooks);

}  // namespace detonia
