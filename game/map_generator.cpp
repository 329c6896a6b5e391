#include "game/map_generator.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <utility>

#include "game/area_map.h"
#include "game/map_text.h"
#include "game/random.h"

namespace detonia {
namespace {

constexpr uint8_t Crate = 2;
constexpr uint8_t Boulder = 3;
constexpr uint8_t Wall = 101;
constexpr uint8_t Shelf = 102;  // the second wall picture: shelves and water

// Ground tiles, as our maps use them.
constexpr uint8_t GroundPlain = 1;
constexpr uint8_t GroundPlainOther = 2;
constexpr uint8_t GroundOpen = 3;
constexpr uint8_t GroundBase = 4;
constexpr uint8_t GroundUnderWall = 5;
constexpr uint8_t GroundPassage = 6;

// A layout that fails its checks is drawn again from where the generator stands.
constexpr int MaxAttempts = 64;

struct StyleEntry {
  MapStyle Style;
  std::string_view Name;
  int CratePercent;  // of the free cells left once walls and bases are laid
  uint8_t Floor;     // 0: a checker of plain tiles
};
constexpr StyleEntry StyleTable[] = {
    {MapStyle::Open, "open", 45, 0},
    {MapStyle::Classic, "classic", 60, 0},
    {MapStyle::Corridors, "corridors", 40, GroundPassage},
    {MapStyle::Maze, "maze", 35, GroundPassage},
    {MapStyle::Islands, "islands", 45, 0},
    {MapStyle::Spiral, "spiral", 40, GroundPassage},
};

const StyleEntry& EntryOf(MapStyle style) {
  for (const StyleEntry& entry : StyleTable)
    if (entry.Style == style) return entry;
  return StyleTable[1];
}

// Bonus kinds under crates: extra bombs and range twice as often as speed.
constexpr uint8_t BonusKinds[] = {1, 1, 2, 2, 3};
constexpr int BonusOneIn = 3;  // one crate in three hides a bonus
constexpr int BoulderOneIn = 10;

constexpr std::string_view TeamTitles[TeamCount] = {"Red", "Blue", "Yellow", "Green"};

// Two teams share a map turned half round, three a map mirrored left to right (the third team
// stands on the middle column), four a map mirrored both ways: every team sees the same map.
enum class Symmetry : uint8_t { Point, MirrorLeftRight, MirrorBoth };

enum class Mark : uint8_t { None, BaseZone, Centre, Bridge };

struct Sketch {
  AreaMap Area;
  Symmetry Shape = Symmetry::Point;
  int W = 0;
  int H = 0;
  std::vector<Mark> Marks;  // cells kept free of crates, and their ground
};

int Index(int width, int x, int y) { return (y - 1) * width + (x - 1); }

// Distance from the nearer frame edge: 1 on the frame, 2 just inside.
int FromEdge(int x, int size) { return std::min(x, size + 1 - x); }

bool IsCrossable(uint8_t code) { return IsPassableBlock(code) || code <= 100; }
bool IsFrame(const Sketch& s, int x, int y) { return x == 1 || y == 1 || x == s.W || y == s.H; }

struct Images {
  int Count = 0;
  MapCell Cells[4];
  void Add(int x, int y) {
    for (int i = 0; i < Count; ++i)
      if (Cells[i] == MapCell{x, y}) return;
    Cells[Count++] = {x, y};
  }
};

Images ImagesOf(const Sketch& s, int x, int y) {
  const int mx = s.W + 1 - x;
  const int my = s.H + 1 - y;
  Images images;
  images.Add(x, y);
  if (s.Shape == Symmetry::Point) images.Add(mx, my);
  if (s.Shape != Symmetry::Point) images.Add(mx, y);
  if (s.Shape == Symmetry::MirrorBoth) {
    images.Add(x, my);
    images.Add(mx, my);
  }
  return images;
}

// The cells whose choices the symmetry copies to the rest: the left half, the top left
// quarter when mirrored both ways. Walking them fills every cell.
int DomainColumns(const Sketch& s) { return (s.W + 1) / 2; }
int DomainRows(const Sketch& s) { return s.Shape == Symmetry::MirrorBoth ? (s.H + 1) / 2 : s.H; }

void Put(Sketch& s, int layer, int x, int y, uint8_t code) {
  const Images images = ImagesOf(s, x, y);
  for (int i = 0; i < images.Count; ++i)
    CellRef(s.Area, layer, images.Cells[i].Column, images.Cells[i].Row) = code;
}
void PutBlock(Sketch& s, int x, int y, uint8_t code) { Put(s, BlockLayer, x, y, code); }
void MarkCell(Sketch& s, int x, int y, Mark mark) {
  const Images images = ImagesOf(s, x, y);
  for (int i = 0; i < images.Count; ++i)
    s.Marks[Index(s.W, images.Cells[i].Column, images.Cells[i].Row)] = mark;
}
uint8_t Block(const Sketch& s, int x, int y) { return CellValue(s.Area, BlockLayer, x, y); }

template <typename Visit>
void ForEachDomainCell(const Sketch& s, Visit visit) {
  for (int y = 2; y <= std::min(DomainRows(s), s.H - 1); ++y)
    for (int x = 2; x <= std::min(DomainColumns(s), s.W - 1); ++x) visit(x, y);
}

std::vector<MapCell> CentreCells(int width, int height) {
  std::vector<MapCell> cells;
  for (int y = height / 2 + (height % 2); y <= height / 2 + 1; ++y)
    for (int x = width / 2 + (width % 2); x <= width / 2 + 1; ++x) cells.push_back({x, y});
  return cells;
}

template <typename Open>
std::vector<int> Steps(const AreaMap& area, int x, int y, Open open) {
  const int width = AreaColumns(area);
  std::vector<int> steps(static_cast<size_t>(width * AreaRows(area)), -1);
  if (!IsInsideArea(area, x, y)) return steps;
  steps[Index(width, x, y)] = 0;
  std::deque<MapCell> queue{{x, y}};
  while (!queue.empty()) {
    const MapCell at = queue.front();
    queue.pop_front();
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = at.Column + dx;
      const int ny = at.Row + dy;
      if (nx < 1 || ny < 1 || nx > width || ny > AreaRows(area)) continue;
      int& next = steps[Index(width, nx, ny)];
      if (next >= 0 || !open(CellValue(area, BlockLayer, nx, ny))) continue;
      next = steps[Index(width, at.Column, at.Row)] + 1;
      queue.push_back({nx, ny});
    }
  }
  return steps;
}

struct Base {
  int Team = 0;
  MapCell Cell;
};

std::vector<Base> BasesOf(const AreaMap& area) {
  std::vector<Base> bases;
  for (int team = 1; team <= TeamCount; ++team)
    if (TeamInArea(area, team)) bases.push_back({team, {area.BaseX[team - 1], area.BaseY[team - 1]}});
  return bases;
}

// The distance rule: every base as far from the centre as the others, within a step, and its
// distances to the others (nearest first) those of every other base, within a step. Empty when
// fair; `spread`, when given, gets the shortest distance between two bases.
std::string Unfairness(const AreaMap& area, const std::vector<Base>& bases, int* spread = nullptr) {
  const int width = AreaColumns(area);
  std::vector<int> toCentre;
  std::vector<std::vector<int>> toOthers;
  int nearest = MaxAreaSize * MaxAreaSize;
  for (const Base& base : bases) {
    const std::vector<int> steps = BombingSteps(area, base.Cell.Column, base.Cell.Row);
    int centre = -1;
    for (const MapCell& cell : CentreCells(area.Width, area.Height)) {
      const int s = steps[Index(width, cell.Column, cell.Row)];
      if (s >= 0 && (centre < 0 || s < centre)) centre = s;
    }
    if (centre < 0)
      return "the base of " + std::string(TeamTitles[base.Team - 1]) + " does not reach the centre";
    toCentre.push_back(centre);
    std::vector<int> others;
    for (const Base& other : bases) {
      if (other.Team == base.Team) continue;
      const int s = steps[Index(width, other.Cell.Column, other.Cell.Row)];
      if (s < 0)
        return "the base of " + std::string(TeamTitles[base.Team - 1]) + " does not reach the base of " +
               std::string(TeamTitles[other.Team - 1]);
      others.push_back(s);
      nearest = std::min(nearest, s);
    }
    std::sort(others.begin(), others.end());
    toOthers.push_back(others);
  }
  if (spread) *spread = nearest;
  const auto [least, most] = std::minmax_element(toCentre.begin(), toCentre.end());
  if (*most - *least > 1)
    return "the bases are " + std::to_string(*least) + " to " + std::to_string(*most) +
           " steps from the centre";
  for (size_t i = 1; i < toOthers.size(); ++i)
    for (size_t k = 0; k < toOthers[i].size(); ++k)
      if (std::abs(toOthers[i][k] - toOthers[0][k]) > 1)
        return "the base of " + std::string(TeamTitles[bases[i].Team - 1]) + " is " +
               std::to_string(toOthers[i][k]) + " steps from a foe where the base of " +
               std::string(TeamTitles[bases[0].Team - 1]) + " is " + std::to_string(toOthers[0][k]);
  return {};
}

// ---- Laying out the walls, one routine a style. ----

void LayOpen(Sketch& s, Random& random) {
  // A few lone rocks away from the frame, so open ground still has something to hide behind.
  ForEachDomainCell(s, [&](int x, int y) {
    if (FromEdge(x, s.W) >= 4 && FromEdge(y, s.H) >= 4 && random.Between(1, 100) <= 6)
      PutBlock(s, x, y, Wall);
  });
}

void LayClassic(Sketch& s, Random&) {
  // Pillars on every other cell counted from the frame: one-cell lanes, doubled in the middle
  // of an even size so both halves match.
  ForEachDomainCell(s, [&](int x, int y) {
    const int dx = FromEdge(x, s.W);
    const int dy = FromEdge(y, s.H);
    if (dx >= 3 && dy >= 3 && dx % 2 == 1 && dy % 2 == 1) PutBlock(s, x, y, Wall);
  });
}

void LayCorridors(Sketch& s, Random& random) {
  // Long shelves on every other row, broken by gaps every two to five cells; the lanes along the
  // frame and the middle rows stay open, a yard where the corridors meet.
  for (int y = 2; y <= std::min(DomainRows(s), s.H - 1); ++y) {
    const int dy = FromEdge(y, s.H);
    if (dy < 3 || dy % 2 == 0 || std::abs(2 * y - (s.H + 1)) <= 2) continue;
    int run = 0;
    int length = random.Between(2, 5);
    for (int x = 3; x <= std::min(DomainColumns(s), s.W - 2); ++x) {
      if (run == length) {
        run = 0;
        length = random.Between(2, 5);
        continue;
      }
      PutBlock(s, x, y, Shelf);
      ++run;
    }
  }
}

bool IsMazeRoom(const Sketch& s, int x, int y) {
  return FromEdge(x, s.W) % 2 == 0 && FromEdge(y, s.H) % 2 == 0;
}

void LayMaze(Sketch& s, Random& random) {
  // Rooms on every other cell, walls between; a depth-first walk over the rooms of the domain
  // knocks walls through, then some more become doors and crates so the maze has loops.
  for (int y = 2; y < s.H; ++y)
    for (int x = 2; x < s.W; ++x)
      if (!IsMazeRoom(s, x, y)) CellRef(s.Area, BlockLayer, x, y) = Wall;
  const auto inDomain = [&](int x, int y) {
    return x >= 2 && y >= 2 && x < s.W && y < s.H && x <= DomainColumns(s) && y <= DomainRows(s);
  };
  std::vector<bool> visited(static_cast<size_t>(s.W * s.H), false);
  std::vector<MapCell> trail{{2, 2}};
  visited[Index(s.W, 2, 2)] = true;
  while (!trail.empty()) {
    const MapCell at = trail.back();
    std::vector<MapCell> next;
    for (const auto& [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}}) {
      const int nx = at.Column + dx;
      const int ny = at.Row + dy;
      if (inDomain(nx, ny) && IsMazeRoom(s, nx, ny) && !visited[Index(s.W, nx, ny)]) next.push_back({nx, ny});
    }
    if (next.empty()) {
      trail.pop_back();
      continue;
    }
    const MapCell to = next[static_cast<size_t>(random.Between(0, static_cast<int>(next.size()) - 1))];
    visited[Index(s.W, to.Column, to.Row)] = true;
    PutBlock(s, (at.Column + to.Column) / 2, (at.Row + to.Row) / 2, BlockFree);
    trail.push_back(to);
  }
  ForEachDomainCell(s, [&](int x, int y) {
    const bool door = (FromEdge(x, s.W) % 2) != (FromEdge(y, s.H) % 2);
    if (!door || Block(s, x, y) != Wall) return;
    const int roll = random.Between(1, 100);
    if (roll <= 10)
      PutBlock(s, x, y, BlockFree);
    else if (roll <= 22)
      PutBlock(s, x, y, Crate);
  });
}

void LayIslands(Sketch& s, Random& random) {
  // Water channels every four or five cells cut the land into islands; each stretch of
  // channel between two crossings gets one bridge (its mirror images give more).
  const int period = random.Between(4, 5);
  const auto channel = [period](int fromEdge) { return fromEdge > 1 && (fromEdge - 1) % period == 0; };
  for (int y = 2; y < s.H; ++y)
    for (int x = 2; x < s.W; ++x)
      if (channel(FromEdge(x, s.W)) || channel(FromEdge(y, s.H))) CellRef(s.Area, BlockLayer, x, y) = Shelf;
  const auto bridge = [&](const std::vector<MapCell>& stretch) {
    if (stretch.empty()) return;
    const MapCell at = stretch[static_cast<size_t>(random.Between(0, static_cast<int>(stretch.size()) - 1))];
    PutBlock(s, at.Column, at.Row, BlockFree);
    MarkCell(s, at.Column, at.Row, Mark::Bridge);
  };
  const int lastRow = std::min(DomainRows(s), s.H - 1);
  const int lastColumn = std::min(DomainColumns(s), s.W - 1);
  for (int y = 2; y <= lastRow; ++y) {
    if (!channel(FromEdge(y, s.H))) continue;
    std::vector<MapCell> stretch;
    for (int x = 2; x <= lastColumn; ++x) {
      if (channel(FromEdge(x, s.W))) {
        bridge(stretch);
        stretch.clear();
      } else {
        stretch.push_back({x, y});
      }
    }
    bridge(stretch);
  }
  for (int x = 2; x <= lastColumn; ++x) {
    if (!channel(FromEdge(x, s.W))) continue;
    std::vector<MapCell> stretch;
    for (int y = 2; y <= lastRow; ++y) {
      if (channel(FromEdge(y, s.H))) {
        bridge(stretch);
        stretch.clear();
      } else {
        stretch.push_back({x, y});
      }
    }
    bridge(stretch);
  }
}

void LaySpiral(Sketch& s, Random& random) {
  // Rings of wall two cells apart, each with its gap a quarter turn on from the ring outside
  // it, so the way in winds round; a crate on the next side is a short cut to bomb open.
  const int turn = random.Between(0, 3);
  for (int ring = 0;; ++ring) {
    const int inset = 3 + 2 * ring;
    const int left = inset;
    const int right = s.W + 1 - inset;
    const int top = inset;
    const int bottom = s.H + 1 - inset;
    if (right - left < 2 || bottom - top < 2) break;
    for (int x = left; x <= right; ++x) {
      PutBlock(s, x, top, Wall);
      PutBlock(s, x, bottom, Wall);
    }
    for (int y = top; y <= bottom; ++y) {
      PutBlock(s, left, y, Wall);
      PutBlock(s, right, y, Wall);
    }
    const auto open = [&](int side, uint8_t code) {
      const int along =
          side % 2 == 0 ? random.Between(left + 1, right - 1) : random.Between(top + 1, bottom - 1);
      switch (side % 4) {
        case 0:
          PutBlock(s, along, top, code);
          break;
        case 1:
          PutBlock(s, right, along, code);
          break;
        case 2:
          PutBlock(s, along, bottom, code);
          break;
        default:
          PutBlock(s, left, along, code);
          break;
      }
    };
    open(ring + turn, BlockFree);
    open(ring + turn + 1, Crate);
  }
}

void LayWalls(Sketch& s, MapStyle style, Random& random) {
  switch (style) {
    case MapStyle::Open:
      LayOpen(s, random);
      break;
    case MapStyle::Classic:
      LayClassic(s, random);
      break;
    case MapStyle::Corridors:
      LayCorridors(s, random);
      break;
    case MapStyle::Maze:
      LayMaze(s, random);
      break;
    case MapStyle::Islands:
      LayIslands(s, random);
      break;
    case MapStyle::Spiral:
      LaySpiral(s, random);
      break;
  }
}

// ---- Bases, joining, crates. ----

// The base, its neighbours and the cells two off in line: free, so the first bomb can be laid
// at home and escaped round a corner or along a lane.
std::vector<MapCell> BaseZone(const Sketch& s, MapCell base) {
  std::vector<MapCell> zone{base};
  for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
    for (int reach = 1; reach <= 2; ++reach) {
      const int x = base.Column + dx * reach;
      const int y = base.Row + dy * reach;
      if (x <= 1 || y <= 1 || x >= s.W || y >= s.H) break;
      zone.push_back({x, y});
    }
  return zone;
}

void ClearZone(Sketch& s, MapCell base) {
  for (const MapCell& cell : BaseZone(s, base)) {
    PutBlock(s, cell.Column, cell.Row, BlockFree);
    MarkCell(s, cell.Column, cell.Row, Mark::BaseZone);
  }
}

void SetBase(Sketch& s, int team, MapCell cell) {
  s.Area.BaseX[team - 1] = static_cast<uint8_t>(cell.Column);
  s.Area.BaseY[team - 1] = static_cast<uint8_t>(cell.Row);
}

// Until every cell a player may stand on or bomb reaches every other, the fewest walls
// between the first cell's part and the rest become crates.
void JoinEverything(Sketch& s) {
  const int cells = s.W * s.H;
  for (;;) {
    MapCell first{0, 0};
    for (int y = 2; y < s.H && first.Column == 0; ++y)
      for (int x = 2; x < s.W && first.Column == 0; ++x)
        if (IsCrossable(Block(s, x, y))) first = {x, y};
    if (first.Column == 0) return;
    const std::vector<int> reached = BombingSteps(s.Area, first.Column, first.Row);
    // Fewest walls to cross, by a breadth-first walk that takes open cells before walls.
    std::vector<int> walls(static_cast<size_t>(cells), -1);
    std::vector<int> from(static_cast<size_t>(cells), -1);
    std::deque<int> queue;
    for (int i = 0; i < cells; ++i)
      if (reached[static_cast<size_t>(i)] >= 0) {
        walls[static_cast<size_t>(i)] = 0;
        queue.push_back(i);
      }
    int target = -1;
    while (!queue.empty() && target < 0) {
      const int at = queue.front();
      queue.pop_front();
      const int ax = at % s.W + 1;
      const int ay = at / s.W + 1;
      if (reached[static_cast<size_t>(at)] < 0 && IsCrossable(Block(s, ax, ay))) {
        target = at;
        break;
      }
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = ax + dx;
        const int ny = ay + dy;
        if (nx <= 1 || ny <= 1 || nx >= s.W || ny >= s.H) continue;
        const int next = Index(s.W, nx, ny);
        const int cost = walls[static_cast<size_t>(at)] + (IsCrossable(Block(s, nx, ny)) ? 0 : 1);
        if (walls[static_cast<size_t>(next)] >= 0 && walls[static_cast<size_t>(next)] <= cost) continue;
        walls[static_cast<size_t>(next)] = cost;
        from[static_cast<size_t>(next)] = at;
        if (cost == walls[static_cast<size_t>(at)])
          queue.push_front(next);
        else
          queue.push_back(next);
      }
    }
    if (target < 0) return;
    for (int at = target; at >= 0 && reached[static_cast<size_t>(at)] < 0;
         at = from[static_cast<size_t>(at)]) {
      const int x = at % s.W + 1;
      const int y = at / s.W + 1;
      if (!IsCrossable(Block(s, x, y))) PutBlock(s, x, y, Crate);
    }
  }
}

// Three teams: Red and Blue mirrored on either side, Yellow on the middle column. Tries every
// such placement near the middle rows and keeps the fair one that sets the bases furthest apart.
bool PlaceThreeBases(Sketch& s) {
  const int middleRow = (s.H + 1) / 2;
  const int middleColumn = (s.W + 1) / 2;
  int best = -1;
  MapCell bestRed{};
  MapCell bestYellow{};
  for (int ry = std::max(2, middleRow - 2); ry <= std::min(s.H - 1, middleRow + 2); ++ry)
    for (int rx = 2; rx <= middleColumn - 2; ++rx)
      for (int yy = 2; yy <= s.H - 1; ++yy) {
        if (std::abs(yy - middleRow) < 3) continue;
        const MapCell red{rx, ry};
        const MapCell yellow{middleColumn, yy};
        Sketch trial = s;
        ClearZone(trial, red);
        ClearZone(trial, yellow);
        const std::vector<Base> bases{{RedTeam, red}, {BlueTeam, {s.W + 1 - rx, ry}}, {YellowTeam, yellow}};
        int spread = 0;
        if (!Unfairness(trial.Area, bases, &spread).empty() || spread <= best) continue;
        best = spread;
        bestRed = red;
        bestYellow = yellow;
      }
  if (best < 0) return false;
  ClearZone(s, bestRed);
  ClearZone(s, bestYellow);
  SetBase(s, RedTeam, bestRed);
  SetBase(s, BlueTeam, {s.W + 1 - bestRed.Column, bestRed.Row});
  SetBase(s, YellowTeam, bestYellow);
  return true;
}

void ScatterCrates(Sketch& s, Random& random, int percent) {
  std::vector<MapCell> crates;
  ForEachDomainCell(s, [&](int x, int y) {
    if (Block(s, x, y) != BlockFree || s.Marks[Index(s.W, x, y)] != Mark::None) return;
    if (random.Between(1, 100) > percent) return;
    PutBlock(s, x, y, random.Between(1, BoulderOneIn) == 1 ? Boulder : Crate);
    crates.push_back({x, y});
  });
  // A fixed share of the crates, drawn without repeats, so no map goes without bonuses.
  const int bonuses = (static_cast<int>(crates.size()) + BonusOneIn - 1) / BonusOneIn;
  for (int i = 0; i < bonuses; ++i) {
    std::swap(crates[static_cast<size_t>(i)],
              crates[static_cast<size_t>(random.Between(i, static_cast<int>(crates.size()) - 1))]);
    const MapCell at = crates[static_cast<size_t>(i)];
    Put(s, BonusLayer, at.Column, at.Row,
        BonusKinds[random.Between(0, static_cast<int>(std::size(BonusKinds)) - 1)]);
  }
}

void PaintGround(Sketch& s, uint8_t floor) {
  for (int y = 1; y <= s.H; ++y)
    for (int x = 1; x <= s.W; ++x) {
      const uint8_t block = Block(s, x, y);
      uint8_t tile = floor != 0 ? floor : ((x + y) % 2 == 0 ? GroundPlain : GroundPlainOther);
      if (IsFrame(s, x, y) || !IsCrossable(block))
        tile = GroundUnderWall;
      else if (s.Marks[Index(s.W, x, y)] == Mark::BaseZone)
        tile = GroundBase;
      else if (s.Marks[Index(s.W, x, y)] != Mark::None)
        tile = GroundOpen;
      CellRef(s.Area, GroundLayer, x, y) = tile;
    }
}

std::optional<AreaMap> TryLayout(const MapRecipe& recipe, Random& random) {
  Sketch s;
  s.W = recipe.Width;
  s.H = recipe.Height;
  s.Shape = recipe.Teams == 2   ? Symmetry::Point
            : recipe.Teams == 3 ? Symmetry::MirrorLeftRight
                                : Symmetry::MirrorBoth;
  s.Marks.assign(static_cast<size_t>(s.W * s.H), Mark::None);
  s.Area.Width = static_cast<uint8_t>(s.W);
  s.Area.Height = static_cast<uint8_t>(s.H);
  std::fill(std::begin(s.Area.BaseX), std::end(s.Area.BaseX), AbsentTeam);
  std::fill(std::begin(s.Area.BaseY), std::end(s.Area.BaseY), AbsentTeam);
  const std::string name =
      "Random " + std::string(MapStyleName(recipe.Style)) + " " + std::to_string(recipe.Seed);
  s.Area.Name.Assign(name);

  for (int y = 1; y <= s.H; ++y)
    for (int x = 1; x <= s.W; ++x)
      if (IsFrame(s, x, y)) CellRef(s.Area, BlockLayer, x, y) = Wall;
  LayWalls(s, recipe.Style, random);
  for (const MapCell& cell : CentreCells(s.W, s.H)) {
    PutBlock(s, cell.Column, cell.Row, BlockFree);
    MarkCell(s, cell.Column, cell.Row, Mark::Centre);
  }
  if (recipe.Teams != 3) {
    // Corners: the symmetry makes them equal.
    const MapCell corners[TeamCount] = {{2, 2}, {s.W - 1, 2}, {2, s.H - 1}, {s.W - 1, s.H - 1}};
    const int teams[2][TeamCount] = {{RedTeam, 0, 0, BlueTeam}, {RedTeam, BlueTeam, YellowTeam, GreenTeam}};
    for (int i = 0; i < TeamCount; ++i) {
      const int team = teams[recipe.Teams == 2 ? 0 : 1][i];
      if (team == 0) continue;
      ClearZone(s, corners[i]);
      SetBase(s, team, corners[i]);
    }
  }
  JoinEverything(s);
  if (recipe.Teams == 3 && !PlaceThreeBases(s)) return std::nullopt;
  ScatterCrates(s, random, EntryOf(recipe.Style).CratePercent);
  PaintGround(s, EntryOf(recipe.Style).Floor);
  if (!CheckMap(s.Area, AreaMapSize).empty() || !GeneratedMapProblems(s.Area).empty()) return std::nullopt;
  return s.Area;
}

}  // namespace

std::string_view MapStyleName(MapStyle style) { return EntryOf(style).Name; }

std::optional<MapStyle> MapStyleFromName(std::string_view name) {
  for (const StyleEntry& entry : StyleTable)
    if (entry.Name == name) return entry.Style;
  return std::nullopt;
}

std::vector<MapStyle> AllMapStyles() {
  std::vector<MapStyle> styles;
  for (const StyleEntry& entry : StyleTable) styles.push_back(entry.Style);
  return styles;
}

GeneratedMap GenerateMap(const MapRecipe& recipe) {
  GeneratedMap result;
  const auto outside = [](int value) { return value < MinGeneratedSize || value > MaxGeneratedSize; };
  if (outside(recipe.Width) || outside(recipe.Height)) {
    result.Error = "a random map is " + std::to_string(MinGeneratedSize) + " to " +
                   std::to_string(MaxGeneratedSize) + " cells wide and high, not " +
                   std::to_string(recipe.Width) + " by " + std::to_string(recipe.Height);
    return result;
  }
  if (recipe.Teams < 2 || recipe.Teams > TeamCount) {
    result.Error = "a random map is for 2, 3 or 4 teams, not " + std::to_string(recipe.Teams);
    return result;
  }
  Random random(recipe.Seed);
  for (int attempt = 0; attempt < MaxAttempts; ++attempt)
    if (const std::optional<AreaMap> area = TryLayout(recipe, random)) {
      result.Ok = true;
      result.Area = *area;
      return result;
    }
  result.Error = "no fair " + std::string(MapStyleName(recipe.Style)) + " map of " +
                 std::to_string(recipe.Width) + " by " + std::to_string(recipe.Height) + " for " +
                 std::to_string(recipe.Teams) + " teams came of this seed";
  return result;
}

std::vector<int> BombingSteps(const AreaMap& area, int column, int row) {
  return Steps(area, column, row, IsCrossable);
}

bool BasesReachEachOther(const AreaMap& area) {
  const std::vector<Base> bases = BasesOf(area);
  for (const Base& base : bases) {
    const std::vector<int> steps = BombingSteps(area, base.Cell.Column, base.Cell.Row);
    for (const Base& other : bases)
      if (steps[Index(AreaColumns(area), other.Cell.Column, other.Cell.Row)] < 0) return false;
  }
  return true;
}

std::vector<std::string> GeneratedMapProblems(const AreaMap& area) {
  std::vector<std::string> problems;
  if (std::string header = CheckAreaHeader(area); !header.empty()) return {std::move(header)};
  const std::vector<Base> bases = BasesOf(area);
  if (!BasesReachEachOther(area))
    problems.push_back("a base does not reach every other base");
  else if (std::string unfair = Unfairness(area, bases); !unfair.empty())
    problems.push_back(std::move(unfair));
  for (const Base& base : bases) {
    const int x = base.Cell.Column;
    const int y = base.Cell.Row;
    bool room = true;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const bool frame = x + dx <= 1 || y + dy <= 1 || x + dx >= area.Width || y + dy >= area.Height;
      if (!frame && CellInArea(area, BlockLayer, x + dx, y + dy) != BlockFree) room = false;
    }
    const std::vector<int> walk = Steps(area, x, y, IsPassableBlock);
    if (std::find(walk.begin(), walk.end(), 2) == walk.end()) room = false;
    if (!room)
      problems.push_back("the base of " + std::string(TeamTitles[base.Team - 1]) +
                         " leaves no room to lay a first bomb and escape it");
  }
  return problems;
}

}  // namespace detonia
