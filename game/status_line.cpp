/*
 * Keeps the displayed text and StatusNotice in step: a notice is stored as it is shown, and
 * EndNotice compares against the stored one before giving the line back to the area.
 */
#include "game/status_line.h"

#include "game/area_map.h"
#include "game/game_hooks.h"
#include "game/game_state.h"

namespace detonia {

void ShowAreaStatus(GameState& state, GameHooks& hooks) {
  state.StatusNotice.clear();
  // A width of 0 stands for no area.
  const bool areaLoaded = state.Area.Width != 0;
  hooks.Display().SetStatusText(areaLoaded ? AreaStatusText(state.Area) : std::string(NoAreaText));
}

void ShowNotice(GameState& state, GameHooks& hooks, std::string_view notice) {
  state.StatusNotice = notice;
  hooks.Display().SetStatusText(state.StatusNotice);
}

void EndNotice(GameState& state, GameHooks& hooks, std::string_view notice) {
  if (!state.StatusNotice.empty() && state.StatusNotice == notice) ShowAreaStatus(state, hooks);
}

}  // namespace detonia
