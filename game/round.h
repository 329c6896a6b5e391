// Start-up defaults, the round reset and the "Load map" command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace detonia {

struct GameState;
class GameHooks;

// The defaults of the main window's first showing, for a machine that plays alone. The
// generator is seeded from the clock unless a seed is given. Reading the options file and the
// first layout are the window's part.
void FormShow(GameState& state, GameHooks& hooks, std::optional<uint64_t> seed = std::nullopt);

// Ends the round in progress: scores, flags and the round-over flag cleared, every player and
// every bomb removed (with their messages on the host).
void ResetRound(GameState& state, GameHooks& hooks);

// Reads the area again (or for the first time) and starts a round on it: what "Load map" does
// once a file has been chosen, and what the host's game over does with the last file. Returns
// false, after showing the error, when the file cannot be used; the steps before the load stay
// done.
bool LoadMapCommand(GameState& state, GameHooks& hooks, const std::string& fileName);

}  // namespace detonia
