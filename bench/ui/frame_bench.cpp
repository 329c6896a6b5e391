// Drawing: one frame of a full 20 by 20 area with 8 players, 80 bombs in flames and 4 flags,
// a repaint of the ground cache, and the players' names alone.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "game/area_map.h"
#include "game/game_state.h"
#include "ui/view/frame_drawing.h"
#include "ui/view/qt_draw_target.h"

namespace detonia {
namespace {

// Sets up the scene by writing the slots directly, with no game start and no ticks, so the drawing
// benchmarks begin from the same fixed picture. GroundDirty is left to the callers.
GameState BusyArea() {
  GameState state;
  AreaMap& area = state.Area;
  area.Width = area.Height = 20;
  for (int x = 1; x <= 20; ++x)
    for (int y = 1; y <= 20; ++y) {
      CellRef(area, GroundLayer, x, y) = static_cast<uint8_t>(1 + (x + y) % 9);
      const bool border = x == 1 || y == 1 || x == 20 || y == 20;
      // The border is tested first. Inside it, block 3 stands where both coordinates are multiples
      // of 3, from (3, 3) to (18, 18), 36 in all.
      CellRef(area, BlockLayer, x, y) = border ? 101 : (x % 3 == 0 && y % 3 == 0 ? 3 : 0);
      CellRef(area, BonusLayer, x, y) = static_cast<uint8_t>((x * y) % 5);
    }
  const uint8_t bases[4][2] = {{2, 2}, {19, 19}, {19, 2}, {2, 19}};
  for (int t = 0; t < 4; ++t) {
    area.BaseX[t] = bases[t][0];
    area.BaseY[t] = bases[t][1];
  }
  // Slots count from 1. Bombs lie 18 to a row from pixel 40 on, so bomb 18 starts the second row
  // at (40, 80) and bomb 80 lies at (360, 200). The fourth value cycles through 1, 2 and 3 to vary
  // what is drawn.
  for (int b = 1; b <= BombSlotCount; ++b)
    state.Bombs[b] = BombSlot{true, 1, 3, 1 + b % 3, (1 + b % 18) * 40, (1 + b / 18) * 40, 0};
  for (int s = 1; s <= PlayerSlotCount; ++s) {
    PlayerSlot& p = state.Players[s];
    p.InUse = true;
    p.Name.Assign("Player " + std::to_string(s));
    p.Team = static_cast<uint8_t>(1 + s % 4);
    p.Class = static_cast<uint8_t>(1 + s % 2);
    // Players stand on a slanting line inside the 800 pixel view: slot 1 at (160, 80), slot 8 at
    // (720, 360).
    p.X = static_cast<uint16_t>(40 * (2 + 2 * s));
    p.Y = static_cast<uint16_t>(40 * (1 + s));
    p.Frame = static_cast<uint8_t>(s);
  }
  state.Settings.FlagsEnabled = true;
  state.ShowProfessions = state.ShowNames = true;
  return state;
}

// A drawing target with our atlas and an 800 by 800 view, as a 20 by 20 area takes.
void Prepare(QtDrawTarget& target) {
  target.Initialize(LoadAtlas(), LoadTitlePicture());
  target.Fit(800, 800);
}

void BM_DrawFrame(benchmark::State& bench) {
  QtDrawTarget target;
  Prepare(target);
  GameState state = BusyArea();
  // One frame is drawn before the timing starts, with the ground marked dirty, so the work of a
  // first frame stays out of the figure.
  state.GroundDirty = true;
  DrawFrame(state, target, false);
  for (auto _ : bench) {
    DrawFrame(state, target, false);
    benchmark::DoNotOptimize(target.View().constBits());
  }
}
BENCHMARK(BM_DrawFrame);

void BM_DrawGround(benchmark::State& bench) {
  QtDrawTarget target;
  Prepare(target);
  const GameState state = BusyArea();
  for (auto _ : bench) {
    DrawGround(state, target);
    benchmark::DoNotOptimize(target.Ground().constBits());
  }
}
BENCHMARK(BM_DrawGround);

// A usual moment: two players walking on a 20 by 20 area, flags waving, no bombs.
GameState TwoWalking() {
  GameState state = BusyArea();
  // Clearing InUse is enough to empty a slot; its other values stay behind.
  for (int b = 1; b <= BombSlotCount; ++b) state.Bombs[b].InUse = false;
  for (int s = 3; s <= PlayerSlotCount; ++s) state.Players[s].InUse = false;
  state.ShowNames = false;
  return state;
}

// Moves player 1 along a row and player 2 down a column by one pixel a step. Each path is 400
// pixels long and then jumps back: player 1 goes from 479 to 80. The flag phase changes every
// fifth step, so steps 5, 10 and 15 give 1, 2 and 0.
void Walk(GameState& state, int step) {
  state.Players[1].X = static_cast<uint16_t>(80 + step % 400);
  state.Players[2].Y = static_cast<uint16_t>(120 + step % 400);
  state.FlagPhase = static_cast<uint8_t>(step / 5 % 3);
}

// The same moment drawn whole every frame, as a baseline for the one below.
void BM_DrawFrameTwoWalking(benchmark::State& bench) {
  QtDrawTarget target;
  Prepare(target);
  GameState state = TwoWalking();
  state.GroundDirty = true;
  int step = 0;
  for (auto _ : bench) {
    Walk(state, ++step);
    DrawFrame(state, target, false);
    benchmark::DoNotOptimize(target.View().constBits());
  }
}
BENCHMARK(BM_DrawFrameTwoWalking);

void BM_DrawChangedFrameTwoWalking(benchmark::State& bench) {
  QtDrawTarget target;
  Prepare(target);
  GameState state = TwoWalking();
  state.GroundDirty = true;
  // Declared outside the loop so that what DrawChangedFrame keeps from one frame is there for the
  // next.
  FrameMemory memory;
  int step = 0;
  for (auto _ : bench) {
    Walk(state, ++step);
    benchmark::DoNotOptimize(DrawChangedFrame(state, target, false, memory).Rects.size());
  }
}
BENCHMARK(BM_DrawChangedFrameTwoWalking);

// Nothing moves between frames, so after the first one this shows the cost of a frame without
// changes.
void BM_DrawChangedFrameStill(benchmark::State& bench) {
  QtDrawTarget target;
  Prepare(target);
  GameState state = TwoWalking();
  state.GroundDirty = true;
  FrameMemory memory;
  for (auto _ : bench) benchmark::DoNotOptimize(DrawChangedFrame(state, target, false, memory).Rects.size());
}
BENCHMARK(BM_DrawChangedFrameStill);

// The names of eight players, as Tab shows them, over a frame.
void BM_WriteNames(benchmark::State& bench) {
  QtDrawTarget target;
  Prepare(target);
  const GameState state = BusyArea();
  for (auto _ : bench) {
    for (int s = 1; s <= PlayerSlotCount; ++s) {
      const PlayerSlot& p = state.Players[s];
      target.WriteName(p.X + 10, p.Y - 10, p.Name.View());
    }
    benchmark::DoNotOptimize(target.View().constBits());
  }
}
BENCHMARK(BM_WriteNames);

}  // namespace
}  // namespace detonia

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform the caller has already set. This must come before the
  // application object, which picks its platform plugin when it is constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  // Qt has already taken its own options out of argv by now, and the benchmark library takes out
  // its own here.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
