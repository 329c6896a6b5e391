#include "game/flag_carriers.h"

#include <algorithm>

#include "game/game_state.h"
#include "game/send.h"

namespace detonia {

void SendFlagCarriers(GameState& state, GameHooks& hooks) {
  MsgFlagCarriers message;
  std::copy(state.FlagCarrier.begin() + 1, state.FlagCarrier.end(), message.Carriers.begin());
  SendToAll(state, hooks, message);
}

void DropFlag(GameState& state, GameHooks& hooks, int team) {
  state.FlagCarrier[team] = 0;
  if (state.HostRole) SendFlagCarriers(state, hooks);
}

}  // namespace detonia
