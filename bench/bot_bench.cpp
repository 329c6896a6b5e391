// The computer players' thinking time: one ThinkBot call on a busy 20 by 20 area with eight
// Hard players, lying bombs and crates, and the same within a running game.
#include <benchmark/benchmark.h>

#include <array>

#include "game/area_map.h"
#include "game/bombs.h"
#include "game/bot_brain.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/round.h"
#include "game/tick.h"

namespace detonia {
namespace {

// Walls round the edge, pillars on a grid, crates in between, bonuses here and there, four bases.
GameState BusyState(GameHooks& hooks) {
  GameState state;
  FormShow(state, hooks, uint64_t{11});
  state.PlaySounds = false;
  AreaMap& area = state.Area;
  area.Name.Assign("Bot bench");
  area.Width = area.Height = 20;
  for (int x = 1; x <= 20; ++x)
    for (int y = 1; y <= 20; ++y) {
      const bool border = x == 1 || y == 1 || x == 20 || y == 20;
      const bool pillar = x % 2 == 1 && y % 2 == 1;
      const bool crate = !border && !pillar && (x * 7 + y * 3) % 5 == 0;
      CellRef(area, GroundLayer, x, y) = 1;
      CellRef(area, BlockLayer, x, y) = border || pillar ? 101 : crate ? 3 : 0;
      CellRef(area, BonusLayer, x, y) = (x * y) % 17 == 0 ? uint8_t(1 + (x + y) % 4) : 0;
    }
  const uint8_t bases[4][2] = {{2, 2}, {19, 19}, {19, 2}, {2, 19}};
  for (int t = 0; t < 4; ++t) {
    area.BaseX[t] = bases[t][0];
    area.BaseY[t] = bases[t][1];
    CellRef(area, BlockLayer, bases[t][0], bases[t][1]) = 0;
  }
  state.Settings.KillsLimit = 1000000;
  state.Settings.FlagsEnabled = true;
  for (int i = 0; i < PlayerSlotCount; ++i) {
    const int slot = CreatePlayer(state, hooks, "Bot", i % 4 + 1, i < 6 ? ClassBomber : ClassEngineer);
    PlayerSlot& p = state.Players[slot];
    p.X = uint16_t((2 + (i * 5) % 17) * 40);
    p.Y = uint16_t((2 + (i * 3) % 17) * 40);
    if (CellValue(area, BlockLayer, p.X / 40 + 1, p.Y / 40 + 1) != 0) CellRef(area, BlockLayer, p.X / 40 + 1, p.Y / 40 + 1) = 0;
    p.Frame = 0;
    p.Range = uint8_t(2 + i % 3);
    p.BombsLeft = 2;
  }
  // Sixteen bombs with fuses from nearly gone to fresh, some close enough to chain.
  for (int b = 0; b < 16; ++b) {
    const int x = 2 + (b * 7) % 18, y = 2 + (b * 11) % 18;
    if (CellValue(area, BlockLayer, x, y) != 0) continue;
    PlaceBomb(state, hooks, (x - 1) * 40, (y - 1) * 40, uint8_t(b % 8 + 1), uint8_t(1 + b % 4), 5 + b);
  }
  return state;
}

void BM_ThinkBotHard(benchmark::State& bench) {
  OfflineHooks hooks;
  const GameState state = BusyState(hooks);
  std::array<BotMind, PlayerSlotCount + 1> minds{};
  Random random(3);
  int slot = 0;
  for (auto _ : bench) {
    slot = slot % PlayerSlotCount + 1;
    benchmark::DoNotOptimize(ThinkBot(state, slot, BotLevel::Hard, minds[slot], random));
  }
}
BENCHMARK(BM_ThinkBotHard);

// Eight Hard players playing: each iteration is one tick of thinking for all eight and the
// tick itself; the counter gives the thinking per player.
void BM_EightHardBotsPlaying(benchmark::State& bench) {
  OfflineHooks hooks;
  const GameState start = BusyState(hooks);
  GameState state = start;
  std::array<BotMind, PlayerSlotCount + 1> minds{};
  Random random(5);
  int ticks = 0;
  for (auto _ : bench) {
    if (++ticks % 2000 == 0) {
      bench.PauseTiming();
      state = start;
      minds = {};
      bench.ResumeTiming();
    }
    for (int slot = 1; slot <= PlayerSlotCount; ++slot)
      if (state.Players[slot].InUse)
        state.Players[slot].InputWord = ThinkBot(state, slot, BotLevel::Hard, minds[slot], random);
    DXTimer1Timer(state, hooks, {});
  }
}
BENCHMARK(BM_EightHardBotsPlaying);

}  // namespace
}  // namespace detonia
