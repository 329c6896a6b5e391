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

// What the game indexes or steps with must be in its range.
std::string CheckRanges(const GameState& s) {
  const AreaMap& area = s.Area;
  const bool noArea = area.Width == 0 && area.Height == 0;
  if (!noArea) {
    if (std::string error = CheckAreaHeader(area); !error.empty()) return error;
  }
  if (s.Settings.KillsLimit < 1) return "the kills limit is below 1";
  for (int team = 1; team <= TeamCount; ++team)
    if (!IsSlot(s.FlagCarrier[team])) return "a flag's carrier is not a slot";
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    const PlayerSlot& p = s.Players[slot];
    if (!p.InUse) continue;
    if (!IsTeamNumber(p.Team) || !IsClass(p.Class)) return "player " + std::to_string(slot) + " has no team or class";
    if (p.Frame > LastAppearingFrame || p.X > LastPixel || p.Y > LastPixel)
      return "player " + std::to_string(slot) + " stands outside the game";
  }
  for (int bomb = 1; bomb <= BombSlotCount; ++bomb) {
    const BombSlot& b = s.Bombs[bomb];
    if (!IsSlot(b.Owner)) return "bomb " + std::to_string(bomb) + " has no owner slot";
    if (b.InUse && (b.X < 0 || b.Y < 0 || b.X > LastPixel || b.Y > LastPixel))
      return "bomb " + std::to_string(bomb) + " lies outside the game";
  }
  for (int local = 1; local <= LocalPlayerCount; ++local)
    if (!IsSlot(s.LocalSlot[local])) return "a local player's slot is not a slot";
  for (const MachineSlots& machine : s.SlotMap)
    if (machine.SessionId < 0 || !IsSlot(machine.SlotOne) || !IsSlot(machine.SlotTwo))
      return "a machine's slots are not slots";
  for (int entry = 1; entry <= PlayerSlotCount; ++entry) {
    const ComputerPlayer& bot = s.Bots[entry];
    if (!bot.InUse) continue;
    if (!IsTeamNumber(bot.Team) || !IsClass(bot.Class) || bot.Level > BotLevel::Hard || !IsSlot(bot.Slot) ||
        bot.LocalPlayer > LocalPlayerCount || bot.Mind.GoalColumn > MaxAreaSize || bot.Mind.GoalRow > MaxAreaSize)
      return "computer player " + std::to_string(entry) + " is out of range";
  }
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
