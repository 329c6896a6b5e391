// Recorded matches: a text file of settings, a map and timed events, played without a window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/machines.h"
#include "game/round.h"
#include "record/state_report.h"

namespace detonia {

struct MatchEvent {
  enum class Kind { Create, Keys, Destroy, LoadMap, Settings, Bot, RemoveBots, MapFile, Machine };
  Kind What = Kind::Create;
  int64_t Tick = 0;    // the tick its messages carry
  bool After = false;  // "after T": right after tick T ran; "at T": just before tick T
  int Line = 0;
  int Player = 0;  // local player 1 or 2
  std::string Name;
  int Team = 0;
  int Class = 0;
  uint16_t Keys = 0;
  std::string MapPath;            // resolved against the match file's folder
  std::string MapSha256;          // loadmap PATH SHA256: what the file must hold, in hex; empty: unchecked
  std::vector<uint8_t> MapBytes;  // loadmap-hex, mapfile-hex: the file's bytes (at most 1675)
  ServerOptions Options;
  BotLevel Level = BotLevel::Normal;  // a computer player's
  MachineEvent Machine;               // what the session brought
};

struct Match {
  std::optional<uint64_t> Seed;
  ServerOptions Settings;
  std::string MapPath;             // "map", resolved; empty when none
  std::string MapSha256;           // "map PATH SHA256"
  int MapLine = 0;
  std::vector<uint8_t> MapBytes;   // "map-hex"
  int64_t Ticks = 0;               // the last tick to run
  std::vector<MatchEvent> Events;  // in the order they run
  // "round-state TICK HEX": the game as it stood after tick StartTick, where the run begins
  // (the map of map-hex is then only the file the next rounds read again).
  int64_t StartTick = 0;
  std::vector<uint8_t> StartState;
};

// One statement of a match, as ParseMatch reads it back ("at T ..." or "after T ...").
std::string FormatMatchEvent(const MatchEvent& event);
// A name written between quotes, with what would break the line escaped.
std::string QuotedName(std::string_view name);
std::string HexText(std::span<const uint8_t> bytes);

// What a match file may hold, so that the memory reading one takes is bounded: a one-hour
// recording of a busy server (seven clients) takes some 27 MB and 1.1 million events at most
// (docs/match-format.md).
inline constexpr uint64_t MaxMatchBytes = uint64_t{64} << 20;
inline constexpr size_t MaxMatchEvents = 2'000'000;
// The longest line the game writes is a round state's (some 16 000 hex digits).
inline constexpr size_t MaxMatchLineBytes = 256 << 10;

struct MatchParse {
  std::optional<Match> Parsed;
  std::vector<std::string> Errors;  // "LINE: what is wrong"
  bool Recognised = false;          // it begins as a match or a recording does
};
// A text beginning "detonia-replay 1" is a recording: it must end with "end SHA256" over all
// that comes before that line, else it is cut or damaged and refused.
MatchParse ParseMatch(std::string_view text, const std::filesystem::path& baseDir);
// The file read line by line, never whole. Also refuses a file that is not a regular one or is
// larger than MaxMatchBytes, a map file that is not one (a device, a folder, larger than a map)
// and a match whose map files do not hold what their checksums say.
MatchParse ReadMatchFile(const std::filesystem::path& file);

struct MatchOutcome {
  GameState State;
  AreaMap LastLoaded;                 // the area as last loaded, before this round's changes
  int GamesOver = 0;                  // "Game over" rankings shown
  std::vector<std::string> Problems;  // refused events and errors the game reported
};

// A match played tick by tick on a host of its own, with no session: what detonia-sim and the
// window's replay viewer run. Every message the host sends becomes a trace line; a `viewer`,
// when given, is shown the frames, sounds, scores and rankings as the window would show a game.
class MatchRun {
 public:
  // Keeps the match; one moved in is not copied (a long recording's events take some memory).
  MatchRun(Match match, std::ostream* trace, GameDisplay* viewer = nullptr);
  ~MatchRun();
  MatchRun(const MatchRun&) = delete;
  MatchRun& operator=(const MatchRun&) = delete;

  // Runs the next tick's events and the tick itself; nothing once the last tick has run.
  void StepTick();
  bool Finished() const { return tick_ >= match_.Ticks; }
  int64_t Tick() const { return tick_; }  // the last tick run, 0 before the first
  const Match& Source() const { return match_; }
  MatchOutcome& Outcome() { return outcome_; }

  class SimHooks;

 private:
  Match match_;
  MatchOutcome outcome_;
  std::unique_ptr<SimHooks> hooks_;
  LocalKeys keys_{};  // the local players' keys as last recorded
  // Maps given in hex are kept on disk, for the load and for the rounds that read them again.
  std::string WriteMapFile(const std::vector<uint8_t>& bytes);
  void RunEvents(bool after);
  std::filesystem::path hexFile_;
  int64_t tick_ = 0;
  size_t nextEvent_ = 0;
};

// Plays the match on a host without a window; writes one trace line per message sent.
// `afterTick`, when given, sees the state after every tick, as the window would draw it.
MatchOutcome RunMatch(Match match, std::ostream* trace,
                      const std::function<void(GameState&, int64_t tick)>& afterTick = {});

// The state file: teams, players, bombs, flags and every cell that differs from LastLoaded
// (every non-zero cell with `fullArea`).
std::string FormatStateReport(const MatchOutcome& outcome, bool fullArea = false);

}  // namespace detonia
