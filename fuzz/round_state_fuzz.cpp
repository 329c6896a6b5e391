// A round's saved state, as a replay brings it with a checksum anyone can make. Any bytes load
// or are refused; a loaded state writes back as the very bytes, and the game plays on from it
// for a while under the sanitizers, as the replay would: with computer players thinking, bombs
// counting down, kills and scores counted.
#include "fuzz/fuzz_check.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/round.h"
#include "game/round_state.h"
#include "record/state_report.h"
#include "game/tick.h"

namespace {
// Long enough for a bomb laid at once to go off (a fuse is 4 steps of 5 ticks) and its owner to
// come back.
constexpr int PlayedTicks = 150;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  using fuzz::Require;
  GameState state;
  OfflineHooks hooks;
  FormShow(state, hooks, 1);  // as a replay's run starts, before its round state is put in
  const std::string error = LoadRoundState({data, size}, state);
  if (!error.empty()) return 0;
  Require(fuzz::SameBytes(SaveRoundState(state), {data, size}), "a loaded state writes back as its bytes");
  for (int tick = 0; tick < PlayedTicks; ++tick) DXTimer1Timer(state, hooks, {});
  FormatStateReport(state, nullptr, 0);
  return 0;
}
