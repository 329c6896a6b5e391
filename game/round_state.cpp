#include "game/round_state.h"

#include <cstring>
#include <type_traits>

#include "game/area_map.h"
#include "game/game_state.h"

namespace detonia {

namespace {

constexpr uint8_t FormatVersion = 1;
constexpr int LastPixel = (MaxAreaSize - 1) * CellPixels;

template <class T>
uint64_t Bits(const T& value) {
  if constexpr (std::is_enum_v<T>)
    return static_cast<uint64_t>(static_cast<std::underlying_type_t<T>>(value));
  else
    return static_cast<uint64_t>(value);
}

class Writer {
 public:
  std::vector<uint8_t> Bytes;

  template <class T>
  void operator()(const T& value) {
    const uint64_t bits = Bits(value);
    for (size_t i = 0; i < sizeof(T); ++i) Bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  template <int Capacity>
  void Name(const ShortString<Capacity>& name) {
    (*this)(name.Length);
    Raw(name.Chars);
  }
  void Generator(const Random& random) { (*this)(random.Position()); }
  template <class T>
  void Raw(const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    Bytes.insert(Bytes.end(), bytes, bytes + sizeof(T));
  }
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Short = false;
  bool BadSwitch = false;
  bool AtEnd() const { return at_ == bytes_.size(); }

  template <class T>
  void operator()(T& value) {
    if (!Take(sizeof(T))) return;
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= uint64_t{bytes_[at_ - sizeof(T) + i]} << (8 * i);
    if constexpr (std::is_same_v<T, bool>) {
      BadSwitch |= bits > 1;
      value = bits == 1;
    } else if constexpr (std::is_enum_v<T>) {
      value = static_cast<T>(static_cast<std::underlying_type_t<T>>(bits));
    } else {
      value = static_cast<T>(bits);
    }
  }
  template <int Capacity>
  void Name(ShortString<Capacity>& name) {
    (*this)(name.Length);
    Raw(name.Chars);
  }
  void Generator(Random& random) {
    uint64_t position = 0;
    (*this)(position);
    random.Resume(position);
  }
  template <class T>
  void Raw(T& value) {
    if (Take(sizeof(T))) std::memcpy(&value, bytes_.data() + at_ - sizeof(T), sizeof(T));
  }

 private:
  bool Take(size_t count) {
    if (Short || bytes_.size() - at_ < count) {
      Short = true;
      return false;
    }
    at_ += count;
    return true;
  }
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// One list of what is kept, read and written alike.
template <class Io, class State>
void Fields(Io& io, State& s) {
  io(s.Seed);
  io.Generator(s.Rng);
  auto& g = s.Settings;
  io(g.FlagsEnabled), io(g.ScoreEnabled), io(g.RandomBonuses), io(g.ResetBonusesOnDeath), io(g.MinesEnabled);
  io(g.KillsLimit), io(g.PlaceCost), io(g.ActionDelay), io(g.BuildCost), io(g.ScoreBonus), io(g.BonusInterval);
  io.Raw(s.Area);
  io(s.MapFileLoaded);
  io(s.BombTicks), io(s.GrowthTicks), io(s.BonusTicks), io(s.FlagPhase), io(s.RoundOver);
  for (int team = 1; team <= TeamCount; ++team) {
    io(s.Scores[team].Kills), io(s.Scores[team].Score), io(s.Scores[team].Place);
    io(s.FlagCarrier[team]), io(s.TeamPresent[team]);
  }
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    auto& p = s.Players[slot];
    io(p.InUse), io.Name(p.Name), io(p.Team), io(p.X), io(p.Y), io(p.Frame), io(p.Class), io(p.InputWord);
    io(p.Fuse), io(p.Range), io(p.BombsLeft), io(p.Speed), io(p.Cooldown);
    auto& sent = s.SentPositions[slot];
    io(sent.X), io(sent.Y), io(sent.Frame);
  }
  for (int bomb = 1; bomb <= BombSlotCount; ++bomb) {
    auto& b = s.Bombs[bomb];
    io(b.InUse), io(b.Owner), io(b.Range), io(b.Fuse), io(b.X), io(b.Y), io(b.Phase);
  }
  for (int local = 1; local <= LocalPlayerCount; ++local)
    io(s.LocalSlot[local]), io(s.LeaveRequest[local]), io(s.CreateEnabled[local]), io(s.SentInput[local]);
  for (auto& machine : s.SlotMap) io(machine.SessionId), io(machine.SlotOne), io(machine.SlotTwo);
  for (int entry = 1; entry <= PlayerSlotCount; ++entry) {
    auto& bot = s.Bots[entry];
    io(bot.InUse), io.Name(bot.Name), io(bot.Team), io(bot.Class), io(bot.Level), io(bot.Slot);
    io(bot.LocalPlayer), io(bot.Requested), io(bot.TeamWarned), io(bot.Word);
    io.Generator(bot.Rng);
    auto& mind = bot.Mind;
    io(mind.Held), io(mind.Ticks), io(mind.Clock);
    for (int bomb = 0; bomb <= BombSlotCount; ++bomb) io(mind.BombCell[bomb]), io(mind.BombNoticed[bomb]);
    io(mind.GoalColumn), io(mind.GoalRow), io(mind.GoalUntil), io(mind.Role);
  }
}

bool IsSlot(int value) { return value >= 0 && value <= PlayerSlotCount; }
bool IsClass(int value) { return value == ClassBomber || value == ClassEngineer; }
bool OnlyBits(uint16_t word, uint16_t bits) { return (word & ~bits) == 0; }
bool IsPixel(int64_t value) { return value >= 0 && value <= LastPixel; }
template <int Capacity>
bool FitsName(const ShortString<Capacity>& name) { return name.Length <= Capacity; }

// Kills and scores are counted per round and grow only so fast; nothing a game reaches comes
// near these, and from them even the longest match (100 000 000 ticks) cannot carry them past
// int32: a team loses under 3 kills a tick (a player dies once per reappearing, 30 ticks; a
// flag carried home costs 10 and at least 4 ticks' walk) and gains under 10 score a tick (a
// score bonus of 7 grows on at most 400 mines each 300 ticks).
constexpr int32_t MostKills = 1 << 30;
constexpr int32_t MostScore = 1 << 30;
// A computer player's bomb cell is column * 32 + row.
constexpr uint16_t LastBombCell = MaxAreaSize * 32 + MaxAreaSize;

std::string CheckSettings(const GameSettings& g) {
  // The switches read as 0 or 1 and the kills limit from 1, as a match's settings line has them.
  if (g.KillsLimit < 1) return "the kills limit is below 1";
  if (g.PlaceCost != StartPlaceCost || g.ActionDelay != StartActionDelay || g.BuildCost != StartBuildCost ||
      g.ScoreBonus != StartScoreBonus || g.BonusInterval != StartBonusInterval)
    return "the costs, delays and intervals are not the game's";
  return {};
}

// The tick's counters between two ticks: each is reset once it reaches its step.
std::string CheckCounters(const GameState& s) {
  if (s.BombTicks < 0 || s.BombTicks >= BombStepTicks) return "the bomb step counter is " + std::to_string(s.BombTicks);
  if (s.GrowthTicks < 0 || s.GrowthTicks >= GrowthStepTicks)
    return "the growth counter is " + std::to_string(s.GrowthTicks);
  if (s.BonusTicks < 0 || s.BonusTicks >= s.Settings.BonusInterval)
    return "the bonus counter is " + std::to_string(s.BonusTicks);
  if (s.FlagPhase > 2) return "the flags' phase is " + std::to_string(s.FlagPhase);
  return {};
}

std::string CheckTeams(const GameState& s) {
  for (int team = 1; team <= TeamCount; ++team) {
    const TeamScore& score = s.Scores[team];
    const std::string which = "team " + std::to_string(team);
    if (score.Kills < 0 || score.Kills > MostKills) return which + " has " + std::to_string(score.Kills) + " kills";
    if (score.Score < 0 || score.Score > MostScore) return which + " has a score of " + std::to_string(score.Score);
    if (score.Place < 0 || score.Place > MaxAreaSize * MaxAreaSize)
      return which + " has " + std::to_string(score.Place) + " places";
    if (!IsSlot(s.FlagCarrier[team])) return "a flag's carrier is not a slot";
  }
  return {};
}

// Every slot, used or not: one left empty keeps what its last player had, and the tick still
// compares its position with what the clients were told.
std::string CheckPlayers(const GameState& s) {
  const bool noArea = s.Area.Width == 0 && s.Area.Height == 0;
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    const PlayerSlot& p = s.Players[slot];
    const SentPosition& sent = s.SentPositions[slot];
    const std::string which = "player " + std::to_string(slot);
    if (p.InUse && (noArea || !TeamInArea(s.Area, p.Team) || !IsClass(p.Class)))
      return which + " has no team in the area or no class";
    if (!FitsName(p.Name)) return which + "'s name is longer than a name";
    if (p.Frame > LastAppearingFrame || !IsPixel(p.X) || !IsPixel(p.Y)) return which + " stands outside the game";
    if (sent.Frame > LastAppearingFrame || !IsPixel(sent.X) || !IsPixel(sent.Y))
      return which + " was told to stand outside the game";
    if (!OnlyBits(p.InputWord, InputAllBits)) return which + "'s input word has unknown bits";
    // A client's mirror, which the host tells no powers, has them 0.
    if (p.Fuse > StartFuse) return which + "'s fuse is " + std::to_string(p.Fuse);
    if (p.Speed > MaxSpeed) return which + "'s speed is " + std::to_string(p.Speed);
    if (p.Cooldown < 0 || p.Cooldown > s.Settings.ActionDelay)
      return which + "'s cooldown is " + std::to_string(p.Cooldown);
    // Range and bombs left may be any byte: bonuses add to them until they wrap.
  }
  return {};
}

std::string CheckBombs(const GameState& s) {
  for (int bomb = 1; bomb <= BombSlotCount; ++bomb) {
    const BombSlot& b = s.Bombs[bomb];
    const std::string which = "bomb " + std::to_string(bomb);
    if (!IsSlot(b.Owner)) return which + " has no owner slot";
    if (!IsPixel(b.X) || !IsPixel(b.Y) || b.X % CellPixels != 0 || b.Y % CellPixels != 0)
      return which + " lies outside the game or between cells";
    // Lit from a player's fuse, a lying bomb counts down to 0 and is gone.
    if (b.Fuse < (b.InUse ? 1 : 0) || b.Fuse > StartFuse) return which + "'s fuse is " + std::to_string(b.Fuse);
    if (b.Phase > 3) return which + "'s phase is " + std::to_string(b.Phase);
  }
  return {};
}

std::string CheckMachines(const GameState& s) {
  for (int local = 1; local <= LocalPlayerCount; ++local) {
    if (!IsSlot(s.LocalSlot[local])) return "a local player's slot is not a slot";
    if (!OnlyBits(s.SentInput[local], InputAllBits)) return "a local player's sent input has unknown bits";
  }
  for (const MachineSlots& machine : s.SlotMap)
    if (machine.SessionId < 0 || !IsSlot(machine.SlotOne) || !IsSlot(machine.SlotTwo))
      return "a machine's slots are not slots";
  return {};
}

std::string CheckMind(const BotMind& mind) {
  // Widened, so that a clock about to wrap is no way round.
  const uint64_t horizon = uint64_t{mind.Clock} + MindLooksAhead;
  if (!OnlyBits(mind.Held, InputKeyBits) || mind.Ticks > WalkerHoldsAtMost) return "its random walk";
  if (mind.GoalColumn > MaxAreaSize || mind.GoalRow > MaxAreaSize || mind.GoalUntil > horizon) return "its goal";
  if (mind.Role > 1) return "its role";
  for (int bomb = 0; bomb <= BombSlotCount; ++bomb) {
    const uint16_t cell = mind.BombCell[bomb];
    if (cell != 0 && (cell / 32 < 1 || cell % 32 < 1 || cell % 32 > MaxAreaSize || cell > LastBombCell))
      return "the cell of bomb " + std::to_string(bomb) + " it saw";
    if (mind.BombNoticed[bomb] > horizon) return "when it notices bomb " + std::to_string(bomb);
  }
  return {};
}

std::string CheckComputerPlayers(const GameState& s) {
  for (int entry = 1; entry <= PlayerSlotCount; ++entry) {
    const ComputerPlayer& bot = s.Bots[entry];
    if (!bot.InUse) continue;
    const std::string which = "computer player " + std::to_string(entry);
    if (!IsTeamNumber(bot.Team) || !IsClass(bot.Class) || bot.Level > BotLevel::Hard || !IsSlot(bot.Slot) ||
        bot.LocalPlayer > LocalPlayerCount || !FitsName(bot.Name) || !OnlyBits(bot.Word, InputKeyBits))
      return which + " is out of range";
    if (std::string error = CheckMind(bot.Mind); !error.empty()) return which + " is out of range: " + error;
  }
  return {};
}

// Every value as far as the game itself can take it, so that nothing the game does with a loaded
// state indexes, steps or counts past its range.
std::string CheckRanges(const GameState& s) {
  const bool noArea = s.Area.Width == 0 && s.Area.Height == 0;
  if (!noArea) {
    if (std::string error = CheckAreaHeader(s.Area); !error.empty()) return error;
  }
  for (const std::string& check : {CheckSettings(s.Settings), CheckCounters(s), CheckTeams(s), CheckPlayers(s),
                           CheckBombs(s), CheckMachines(s), CheckComputerPlayers(s)})
    if (!check.empty()) return check;
  return {};
}

}  // namespace

std::vector<uint8_t> SaveRoundState(const GameState& state) {
  Writer writer;
  writer(FormatVersion);
  Fields(writer, state);
  return std::move(writer.Bytes);
}

std::string LoadRoundState(std::span<const uint8_t> bytes, GameState& state) {
  Reader reader(bytes);
  uint8_t version = 0;
  reader(version);
  if (version != FormatVersion) return "the round state is of an unknown kind";
  GameState loaded = state;
  Fields(reader, loaded);
  if (reader.Short) return "the round state is cut short";
  if (!reader.AtEnd()) return "the round state is longer than a round state";
  if (reader.BadSwitch) return "a switch of the round state is neither 0 nor 1";
  if (std::string error = CheckRanges(loaded); !error.empty()) return "the round state is out of range: " + error;
  state = std::move(loaded);
  return {};
}

}  // namespace detonia
