#include "game/bot_brain.h"

#include <iterator>

#include "game/constants.h"
#include "game/game_state.h"

namespace detonia {

// For now every level walks and acts at random, holding each choice for a while.
uint16_t ThinkBot(const GameState& state, int slot, BotLevel, BotMind& mind, Random& random) {
  if (slot < 1 || slot > PlayerSlotCount || !state.Players[slot].InUse) return 0;
  if (mind.Ticks == 0) {
    constexpr uint16_t Choices[] = {InputUp, InputDown, InputLeft, InputRight, InputActionOne, InputActionTwo, 0};
    mind.Held = Choices[random.Between(0, int32_t(std::size(Choices)) - 1)];
    mind.Ticks = uint16_t(random.Between(5, 30));
  }
  --mind.Ticks;
  // A dead player comes back with action one, as a person would press it.
  if (state.Players[slot].Frame == DeadFrame) return InputActionOne;
  return mind.Held;
}

}  // namespace detonia
