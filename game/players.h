// Players: creating and removing them, input words, the can-move tests, movement and the
// players' part of the bomb step.
#pragma once

#include <cstdint>
#include <string>

#include "game/records.h"

namespace detonia {

struct GameState;
class GameHooks;
struct MsgPlayerCreated;
struct MsgPlayerMoves;
struct PlayerSlot;

// The pixel X or Y of a base in that column or row: where its team's players appear.
uint16_t BasePixel(uint8_t baseCell);
// The fuse, range, bombs and speed every player starts with.
void GiveStartingPowers(PlayerSlot& player);
// Fills the lowest free slot on its team's base and returns its number; 0 when all eight are
// in use, or when the team is not in the area or the class is not 1 or 2 (nothing changes).
uint8_t CreatePlayer(GameState& state, GameHooks& hooks, const std::string& name, int team,
                     int playerClass);
void ApplyPlayerCreated(GameState& state, const MsgPlayerCreated& message);
// On a client: the host's positions and frames; a player appearing or dying is heard.
void ApplyPlayerMoves(GameState& state, GameHooks& hooks, const MsgPlayerMoves& moves);
// Whether the table, as this machine holds it, has a slot for one more player.
bool HasFreePlayerSlot(const GameState& state);
// Frees a slot (0 or a number outside 1..8 does nothing); on the host the clients hear of it
// and of every flag the player carried.
void RemovePlayer(GameState& state, GameHooks& hooks, int slot);

// The input word of local player 1 or 2: its keys (or its computer player's word) and, after
// "Destroy", Leave.
uint16_t ReadInput(const GameState& state, const LocalKeys& keys, int localPlayer);

struct Cell {
  int Column = 0;
  int Row = 0;
  bool operator==(const Cell&) const = default;
};
// The cell that holds the pixel (X + 20, Y + 20).
Cell CentreCell(const GameState& state, int slot);

bool CanMoveRight(const GameState& state, int slot);
bool CanMoveLeft(const GameState& state, int slot);
bool CanMoveUp(const GameState& state, int slot);
bool CanMoveDown(const GameState& state, int slot);

// Up to Speed one-pixel steps for the held directions, then the walking picture.
void MovePlayer(GameState& state, int slot);

// The players' part of the bomb step: action delays and the appearing animation (host only).
void PlayersTimerStep(GameState& state, GameHooks& hooks);

}  // namespace detonia
