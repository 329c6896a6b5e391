#include "game/bot_brain.h"

#include <algorithm>
#include <iterator>

#include "game/area_map.h"
#include "game/bombs.h"
#include "game/bot_danger.h"
#include "game/bot_paths.h"
#include "game/game_state.h"
#include "game/players.h"

namespace detonia {

namespace {

// What the levels differ in: how late they notice a bomb, how far they see chains, how they
// aim and how often they change their mind. The rules are the same for all.
struct LevelTraits {
  int NoticeMin;     // ticks before a new bomb is noticed
  int NoticeMax;
  bool Chains;       // foresees bombs set off by other bombs
  bool AllBombs;     // minds every bomb it noticed, not just the nearest one
  int Aim;           // 0 bombs enemies next to it, 1 also works out whether an enemy could still
                     // escape a bomb, 2 also seeks out the cells from which a bomb traps one
  int Wary;          // 1 lays a bomb only with a way out even if near enemies answer with
                     // bombs, 2 also keeps out of the lines where they could lay one
  int KeepGoal;      // ticks a chosen goal is kept
  int Jitter;        // randomness in weighing goals
};

constexpr LevelTraits TraitsOf(BotLevel level) {
  switch (level) {
    case BotLevel::Easy: return {8, 12, false, false, 0, 0, 10, 30};
    case BotLevel::Normal: return {2, 4, true, true, 1, 1, 4, 8};
    default: return {0, 0, true, true, 2, 2, 1, 2};
  }
}

// A saved mind is checked against these (game/round_state.cpp).
constexpr bool LooksAheadAtMost(uint32_t ticks) {
  for (const BotLevel level : {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard})
    if (uint32_t(TraitsOf(level).NoticeMax) > ticks || uint32_t(TraitsOf(level).KeepGoal) > ticks) return false;
  return true;
}
static_assert(LooksAheadAtMost(MindLooksAhead));

bool Walkable(const AreaMap& area, int c, int r) {
  return IsInsideArea(area, c, r) && IsPassableBlock(CellValue(area, BlockLayer, c, r));
}

bool Breakable(uint8_t code) {
  return (code >= 2 && code <= 100) || (code >= BlockBuildingStage1 && code <= BlockBuildingStage3);
}

bool Alive(const PlayerSlot& p) { return p.InUse && IsAliveFrame(p.Frame); }

// Moves within which a person at the keyboard can hardly be counted on to start getting away
// from a bomb it did not see coming.
constexpr int QuickReaction = 5;

// The best aim goes hunting when the round is slow: fewer deaths on the scoreboard than one
// per this many ticks it has played.
constexpr int HuntAfterTicks = 400;
// How far a hunter keeps from an enemy at most: close enough to lay into its way at once.
constexpr int HuntDistance = 3;
// A hunter takes an enemy that waits where it is safe to stay there until a bomb it plans
// lies (up to this many moves from now) and to start getting away a couple of moves later;
// for a bomb laid at once it counts on QuickReaction.
constexpr int WaitsAtMost = 16;
constexpr int SeesItLate = 2;
// Refuges within reach after laying that make a cell open enough for a bomb that only drives.
constexpr int OpenForDriving = 30;
// Walkable cells among the 25 within two steps each way that make open ground, where a hunter
// must come close and so minds less the lines near enemies could bomb.
constexpr int OpenGround = 18;

// The cells a bomb in (c, r) would blast with the blocks as they are now, and the breakable
// blocks its arms would hit.
struct Reach {
  int Count = 0;
  uint8_t Columns[4 * 20 + 1];
  uint8_t Rows[4 * 20 + 1];
  int Breaks = 0;
  bool Covers(int c, int r) const {
    for (int i = 0; i < Count; ++i)
      if (Columns[i] == c && Rows[i] == r) return true;
    return false;
  }
};

void ReachOf(const GameState& state, int c, int r, int range, Reach& out) {
  const AreaMap& area = state.Area;
  out.Count = 0;
  out.Breaks = 0;
  out.Columns[out.Count] = uint8_t(c);
  out.Rows[out.Count++] = uint8_t(r);
  for (const Direction& d : Directions) {
    for (int j = 1; j <= std::min(range, 20); ++j) {
      const int cc = c + d.Column * j, rr = r + d.Row * j;
      if (!IsInsideArea(area, cc, rr)) break;
      const uint8_t code = CellValue(area, BlockLayer, cc, rr);
      out.Columns[out.Count] = uint8_t(cc);
      out.Rows[out.Count++] = uint8_t(rr);
      if (Breakable(code)) { ++out.Breaks; break; }
      if (!IsPassableBlock(code)) break;
    }
  }
}

// Steps to a target through walkable cells and breakable blocks (a block counts as four steps).
struct DigMap {
  static constexpr int Far = 9999;
  int Steps[MaxAreaSize + 2][MaxAreaSize + 2];
};

void Dig(const GameState& state, const Cell* targets, int targetCount, DigMap& out) {
  const AreaMap& area = state.Area;
  for (auto& column : out.Steps)
    for (int& s : column) s = DigMap::Far;
  constexpr int Buckets = 5;
  constexpr int BucketCapacity = MaxAreaSize * MaxAreaSize * 4;
  static thread_local uint16_t queue[Buckets][BucketCapacity];
  int sizes[Buckets] = {};
  auto push = [&](int dist, int c, int r) {
    int& size = sizes[dist % Buckets];
    if (size < BucketCapacity) queue[dist % Buckets][size++] = uint16_t(c * 32 + r);
  };
  int pending = 0;
  for (int i = 0; i < targetCount; ++i) {
    const Cell& t = targets[i];
    if (!IsInsideArea(area, t.Column, t.Row)) continue;
    out.Steps[t.Column][t.Row] = 0;
    push(0, t.Column, t.Row);
    ++pending;
  }
  for (int dist = 0; pending > 0 && dist < DigMap::Far; ++dist) {
    const int b = dist % Buckets;
    for (int i = 0; i < sizes[b]; ++i) {
      const int c = queue[b][i] / 32, r = queue[b][i] % 32;
      --pending;
      if (out.Steps[c][r] != dist) continue;
      for (const Direction& d : Directions) {
        const int nc = c + d.Column, nr = r + d.Row;
        if (!IsInsideArea(area, nc, nr)) continue;
        const uint8_t code = CellValue(area, BlockLayer, nc, nr);
        int cost;
        if (IsPassableBlock(code) || code == BlockBombOnFloor || code == BlockBombOnMine) cost = 1;
        else if (Breakable(code)) cost = 4;
        else continue;
        if (dist + cost < out.Steps[nc][nr]) {
          out.Steps[nc][nr] = dist + cost;
          push(dist + cost, nc, nr);
          ++pending;
        }
      }
    }
    sizes[b] = 0;
  }
}

class Thinker {
 public:
  Thinker(const GameState& state, int slot, BotLevel level, BotMind& mind, Random& random)
      : state_(state), area_(state.Area), slot_(slot), me_(state.Players[slot]), mind_(mind),
        random_(random), traits_(TraitsOf(level)) {}

  uint16_t Think();

 private:
  void Perceive();
  DangerOptions Options(const PlannedBomb* planned, int count = 1) const {
    DangerOptions options;
    options.Chains = traits_.Chains;
    options.Unseen = unseen_;
    options.Planned = planned;
    options.PlannedCount = planned ? count : 0;
    return options;
  }
  void ForeseeThreats();
  // With `nearest`, only the way to the nearest cell where it may stay is worked out.
  // The planned bombs close their cells once laid; the walker sets off at move `startMove`.
  void PathsFor(const PlayerSlot& p, const DangerMap* danger, const PlannedBomb* planned, int plannedCount,
                PathMap& out, bool nearest = false, int startMove = 0) const {
    PathRequest request;
    request.StopAtSafe = nearest;
    request.Closing = planned;
    request.ClosingCount = plannedCount;
    request.StartMove = startMove;
    request.X = p.X;
    request.Y = p.Y;
    request.Speed = p.Speed;
    request.Danger = danger;
    PlanPaths(state_, request, out);
  }
  Cell EscapeCell(const PathMap& paths) const;
  uint16_t Steer(const PathMap& paths, Cell target);
  int LayValue(PathMap* escapeOut);
  bool TakeableBonus(int c, int r) const;
  int BonusValue(int c, int r) const;
  Cell ChooseGoal();
  bool TrapsFrom(const PlannedBomb* first, int c, int r, int delay);
  Cell KillCell(const PathMap& paths, const PlannedBomb* first, int tries);
  bool Escapes(int slot);
  bool CarriesFlag() const;
  int TeamSize(int team) const;
  bool ClaimableHere(int c, int r) const;
  bool GoodBuildCell(int c, int r) const;
  bool Affordable(int cost) const {
    return !state_.Settings.ScoreEnabled || state_.Scores[me_.Team].Score >= cost;
  }

  const GameState& state_;
  const AreaMap& area_;
  int slot_;
  const PlayerSlot& me_;
  BotMind& mind_;
  Random& random_;
  LevelTraits traits_;
  uint8_t unseen_[BombSlotCount + 1] = {};
  Cell here_;
  DangerMap danger_;
  PathMap paths_;
  int8_t escapes_[PlayerSlotCount + 1] = {};  // per slot: 0 not yet known, 1 has a way out, -1 none
  bool hunting_ = false;    // the round is slow: it closes in and drives the enemies
  bool sureKill_ = false;    // the bomb LayValue weighed leaves an enemy no way out
  bool threatened_ = false;  // threat_ holds the bombs near enemies could lay now
  PlannedBomb threatBombs_[PlayerSlotCount + 1];
  int threatCount_ = 0;
  DangerMap threatDanger_;
  PathMap threat_;
};

void Thinker::ForeseeThreats() {
  threatCount_ = 0;
  // Slot 1 is kept for its own bomb, which goes first into any free slot.
  int nextSlot = FreeBombSlot(state_) + 1;
  for (int s = 1; s <= PlayerSlotCount; ++s) {
    const PlayerSlot& p = state_.Players[s];
    if (!Alive(p) || p.Team == me_.Team || p.Class != ClassBomber || p.BombsLeft == 0) continue;
    const Cell at = CentreCell(state_, s);
    if (std::abs(at.Column - here_.Column) + std::abs(at.Row - here_.Row) > p.Range + 5) continue;
    while (nextSlot <= BombSlotCount && state_.Bombs[nextSlot].InUse) ++nextSlot;
    if (nextSlot > BombSlotCount) break;
    threatBombs_[1 + threatCount_++] = {at.Column, at.Row, p.Range, p.Fuse, nextSlot++};
  }
  threatened_ = threatCount_ > 0;
  if (!threatened_) return;
  ReckonDanger(state_, Options(threatBombs_ + 1, threatCount_), threatDanger_);
  PathsFor(me_, &threatDanger_, threatBombs_ + 1, threatCount_, threat_);
}

void Thinker::Perceive() {
  for (int b = 1; b <= BombSlotCount; ++b) {
    const BombSlot& bomb = state_.Bombs[b];
    if (!bomb.InUse) {
      mind_.BombCell[b] = 0;
      continue;
    }
    const uint16_t cell = uint16_t((bomb.X / CellPixels + 1) * 32 + bomb.Y / CellPixels + 1);
    if (mind_.BombCell[b] != cell) {
      mind_.BombCell[b] = cell;
      mind_.BombNoticed[b] = mind_.Clock + uint32_t(random_.Between(traits_.NoticeMin, traits_.NoticeMax));
    }
    // Its own bombs it knows at once.
    unseen_[b] = bomb.Owner != slot_ && mind_.BombNoticed[b] > mind_.Clock;
  }
  if (traits_.AllBombs) return;
  // Looking one bomb ahead: only the nearest one counts.
  int nearest = 0, best = 1 << 30;
  for (int b = 1; b <= BombSlotCount; ++b) {
    const BombSlot& bomb = state_.Bombs[b];
    if (!bomb.InUse || unseen_[b]) continue;
    const int d = std::abs(bomb.X - me_.X) + std::abs(bomb.Y - me_.Y);
    if (d < best) { best = d; nearest = b; }
  }
  for (int b = 1; b <= BombSlotCount; ++b)
    if (b != nearest && state_.Bombs[b].InUse) unseen_[b] = 1;
}

Cell Thinker::EscapeCell(const PathMap& paths) const {
  Cell best{};
  int bestMoves = 1 << 30;
  int latest = -1;
  Cell fallback{};
  for (int c = 1; c <= AreaColumns(area_); ++c)
    for (int r = 1; r <= AreaRows(area_); ++r) {
      if (!paths.IsReached(c, r)) continue;
      if (paths.SafeStay[c][r]) {
        if (paths.Moves[c][r] < bestMoves) { bestMoves = paths.Moves[c][r]; best = {c, r}; }
      } else {
        // No way out: the cell blasted last buys the most time.
        const int blast = danger_.NextBlast(c, r, paths.Moves[c][r]);
        if (blast > latest) { latest = blast; fallback = {c, r}; }
      }
    }
  return best.Column != 0 ? best : fallback;
}

uint16_t Thinker::Steer(const PathMap& paths, Cell target) {
  if (target.Column == 0 || target == here_ || !paths.IsReached(target.Column, target.Row)) return 0;
  const uint8_t first = paths.First[target.Column][target.Row];
  if (first > 3) return 0;
  return HeadingWord(area_, me_.X, me_.Y, first);
}

bool Thinker::TakeableBonus(int c, int r) const {
  const uint8_t bonus = CellValue(area_, BonusLayer, c, r);
  if (bonus == NoBonus || !Walkable(area_, c, r)) return false;
  const uint8_t ground = CellValue(area_, GroundLayer, c, r);
  return !(ground >= TerritoryOf(1) && ground <= TerritoryOf(TeamCount) && ground != TerritoryOf(me_.Team));
}

int Thinker::BonusValue(int c, int r) const {
  if (!TakeableBonus(c, r)) return 0;
  switch (CellValue(area_, BonusLayer, c, r)) {
    case BonusBomb: return me_.Class == ClassBomber ? (me_.BombsLeft < 5 ? 90 : 30) : 10;
    case BonusRange: return me_.Class == ClassBomber ? (me_.Range < 6 ? 80 : 20) : 10;
    case BonusSpeed: return me_.Speed < MaxSpeed ? 70 : 5;
    case BonusScore: return state_.Settings.ScoreEnabled ? (me_.Class == ClassEngineer ? 90 : 50) : 10;
    default: return 0;
  }
}

bool Thinker::CarriesFlag() const {
  for (int t = 1; t <= TeamCount; ++t)
    if (state_.FlagCarrier[t] == slot_) return true;
  return false;
}

int Thinker::TeamSize(int team) const {
  int n = 0;
  for (int s = 1; s <= PlayerSlotCount; ++s) n += state_.Players[s].InUse && state_.Players[s].Team == team;
  return n;
}

// The value of laying a bomb where it stands, 0 when it must not: no way out for itself or
// for a team mate.
int Thinker::LayValue(PathMap* escapeOut) {
  if (me_.Class != ClassBomber || me_.BombsLeft == 0) return 0;
  const uint8_t block = CellValue(area_, BlockLayer, here_.Column, here_.Row);
  if (block != BlockFree && block != BlockMine) return 0;
  const int bombSlot = FreeBombSlot(state_);
  if (bombSlot == 0) return 0;
  Reach reach;
  ReachOf(state_, here_.Column, here_.Row, me_.Range, reach);
  int value = std::min(reach.Breaks, 3) * 25;
  bool enemyNear = false, enemyClose = false;
  for (int s = 1; s <= PlayerSlotCount; ++s) {
    const PlayerSlot& p = state_.Players[s];
    if (!Alive(p) || p.Team == me_.Team) continue;
    const Cell at = CentreCell(state_, s);
    const int distance = std::abs(at.Column - here_.Column) + std::abs(at.Row - here_.Row);
    enemyNear |= distance <= me_.Range + 6;
    enemyClose |= distance <= me_.Range + 4;
  }
  if (value == 0 && !enemyNear) return 0;

  PlannedBomb planned{here_.Column, here_.Row, me_.Range, me_.Fuse, bombSlot};
  DangerOptions options = Options(&planned);
  DangerMap after;
  ReckonDanger(state_, options, after);
  PathMap& mine = *escapeOut;
  PathsFor(me_, &after, &planned, 1, mine, true);
  if (!HasSafeStay(mine, state_)) return 0;
  if (threatened_) {
    // It must also get away if the near enemies answer with bombs of their own.
    threatBombs_[0] = planned;
    DangerMap answered;
    ReckonDanger(state_, Options(threatBombs_, threatCount_ + 1), answered);
    static thread_local PathMap answeredPaths;
    PathsFor(me_, &answered, threatBombs_, threatCount_ + 1, answeredPaths, true);
    if (!HasSafeStay(answeredPaths, state_)) return 0;
  }
  // A bomb is never laid where a team mate who has a way out now would lose it.
  static thread_local PathMap other;
  for (int s = 1; s <= PlayerSlotCount; ++s) {
    const PlayerSlot& p = state_.Players[s];
    if (s == slot_ || !Alive(p) || p.Team != me_.Team) continue;
    const Cell at = CentreCell(state_, s);
    if (std::abs(at.Column - here_.Column) + std::abs(at.Row - here_.Row) > me_.Range + 12) continue;
    PathsFor(p, &after, &planned, 1, other, true);
    if (HasSafeStay(other, state_)) continue;
    PathsFor(p, &danger_, nullptr, 0, other, true);
    if (HasSafeStay(other, state_)) return 0;
  }
  // What it takes to lay: a flag carrier lays only to make a kill.
  const int needed = CarriesFlag() ? 400 : 25;
  // Enemies: in the blast, or with no way out at all.
  // Out in the open a bomb at an enemy that can get away still drives it; in tight corners it
  // mostly shuts in the one who laid it.
  int openness = -1;
  auto inTheOpen = [&](int needed) {
    if (openness < 0) {
      static thread_local PathMap wide;
      PathsFor(me_, &after, &planned, 1, wide);
      openness = 0;
      for (int c = 1; c <= AreaColumns(area_); ++c)
        for (int r = 1; r <= AreaRows(area_); ++r)
          openness += wide.IsReached(c, r) && wide.SafeStay[c][r] && wide.Moves[c][r] <= 48;
    }
    return openness >= needed;
  };
  for (int s = 1; s <= PlayerSlotCount; ++s) {
    const PlayerSlot& p = state_.Players[s];
    if (!Alive(p) || p.Team == me_.Team) continue;
    const Cell at = CentreCell(state_, s);
    const bool carrier = state_.FlagCarrier[me_.Team] == s;
    const int distance = std::abs(at.Column - here_.Column) + std::abs(at.Row - here_.Row);
    if (traits_.Aim >= 1) {
      if (distance > me_.Range + 8) continue;
      // A hunter counts on an enemy that waits where it is safe seeing this bomb late.
      const bool waits = hunting_ && danger_.NextBlast(at.Column, at.Row, 0) < 0;
      PathsFor(p, &after, &planned, 1, other, true, waits ? QuickReaction : 0);
      if (!HasSafeStay(other, state_)) {
        PathsFor(p, &danger_, nullptr, 0, other, true);
        if (HasSafeStay(other, state_)) {  // this bomb makes the kill
          value += carrier ? 600 : 400;
          sureKill_ = true;
        }
        continue;
      }
      if (!reach.Covers(at.Column, at.Row)) continue;
      if (traits_.Aim == 1) {
        value += inTheOpen(20) ? 50 : 20;
        continue;
      }
      if (value >= needed) continue;  // laid anyway: only a kill elsewhere still counts
      // One that must set off within a few ticks to get away is likely caught.
      PathsFor(p, &after, &planned, 1, other, true, QuickReaction);
      if (!HasSafeStay(other, state_)) {
        value += 150;
        continue;
      }
      PathsFor(p, &after, &planned, 1, other);
      int refuges = 0;
      for (int c = 1; c <= AreaColumns(area_); ++c)
        for (int r = 1; r <= AreaRows(area_); ++r)
          refuges += other.IsReached(c, r) && other.SafeStay[c][r] && other.Moves[c][r] < 40;
      value += refuges <= 3 ? 60 : inTheOpen(45) ? 30 : 20;
    } else if (distance <= 1 && reach.Covers(at.Column, at.Row)) {
      value += carrier ? 80 : 50;
    }
  }
  // A hunter with a bomb to spare drives a near enemy in the open: a walker on the run in a
  // field full of blasts is where traps come from.
  if (hunting_ && value < needed && me_.BombsLeft >= 2 && enemyClose && inTheOpen(OpenForDriving))
    value = needed;
  // A first bomb after which a second one, laid on the way out, leaves an enemy no way out.
  if (traits_.Aim >= 2 && value < needed && me_.BombsLeft >= 2 && enemyClose) {
    static thread_local PathMap away;
    PathsFor(me_, &after, &planned, 1, away);
    if (KillCell(away, &planned, 4).Column != 0) value += 300;
  }
  return value >= needed ? value : 0;
}

// Whether the player in `slot` has a way out of the blasts to come as things stand.
bool Thinker::Escapes(int slot) {
  if (escapes_[slot] == 0) {
    static thread_local PathMap paths;
    PathsFor(state_.Players[slot], &danger_, nullptr, 0, paths, true);
    escapes_[slot] = HasSafeStay(paths, state_) ? 1 : -1;
  }
  return escapes_[slot] > 0;
}

// Whether a bomb laid in (c, r) after `delay` moves (and `first` laid now, if given) would
// leave a near enemy that has a way out now none, while it gets away itself. The enemy has
// those moves too, unless a hunter counts on it waiting.
bool Thinker::TrapsFrom(const PlannedBomb* first, int c, int r, int delay) {
  PlannedBomb bombs[2];
  int count = 0;
  int slot = FreeBombSlot(state_);
  if (first) {
    bombs[count++] = *first;
    slot = first->Slot + 1;
    while (slot <= BombSlotCount && state_.Bombs[slot].InUse) ++slot;
    if (slot > BombSlotCount) slot = 0;
  }
  if (slot == 0) return false;
  bombs[count++] = {c, r, me_.Range, me_.Fuse, slot, delay};
  auto near = [&](int s) {
    const PlayerSlot& p = state_.Players[s];
    if (!Alive(p) || p.Team == me_.Team) return false;
    const Cell at = CentreCell(state_, s);
    return std::abs(at.Column - c) + std::abs(at.Row - r) <= me_.Range + 3 && Escapes(s);
  };
  bool any = false;
  for (int s = 1; s <= PlayerSlotCount && !any; ++s) any = near(s);
  if (!any) return false;
  DangerMap after;
  ReckonDanger(state_, Options(bombs, count), after);
  static thread_local PathMap paths;
  bool traps = false;
  for (int s = 1; s <= PlayerSlotCount && !traps; ++s) {
    if (!near(s)) continue;
    const PlayerSlot& p = state_.Players[s];
    int start = 0;
    if (hunting_) {
      const Cell at = CentreCell(state_, s);
      if (danger_.NextBlast(at.Column, at.Row, 0) < 0) start = std::min(delay, WaitsAtMost) + SeesItLate;
    }
    PathsFor(p, &after, bombs, count, paths, true, start);
    traps = !HasSafeStay(paths, state_);
  }
  if (!traps) return false;
  PlayerSlot there = me_;
  there.X = uint16_t((c - 1) * CellPixels);
  there.Y = uint16_t((r - 1) * CellPixels);
  PathsFor(there, &after, bombs, count, paths, true, delay);
  return HasSafeStay(paths, state_);
}

// The nearest cell on `paths` from which a bomb traps an enemy (see TrapsFrom), trying up to
// `tries` cells near the enemies in order of walking time; none: column 0.
Cell Thinker::KillCell(const PathMap& paths, const PlannedBomb* first, int tries) {
  constexpr int Near = 2, MaxMoves = 40;
  auto nearEnemy = [&](int c, int r) {
    for (int s = 1; s <= PlayerSlotCount; ++s) {
      const PlayerSlot& p = state_.Players[s];
      if (!Alive(p) || p.Team == me_.Team) continue;
      const Cell at = CentreCell(state_, s);
      if (std::abs(at.Column - c) + std::abs(at.Row - r) <= me_.Range + Near) return true;
    }
    return false;
  };
  int tried = 0;
  for (int moves = 0; moves <= MaxMoves && tried < tries; moves += 8)
    for (int c = 1; c <= AreaColumns(area_) && tried < tries; ++c)
      for (int r = 1; r <= AreaRows(area_) && tried < tries; ++r) {
        const int m = paths.Moves[c][r];
        if (!paths.IsReached(c, r) || m < moves || m >= moves + 8 || m == 0 || !nearEnemy(c, r)) continue;
        const uint8_t block = CellValue(area_, BlockLayer, c, r);
        if (block != BlockFree && block != BlockMine) continue;
        if (first && c == first->Column && r == first->Row) continue;
        ++tried;
        if (TrapsFrom(first, c, r, m)) return {c, r};
      }
  return {};
}

bool Thinker::ClaimableHere(int c, int r) const {
  if (me_.Class != ClassEngineer || !Walkable(area_, c, r)) return false;
  const uint8_t own = TerritoryOf(me_.Team);
  if (CellValue(area_, GroundLayer, c, r) == own) return false;
  if (!Affordable(state_.Settings.PlaceCost)) return false;
  if (area_.BaseX[me_.Team - 1] == c && area_.BaseY[me_.Team - 1] == r) return true;
  for (const Direction& d : Directions) {
    const int nc = c + d.Column, nr = r + d.Row;
    if (IsInsideArea(area_, nc, nr) && CellValue(area_, GroundLayer, nc, nr) == own) return true;
  }
  return false;
}

// A building shields the base where it closes a corridor next to it and leaves another way out.
bool Thinker::GoodBuildCell(int c, int r) const {
  if (me_.Class != ClassEngineer || CellValue(area_, BlockLayer, c, r) != BlockFree) return false;
  const int baseC = area_.BaseX[me_.Team - 1], baseR = area_.BaseY[me_.Team - 1];
  if (c == baseC && r == baseR) return false;
  if (std::abs(c - baseC) + std::abs(r - baseR) > 3) return false;
  int open = 0;
  for (const Direction& d : Directions) open += Walkable(area_, c + d.Column, r + d.Row);
  if (open != 2) return false;
  int buildings = 0;
  for (int cc = std::max(1, baseC - 4); cc <= std::min<int>(area_.Width, baseC + 4); ++cc)
    for (int rr = std::max(1, baseR - 4); rr <= std::min<int>(area_.Height, baseR + 4); ++rr) {
      const uint8_t code = CellValue(area_, BlockLayer, cc, rr);
      buildings += code == BlockFinishedBuilding || code == BlockDamagedBuilding ||
                   (code >= BlockBuildingStage1 && code <= BlockBuildingStage3);
    }
  if (buildings >= 2) return false;
  // The base keeps a way out of at least a dozen cells without this one.
  bool seen[MaxAreaSize + 2][MaxAreaSize + 2] = {};
  uint16_t queue[MaxAreaSize * MaxAreaSize];
  int head = 0, tail = 0;
  seen[baseC][baseR] = true;
  queue[tail++] = uint16_t(baseC * 32 + baseR);
  while (head < tail && tail < 12) {
    const int qc = queue[head] / 32, qr = queue[head] % 32;
    ++head;
    for (const Direction& d : Directions) {
      const int nc = qc + d.Column, nr = qr + d.Row;
      if ((nc == c && nr == r) || !Walkable(area_, nc, nr) || seen[nc][nr]) continue;
      seen[nc][nr] = true;
      queue[tail++] = uint16_t(nc * 32 + nr);
    }
  }
  return tail >= 12;
}

Cell Thinker::ChooseGoal() {
  const bool flags = state_.Settings.FlagsEnabled;
  const int team = me_.Team;
  const Cell home{area_.BaseX[team - 1], area_.BaseY[team - 1]};
  Cell targets[PlayerSlotCount + TeamCount];
  int targetCount = 0;
  int flagTargets = 0;
  const bool carrying = flags && CarriesFlag();
  const int ownCarrier = flags ? state_.FlagCarrier[team] : 0;
  if (flags && !carrying && mind_.Role == 0) {
    for (int t = 1; t <= TeamCount; ++t)
      if (t != team && TeamInArea(area_, t) && state_.FlagCarrier[t] == 0 && TeamSize(t) > 0)
        targets[targetCount++] = {area_.BaseX[t - 1], area_.BaseY[t - 1]}, ++flagTargets;
  }
  if (ownCarrier != 0) targets[targetCount++] = CentreCell(state_, ownCarrier);
  if (targetCount == 0) {
    for (int s = 1; s <= PlayerSlotCount; ++s)
      if (Alive(state_.Players[s]) && state_.Players[s].Team != team) targets[targetCount++] = CentreCell(state_, s);
  }
  static thread_local DigMap dig;
  Dig(state_, targets, targetCount, dig);

  // Cells from which a bomb would catch an enemy where it stands.
  bool inLine[MaxAreaSize + 2][MaxAreaSize + 2] = {};
  if (me_.Class == ClassBomber) {
    for (int s = 1; s <= PlayerSlotCount; ++s) {
      const PlayerSlot& p = state_.Players[s];
      if (!Alive(p) || p.Team == team) continue;
      const Cell at = CentreCell(state_, s);
      inLine[at.Column][at.Row] = true;
      for (const Direction& d : Directions)
        for (int j = 1; j <= me_.Range; ++j) {
          const int c = at.Column + d.Column * j, r = at.Row + d.Row * j;
          if (!Walkable(area_, c, r)) break;
          inLine[c][r] = true;
        }
    }
  }
  const bool canBomb = me_.Class == ClassBomber && me_.BombsLeft > 0;
  const bool guard = mind_.Role == 1;
  int openAround = 0;
  for (int dc = -2; dc <= 2; ++dc)
    for (int dr = -2; dr <= 2; ++dr) openAround += Walkable(area_, here_.Column + dc, here_.Row + dr);
  const int wary = hunting_ && openAround >= OpenGround ? 30 : 40;
  // The best aim looks a few cells ahead for a bomb that leaves an enemy no way out, laid
  // when it gets there; such a cell is worth passing through a blast's line for.
  const Cell kill = canBomb && traits_.Aim >= 2 ? KillCell(paths_, nullptr, 6) : Cell{};
  Cell best{};
  int bestScore = -1 << 30;
  Reach reach;
  for (int c = 1; c <= AreaColumns(area_); ++c)
    for (int r = 1; r <= AreaRows(area_); ++r) {
      const bool killCell = kill.Column == c && kill.Row == r;
      if (!paths_.IsReached(c, r) || !(paths_.SafeStay[c][r] || killCell)) continue;
      int value = BonusValue(c, r);
      const int digSteps = dig.Steps[c][r];
      if (carrying) {
        if (c == home.Column && r == home.Row) value += 2000;
      } else if (targetCount > 0 && digSteps < DigMap::Far) {
        // The best aim lets the enemies come: it waits a few steps beyond its reach, where
        // their bombs cannot shut it in and an enemy closing in walks into its traps.
        // Hunting, it keeps close enough to lay into the enemy's way.
        const int standOff = hunting_ ? std::abs(digSteps - std::min<int>(me_.Range, HuntDistance))
                                      : std::abs(digSteps - me_.Range - 3);
        value += flagTargets > 0 || ownCarrier ? std::max(0, 400 - 4 * digSteps)
                 : traits_.Aim >= 2            ? std::max(0, 60 - 4 * standOff)
                                               : std::max(0, 100 - 3 * digSteps);
      }
      if (guard) value += std::max(0, 120 - 20 * (std::abs(c - home.Column) + std::abs(r - home.Row)));
      const uint8_t block = CellValue(area_, BlockLayer, c, r);
      if (canBomb && (block == BlockFree || block == BlockMine)) {
        ReachOf(state_, c, r, me_.Range, reach);
        if (reach.Breaks > 0) value += 20 * std::min(reach.Breaks, 3) + std::max(0, 40 - 2 * digSteps);
        if (inLine[c][r]) value += 50;
        if (killCell) value += 600;
      }
      if (me_.Class == ClassEngineer) {
        if (ClaimableHere(c, r)) value += 60 + (TakeableBonus(c, r) ? 20 : 0);
        if (me_.Cooldown == 0 && GoodBuildCell(c, r) &&
            Affordable(state_.Settings.BuildCost + (state_.Settings.ScoreEnabled ? 3 : 0)))
          value += 50;
      }
      // Where a near enemy could cut off every way out with one bomb, it does not linger.
      if (traits_.Wary >= 2 && threatened_ && !(threat_.IsReached(c, r) && threat_.SafeStay[c][r])) value -= wary;
      if (mind_.GoalColumn == c && mind_.GoalRow == r) value += 5;
      int score = value * 8 - paths_.Moves[c][r];
      if (traits_.Jitter > 0) score += random_.Between(0, traits_.Jitter);
      if (score > bestScore) { bestScore = score; best = {c, r}; }
    }
  return best;
}

uint16_t Thinker::Think() {
  ++mind_.Clock;
  Perceive();
  here_ = CentreCell(state_, slot_);
  if (!IsInsideArea(area_, here_.Column, here_.Row)) return 0;
  if (traits_.Aim >= 2 && !state_.Settings.FlagsEnabled) {
    int64_t deaths = 0;
    for (int t = 1; t <= TeamCount; ++t) deaths += state_.Scores[t].Kills;
    hunting_ = int64_t(mind_.Clock) > (deaths + 1) * HuntAfterTicks;
  }
  if (state_.Settings.FlagsEnabled && TeamSize(me_.Team) >= 3) {
    int rank = 0;
    for (int s = 1; s < slot_; ++s) rank += state_.Players[s].InUse && state_.Players[s].Team == me_.Team;
    mind_.Role = rank == 0 ? 1 : 0;
  } else {
    mind_.Role = 0;
  }
  ReckonDanger(state_, Options(nullptr), danger_);
  PathsFor(me_, &danger_, nullptr, 0, paths_);
  threatened_ = false;
  if (traits_.Wary > 0) ForeseeThreats();
  uint16_t word = 0;

  // The Engineer's work on the cell it stands on needs no safety of its own.
  if (me_.Class == ClassEngineer && me_.Cooldown == 0) {
    if (ClaimableHere(here_.Column, here_.Row)) word |= InputActionOne;
    else if (GoodBuildCell(here_.Column, here_.Row) &&
             Affordable(state_.Settings.BuildCost + (state_.Settings.ScoreEnabled ? 3 : 0)))
      word |= InputActionTwo;
  }

  static thread_local PathMap escape;
  // Out of a refuge only a bomb that makes a kill is worth it.
  const bool refuge = paths_.SafeStay[here_.Column][here_.Row];
  if ((refuge || traits_.Aim >= 2) && LayValue(&escape) >= 25 && (refuge || sureKill_)) {
    // Laid before this tick's movement, so the first step away can come at once.
    mind_.GoalColumn = 0;
    return InputActionOne | Steer(escape, EscapeCell(escape));
  }

  Cell goal{mind_.GoalColumn, mind_.GoalRow};
  const bool keep = goal.Column != 0 && mind_.GoalUntil > mind_.Clock && !(goal == here_) &&
                    paths_.IsReached(goal.Column, goal.Row) && paths_.SafeStay[goal.Column][goal.Row];
  if (!keep) {
    goal = ChooseGoal();
    mind_.GoalColumn = uint8_t(goal.Column);
    mind_.GoalRow = uint8_t(goal.Row);
    mind_.GoalUntil = mind_.Clock + uint32_t(traits_.KeepGoal);
  }
  // Only safe cells are goals; with none left, the cell blasted last buys the most time.
  if (goal.Column == 0) goal = EscapeCell(paths_);
  const uint16_t move = Steer(paths_, goal);
  return word | move;
}

// The arena's baseline: walks and acts at random, holding each choice for a while.
uint16_t ThinkRandom(const PlayerSlot& player, BotMind& mind, Random& random) {
  if (mind.Ticks == 0) {
    constexpr uint16_t Choices[] = {InputUp, InputDown, InputLeft, InputRight, InputActionOne, InputActionTwo, 0};
    mind.Held = Choices[random.Between(0, int32_t(std::size(Choices)) - 1)];
    mind.Ticks = uint16_t(random.Between(5, WalkerHoldsAtMost));
  }
  --mind.Ticks;
  if (player.Frame == DeadFrame) return InputActionOne;
  return mind.Held;
}

}  // namespace

uint16_t ThinkBot(const GameState& state, int slot, BotLevel level, BotMind& mind, Random& random) {
  if (slot < 1 || slot > PlayerSlotCount || !state.Players[slot].InUse) return 0;
  const PlayerSlot& player = state.Players[slot];
  if (level == BotLevel::Random) return ThinkRandom(player, mind, random);
  // A dead player comes back with action one, as a person would press it.
  if (player.Frame == DeadFrame) return InputActionOne;
  if (!IsAliveFrame(player.Frame) || !TeamInArea(state.Area, player.Team)) return 0;
  Thinker thinker(state, slot, level, mind, random);
  return thinker.Think() & InputKeyBits;
}

}  // namespace detonia
