// The host's tick with a full house, and a bomb step in which 80 bombs go off in a chain.
#include <benchmark/benchmark.h>

#include "game/actions.h"
#include "game/area_map.h"
#include "game/bombs.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/round.h"
#include "game/tick.h"
#include "net/messages.h"

namespace detonia {
namespace {

// Hooks that only count what they are given, so the game's own work is measured.
class CountingHooks : public GameHooks {
 public:
  CountingHooks() : GameHooks(NoDisplay()) {}
  size_t Bytes = 0;
  void SendMessage(const Recipient&, const Message& message) override { Bytes += EncodeMessage(message).Size; }
};

// A 20 by 20 area framed by walls, with pillars every other cell and four bases.
AreaMap BenchArea() {
  AreaMap area;
  area.Name.Assign("Bench");
  area.Width = area.Height = 20;
  for (int x = 1; x <= 20; ++x)
    for (int y = 1; y <= 20; ++y) {
      const bool border = x == 1 || y == 1 || x == 20 || y == 20;
      const bool pillar = x % 4 == 0 && y % 4 == 0;
      CellRef(area, GroundLayer, x, y) = 1;
      CellRef(area, BlockLayer, x, y) = border || pillar ? 101 : 0;
    }
  const uint8_t bases[4][2] = {{2, 2}, {19, 19}, {19, 2}, {2, 19}};
  for (int t = 0; t < 4; ++t) {
    area.BaseX[t] = bases[t][0];
    area.BaseY[t] = bases[t][1];
  }
  return area;
}

GameState HostWithArea(CountingHooks& hooks) {
  GameState state;
  FormShow(state, hooks, uint64_t{5});
  state.Area = BenchArea();
  state.Settings.FlagsEnabled = true;
  return state;
}

// Eight living players walking in different directions, the Bombers holding their action,
// and all 80 bomb slots in use with long fuses.
GameState FullHouse(CountingHooks& hooks) {
  GameState state = HostWithArea(hooks);
  constexpr uint16_t Keys[8] = {InputRight,      InputDown | InputActionOne, InputLeft, InputUp | InputActionOne,
                                InputRight | InputDown, InputLeft | InputActionTwo, InputUp | InputLeft,
                                InputDown | InputActionOne};
  for (int i = 0; i < PlayerSlotCount; ++i) {
    const int slot = CreatePlayer(state, hooks, "Player", i % 4 + 1, i % 2 == 0 ? ClassBomber : ClassEngineer);
    PlayerSlot& p = state.Players[slot];
    p.X = static_cast<uint16_t>((2 + i * 2) * 40);
    p.Y = static_cast<uint16_t>((3 + i) * 40);
    p.Frame = 0;
    p.InputWord = Keys[i];
    p.Speed = 7;
  }
  for (int b = 0; b < BombSlotCount; ++b)
    PlaceBomb(state, hooks, (1 + b % 18) * 40, (1 + b / 18) * 40, 1, 3, 1000000);
  return state;
}

uint16_t TurnRound(uint16_t word) {
  const uint16_t vertical = word & (InputUp | InputDown);
  const uint16_t horizontal = word & (InputLeft | InputRight);
  word &= static_cast<uint16_t>(~(InputUp | InputDown | InputLeft | InputRight));
  if (vertical) word |= vertical ^ (InputUp | InputDown);
  if (horizontal) word |= horizontal ^ (InputLeft | InputRight);
  return word;
}

// Runs one step per iteration. Every 40 steps the players turn round, so they keep walking
// instead of piling up against walls; every 256 the house starts over.
template <typename Step>
int RunFromFullHouse(benchmark::State& bench, CountingHooks& hooks, Step step) {
  const GameState start = FullHouse(hooks);
  GameState state = start;
  int ticks = 0;
  for (auto _ : bench) {
    if (++ticks % 256 == 0) {
      bench.PauseTiming();
      state = start;
      bench.ResumeTiming();
    }
    if (ticks % 40 == 0) {
      bench.PauseTiming();
      for (int slot = 1; slot <= PlayerSlotCount; ++slot) state.Players[slot].InputWord = TurnRound(state.Players[slot].InputWord);
      bench.ResumeTiming();
    }
    step(state);
    benchmark::ClobberMemory();
  }
  return ticks;
}

void BM_HostTick(benchmark::State& bench) {
  CountingHooks hooks;
  const int ticks = RunFromFullHouse(bench, hooks, [&](GameState& state) { DXTimer1Timer(state, hooks, {}); });
  bench.counters["bytes_per_tick"] = benchmark::Counter(static_cast<double>(hooks.Bytes) / ticks);
}
BENCHMARK(BM_HostTick);

void BM_PlayerStep(benchmark::State& bench) {
  CountingHooks hooks;
  RunFromFullHouse(bench, hooks, [&](GameState& state) { PlayerStep(state, hooks); });
}
BENCHMARK(BM_PlayerStep);

// 80 bombs in a snake, each next to the one after it: the first sets off the next, which the
// same pass reaches later, so all 80 explode in one bomb step.
void BM_ChainOf80Bombs(benchmark::State& bench) {
  CountingHooks hooks;
  GameState start = HostWithArea(hooks);
  for (int x = 1; x <= 20; ++x)
    for (int y = 1; y <= 20; ++y) CellRef(start.Area, BlockLayer, x, y) = (x == 1 || y == 1 || x == 20 || y == 20) ? 101 : 0;
  for (int b = 0; b < BombSlotCount; ++b) {
    const int row = b / 18;
    const int step = b % 18;
    const int column = row % 2 == 0 ? 2 + step : 19 - step;
    PlaceBomb(start, hooks, (column - 1) * 40, (row + 1) * 40, 1, 2, 20);
  }
  start.Bombs[1].Fuse = TriggeredFuse;
  int exploded = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    GameState state = start;
    bench.ResumeTiming();
    TimerBomb(state, hooks);
    bench.PauseTiming();
    exploded = 0;
    for (int b = 1; b <= BombSlotCount; ++b) exploded += state.Bombs[b].Fuse == FuseExplode;
    bench.ResumeTiming();
  }
  bench.counters["exploded"] = exploded;
}
BENCHMARK(BM_ChainOf80Bombs);

}  // namespace
}  // namespace detonia
