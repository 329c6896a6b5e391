// Start-up defaults, the round reset, game over and the "Load map" command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/status_line.h"

namespace detonia {

struct GameState;
struct MsgArea;
struct MsgPlayerCreated;
struct MsgSettings;
class GameHooks;

// The defaults of the main window's first showing, for a machine that plays alone. The
// generator is seeded from the clock unless a seed is given. Reading the options file and the
// first layout are the window's part.
void FormShow(GameState& state, GameHooks& hooks, std::optional<uint64_t> seed = std::nullopt);

// Ends the round in progress: scores, flags and the round-over flag cleared, every player and
// every bomb removed (with their messages on the host).
void ResetRound(GameState& state, GameHooks& hooks);

// "Load map" once a file has been chosen: the file is remembered for the next rounds and the
// round restarts on it. Returns false, after showing the error, when the file cannot be used;
// the round reset before the load stays done.
bool LoadMapCommand(GameState& state, GameHooks& hooks, const std::string& fileName);

// Starts a round on a fresh copy of the remembered map file (also what game over does).
bool RestartArea(GameState& state, GameHooks& hooks);
// On a client: the host's area, which starts its round here. From now on the client sends to
// `hostId`, its local players may ask for players again, and those returning from the last
// round ask at once.
void ApplyHostArea(GameState& state, GameHooks& hooks, const MsgArea& message, int32_t hostId);
// What every machine does once its area is there, read from the map file or sent by the host:
// the status line names it, the view fits it, the ground is drawn anew and the window laid out.
void AreaArrived(GameState& state, GameHooks& hooks);

// Ends the round. On the host: TeamPresent taken from the slots, MsgGameOver sent, the next
// round started on a fresh copy of the area. Then the ranking is shown. Returns false, after
// showing the error, when the host cannot read the map again; no ranking is shown then.
bool GameOver(GameState& state, GameHooks& hooks);

// The local players' "Create" (after the dialog) and "Destroy" commands; player is 1 or 2.
// With every player slot taken (as this machine's table shows them) Create does nothing but
// say so on the status line, and the item stays enabled; false then.
bool CreateLocalPlayer(GameState& state, GameHooks& hooks, int player, const std::string& name,
                       int team, int playerClass);

// A client whose session ended plays alone from here on: the area, the bombs and its own
// players stay as they were last mirrored, the other machines' players leave, the scores start
// again from nothing, and "Load map" and "Create" work again.
void BecomeAlone(GameState& state, GameHooks& hooks);
// On a client: the first player the host creates as a local player asked is that player's.
void ClaimLocalPlayerSlot(GameState& state, const MsgPlayerCreated& created);
void DestroyLocalPlayer(GameState& state, GameHooks& hooks, int player);

// The server options as confirmed with "Done": the five switches and the kills limit (at
// least 1); the clients hear the two switches that change what they draw.
struct ServerOptions {
  bool FlagsEnabled = false;
  bool ScoreEnabled = false;
  bool RandomBonuses = false;
  bool ResetBonusesOnDeath = false;
  bool MinesEnabled = false;
  int32_t KillsLimit = 10;
};
void ApplyServerOptions(GameState& state, GameHooks& hooks, const ServerOptions& options);
// On a client: the two switches the host's options change in what it draws.
void ApplyHostSettings(GameState& state, const MsgSettings& message);

}  // namespace detonia
