// The status line names the area; a notice (a refusal, a lost session) takes its place only
// while what it says is still true, and the area's name comes back when it is not.
#pragma once

#include <string_view>

namespace detonia {

inline constexpr char AllSlotsTakenText[] = "All eight player slots are taken";
inline constexpr char NoAreaText[] = "No area loaded";
inline constexpr char LoadMapFirstText[] = "Load a map first";

struct GameState;
class GameHooks;

// "Bomber area: NAME", or NoAreaText before an area is loaded; any notice is over.
void ShowAreaStatus(GameState& state, GameHooks& hooks);
void ShowNotice(GameState& state, GameHooks& hooks, std::string_view notice);
// The notice no longer describes the present: the area's name again. Nothing when another
// text (or none) is shown.
void EndNotice(GameState& state, GameHooks& hooks, std::string_view notice);

}  // namespace detonia
