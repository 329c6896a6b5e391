// Computer players: players that this machine's computer plays. Each one's thinking turns the
// game state into an input word, which then goes the way a person's keys go: on the host
// straight into its slot before the player step, on a client through MsgInput as the
// machine's player one or two. Nothing else of the game knows of them.
#pragma once

#include <cstdint>
#include <string>

#include "game/bot_brain.h"

namespace detonia {

struct GameState;
struct ComputerPlayer;
class GameHooks;
struct MsgPlayerCreated;

inline constexpr char TeamAbsentText[] = "That team is not in the area";
inline constexpr char NoTeamText[] = "No team is in the area";
inline constexpr char ComputerPlayersFullText[] = "Eight computer players are the most";

// On the host: a computer player in the round in progress, created again at the start of every
// later round. False, with the reason on the status line, when it cannot play now: every slot
// taken, its team not in the area, or the table full. `name` is Latin-1.
bool AddComputerPlayer(GameState& state, GameHooks& hooks, const std::string& name, int team, int playerClass,
                       BotLevel level);

// On a client: a computer player that is this machine's player `localPlayer` (1 or 2). It asks
// the host for its player once an area has come, and again after every round's end. Its name
// is chosen when it first asks (ProposeBotName). False when that local player is taken.
bool AddClientComputerPlayer(GameState& state, int localPlayer, int team, int playerClass, BotLevel level);

// Every computer player of this machine leaves as a person does, with the Leave bit, and its
// entry is freed.
void RemoveComputerPlayers(GameState& state, GameHooks& hooks);
bool HasComputerPlayers(const GameState& state);

// The tick's step, after the local players' words and before the player step on the host
// (each computer player's slot gets its word), before the input step on a client (each
// computer player thinks and asks for its player when it has none).
void ComputerPlayersStep(GameState& state, GameHooks& hooks);

// On the host, once a new area is loaded: every computer player without a slot is created
// again, in table order.
void RecreateComputerPlayers(GameState& state, GameHooks& hooks);

// On a client, for each MsgPlayerCreated: the first computer player still waiting for its
// player whose name, team and class the message carries takes that slot. The host answers a
// machine's requests in order, so this is its own player unless another machine asked for one
// just like it at the same moment.
void ClaimComputerPlayerSlot(GameState& state, const MsgPlayerCreated& created);

// On a client, as the host's messages arrive: a bomb laid where one of this machine's computer
// players stands is its own (one bomb fewer, and its range is the player's); its own bomb
// gone gives the bomb back; a bonus gone from under one is taken by it.
void NoteBombPlacedForComputerPlayers(GameState& state, int bomb);
void NoteBombRemovedForComputerPlayers(GameState& state, int bomb);
void NoteBonusTakenForComputerPlayers(GameState& state, int column, int row, uint8_t bonus);

// A machine that joins another's session gives up its own computer players (a client's
// computer players, which play through the session, stay).
void DropHostComputerPlayers(GameState& state);

// What the "Add computer player" dialog offers: the present team with the fewest players (the
// lowest number among equals; 0 when no team is present), and "<Team> bot <n>" with the
// lowest n that no player and no computer player has.
int ProposeBotTeam(const GameState& state);
std::string ProposeBotName(const GameState& state, int team);

}  // namespace detonia
