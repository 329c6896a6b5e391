// The sound cues, played only while sounds are on.
#pragma once

#include "game/game_hooks.h"
#include "game/game_state.h"

namespace detonia {

inline void PlayCue(const GameState& state, GameHooks& hooks, Cue cue) {
  if (state.PlaySounds) hooks.Display().PlayCue(cue);
}

}  // namespace detonia
