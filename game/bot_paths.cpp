#include "game/bot_paths.h"

#include <algorithm>

#include "game/area_map.h"
#include "game/bot_danger.h"
#include "game/game_state.h"

namespace detonia {

namespace {

constexpr int HeapCapacity = 4 * MaxAreaSize * MaxAreaSize + 8;

struct HeapEntry {
  int Pixels;
  uint8_t Column;
  uint8_t Row;
};

// A small binary heap on a fixed array: no allocation per call.
class PixelHeap {
 public:
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }
  void Push(HeapEntry entry) {
    if (size_ >= HeapCapacity) return;
    int i = size_++;
    while (i > 0) {
      const int parent = (i - 1) / 2;
      if (!Less(entry, items_[parent])) break;
      items_[i] = items_[parent];
      i = parent;
    }
    items_[i] = entry;
  }
  HeapEntry Pop() {
    const HeapEntry top = items_[0];
    const HeapEntry last = items_[--size_];
    int i = 0;
    while (true) {
      int child = 2 * i + 1;
      if (child >= size_) break;
      if (child + 1 < size_ && Less(items_[child + 1], items_[child])) ++child;
      if (!Less(items_[child], last)) break;
      items_[i] = items_[child];
      i = child;
    }
    if (size_ > 0) items_[i] = last;
    return top;
  }

 private:
  // Ties go to the lower cell so the order never depends on anything but the input.
  static bool Less(const HeapEntry& a, const HeapEntry& b) {
    if (a.Pixels != b.Pixels) return a.Pixels < b.Pixels;
    if (a.Column != b.Column) return a.Column < b.Column;
    return a.Row < b.Row;
  }
  HeapEntry items_[HeapCapacity];
  int size_ = 0;
};

int MovesFor(int pixels, int speed) { return (pixels + speed - 1) / speed; }

bool Open(const AreaMap& area, int c, int r) { return IsPassableBlock(CellInArea(area, BlockLayer, c, r)); }

// The game's can-move test for a walker at (x, y).
bool CanGo(const AreaMap& area, int x, int y, int dc, int dr) {
  const int a = x / CellPixels + 1, b = y / CellPixels + 1;
  const bool xAligned = x % CellPixels == 0, yAligned = y % CellPixels == 0;
  bool open;
  if (dc != 0) {
    open = Open(area, a + dc, b) && (yAligned || Open(area, a + dc, b + 1));
    if (!open && !xAligned) open = true;
  } else {
    open = Open(area, a, b + dr) && (xAligned || Open(area, a + 1, b + dr));
    if (!open && !yAligned) open = true;
  }
  if (!open) return false;
  if (dc > 0) return x < (area.Width - 1) * CellPixels;
  if (dc < 0) return x > 0;
  if (dr > 0) return y < (area.Height - 1) * CellPixels;
  return y > 0;
}

int CentreOf(int pixel) { return (pixel + CellPixels / 2) / CellPixels + 1; }

}  // namespace

uint16_t HeadingWord(const AreaMap& area, int x, int y, int d) {
  const Direction& dir = Directions[d];
  if (!CanGo(area, x, y, dir.Column, dir.Row)) {
    constexpr int Half = CellPixels / 2;
    if (dir.Column != 0 && y % CellPixels == Half) return InputDown;
    if (dir.Row != 0 && x % CellPixels == Half) return InputRight;
  }
  return dir.Bit;
}

void WalkTick(const AreaMap& area, int& x, int& y, int speed, uint16_t word) {
  constexpr int Half = CellPixels / 2;
  auto slideSideways = [&] {
    if (x % CellPixels < Half && CanGo(area, x, y, -1, 0)) --x;
    if (x % CellPixels > Half && CanGo(area, x, y, 1, 0)) ++x;
  };
  auto slideVertically = [&] {
    if (y % CellPixels < Half && CanGo(area, x, y, 0, -1)) --y;
    if (y % CellPixels > Half && CanGo(area, x, y, 0, 1)) ++y;
  };
  for (int repeat = 0; repeat < speed; ++repeat) {
    if (word & InputUp) {
      if (CanGo(area, x, y, 0, -1)) --y;
      else if (Open(area, CentreOf(x), CentreOf(y) - 1)) slideSideways();
    }
    if (word & InputDown) {
      if (CanGo(area, x, y, 0, 1)) ++y;
      else if (Open(area, CentreOf(x), CentreOf(y) + 1)) slideSideways();
    }
    if (word & InputRight) {
      if (CanGo(area, x, y, 1, 0)) ++x;
      else if (Open(area, CentreOf(x) + 1, CentreOf(y))) slideVertically();
    }
    if (word & InputLeft) {
      if (CanGo(area, x, y, -1, 0)) --x;
      else if (Open(area, CentreOf(x) - 1, CentreOf(y))) slideVertically();
    }
  }
}

void PlanPaths(const GameState& state, const PathRequest& request, PathMap& out) {
  for (auto& column : out.Moves) column.fill(PathMap::Unreached);
  for (auto& column : out.SafeStay) column.fill(false);
  out.Reached = 0;
  const AreaMap& area = state.Area;
  const int speed = std::max(1, request.Speed);
  const int startColumn = (request.X + CellPixels / 2) / CellPixels + 1;
  const int startRow = (request.Y + CellPixels / 2) / CellPixels + 1;
  out.StartColumn = startColumn;
  out.StartRow = startRow;
  if (!IsInsideArea(area, startColumn, startRow)) return;
  const DangerMap* danger = request.Danger;
  const int slack = request.Slack;

  // Whether the centre may enter (c, r) at move `arrival`.
  auto walkable = [&](int c, int r, int arrival) {
    if (!IsInsideArea(area, c, r)) return false;
    for (int i = 0; i < request.ClosingCount; ++i) {
      const PlannedBomb& bomb = request.Closing[i];
      if (c == bomb.Column && r == bomb.Row && arrival > bomb.Delay) return false;
    }
    return IsPassableBlock(CellValue(area, BlockLayer, c, r));
  };
  // A stay from `enter` until `leave` (moves) that no blast touches.
  auto stayClear = [&](int c, int r, int enter, int leave) {
    return !danger || !danger->BlastBetween(c, r, std::max(0, enter - slack), leave + slack);
  };

  static thread_local PixelHeap heap;
  heap.Clear();
  int pixels[MaxAreaSize + 2][MaxAreaSize + 2];
  for (auto& column : pixels)
    for (int& p : column) p = -1;
  const int startMove = std::max(0, request.StartMove);
  const int startPixels = startMove * speed;
  pixels[startColumn][startRow] = startPixels;
  out.Moves[startColumn][startRow] = static_cast<int16_t>(startMove);
  out.First[startColumn][startRow] = 255;
  heap.Push({startPixels, static_cast<uint8_t>(startColumn), static_cast<uint8_t>(startRow)});
  const int maxPixels = (startMove + request.MaxMoves) * speed;
  bool done[MaxAreaSize + 2][MaxAreaSize + 2] = {};

  // Settles nothing: offers (nc, nr) at `total` pixels to a walker that stays in (c, r) from
  // `enter` moves on until it gets there.
  auto relax = [&](int c, int r, int enter, int nc, int nr, int total, int first) {
    if (total > maxPixels) return;
    const int leave = MovesFor(total, speed);
    if (!walkable(nc, nr, leave) || !stayClear(c, r, enter, leave)) return;
    if (pixels[nc][nr] >= 0 && pixels[nc][nr] <= total) return;
    pixels[nc][nr] = total;
    out.Moves[nc][nr] = static_cast<int16_t>(leave);
    out.First[nc][nr] = static_cast<uint8_t>(first);
    heap.Push({total, static_cast<uint8_t>(nc), static_cast<uint8_t>(nr)});
  };
  // Walks (x, y) toward direction d as the game would until the centre leaves (c, r): the
  // moves it took, or -1 when it stays.
  auto walkOut = [&](int& x, int& y, int c, int r, int d) {
    int moves = 0;
    while (moves < 24 && CentreOf(x) == c && CentreOf(y) == r) {
      const int wasX = x, wasY = y;
      WalkTick(area, x, y, speed, HeadingWord(area, x, y, d));
      ++moves;
      if (x == wasX && y == wasY) break;  // stuck: the game would not move it either
    }
    return CentreOf(x) == c && CentreOf(y) == r ? -1 : moves;
  };
  // The first steps are walked out tick by tick, so a walker part-way between cells gets its
  // true times.
  auto stepsFromStart = [&](int c, int r) {
    for (int d = 0; d < 4; ++d) {
      int x = request.X, y = request.Y;
      const int moves = walkOut(x, y, c, r, d);
      const int nc = c + Directions[d].Column, nr = r + Directions[d].Row;
      if (moves < 0 || CentreOf(x) != nc || CentreOf(y) != nr || done[nc][nr]) continue;
      if (walkable(nc, nr, startMove + moves)) {
        relax(c, r, startMove, nc, nr, startPixels + moves * speed, d);
        continue;
      }
      // Off the grid the game lets a walker go on into a blocked cell it already overlaps;
      // from there it turns into an open one (wedged beside its own fresh bomb).
      if (!IsInsideArea(area, nc, nr) || !stayClear(c, r, startMove, startMove + moves)) continue;
      for (int turn = 0; turn < 4; ++turn) {
        int tx = x, ty = y;
        const int more = walkOut(tx, ty, nc, nr, turn);
        const int tc = nc + Directions[turn].Column, tr = nr + Directions[turn].Row;
        if (more < 0 || CentreOf(tx) != tc || CentreOf(ty) != tr || done[tc][tr]) continue;
        relax(nc, nr, startMove + moves, tc, tr, startPixels + (moves + more) * speed, d);
      }
    }
  };

  while (!heap.Empty()) {
    const HeapEntry entry = heap.Pop();
    const int c = entry.Column, r = entry.Row;
    if (done[c][r] || entry.Pixels != pixels[c][r]) continue;
    done[c][r] = true;
    ++out.Reached;
    const int enter = out.Moves[c][r];
    const bool isStart = c == startColumn && r == startRow;
    out.SafeStay[c][r] = !danger || danger->NextBlast(c, r, std::max(0, enter - slack)) < 0;
    if (request.StopAtSafe && out.SafeStay[c][r]) break;
    if (isStart) {
      stepsFromStart(c, r);
      continue;
    }
    for (int d = 0; d < 4; ++d) {
      const Direction& dir = Directions[d];
      const int nc = c + dir.Column, nr = r + dir.Row;
      if (done[nc][nr]) continue;
      relax(c, r, enter, nc, nr, entry.Pixels + CellPixels, out.First[c][r]);
    }
  }
  // Cells pushed but never settled (the search stopped early) cannot be counted as reached.
  if (heap.Empty()) return;
  for (int c = 0; c < MaxAreaSize + 2; ++c)
    for (int r = 0; r < MaxAreaSize + 2; ++r)
      if (!done[c][r]) out.Moves[c][r] = PathMap::Unreached;
}

bool HasSafeStay(const PathMap& paths, const GameState& state) {
  for (int c = 1; c <= AreaColumns(state.Area); ++c)
    for (int r = 1; r <= AreaRows(state.Area); ++r)
      if (paths.IsReached(c, r) && paths.SafeStay[c][r]) return true;
  return false;
}

}  // namespace detonia
