// Recordings of the host's game as it is played: recorded matches ("detonia-replay 1") that
// detonia-sim plays to the very trace the host wrote. The host loop tells a recorder every
// event at the tick it took effect; the dedicated server keeps the whole game in a file, the
// window the round in progress and the last one in memory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/constants.h"
#include "record/match.h"
#include "net/sha256.h"

namespace detonia {

struct GameState;

// What a map file holds as far as the game reads it (none when the game would not read it: it
// cannot be read, is no regular file or is larger than a map).
std::vector<uint8_t> MapFileBytes(const std::string& fileName);

class MatchRecorder {
 public:
  // From start-up: the generator's seed, then every event.
  MatchRecorder(std::ostream& out, uint64_t seed);
  // From the game as it stands after tick `tick` (the start of a round).
  MatchRecorder(std::ostream& out, const GameState& state, int64_t tick);
  MatchRecorder(const MatchRecorder&) = delete;
  MatchRecorder& operator=(const MatchRecorder&) = delete;

  void Record(const MatchEvent& event);
  // Local player `localPlayer`'s keys as the tick `tick` reads them; a line when they changed.
  void Keys(int64_t tick, int localPlayer, uint16_t word);
  // A round began by game over in tick `tick`, reading the map file again: a file that now
  // holds something else goes into the recording.
  void MapReadAgain(const std::string& fileName, int64_t tick);
  // What was recorded reaches the file now (once a tick), so a recording can be read while the
  // game goes on.
  void Flush() { out_.flush(); }
  // The last lines of a recording that ends after tick `ticks`: "ticks N" and "end SHA256".
  std::string Ending(int64_t ticks) const;
  // Writes them; false when the stream failed at any point.
  bool Finish(int64_t ticks);

 private:
  void Line(const std::string& line);
  std::ostream& out_;
  Sha256Stream hash_;
  std::vector<uint8_t> mapBytes_;  // what the replay's map file holds now
  std::array<uint16_t, LocalPlayerCount + 1> keys_{};
};

// The window's: the round in progress and the last one, in memory only.
class RoundRecordings {
 public:
  RoundRecordings();
  ~RoundRecordings();
  // A round begins after tick `tick` (or this machine becomes the host mid-round): the round in
  // progress, if any, ends there and becomes the last one. `byGameOver`: a game over began it.
  void Begin(const GameState& state, int64_t tick, bool byGameOver);
  // This machine stops being the host: the round in progress becomes the last one.
  void Stop(int64_t tick);
  MatchRecorder* Current();
  // What "Save replay..." saves: right after a game over (the round in progress began with it)
  // the round that game over ended, else the round in progress up to tick `tick`; "" when none.
  std::string Saved(int64_t tick) const;

 private:
  struct Round;
  void EndCurrent(int64_t tick);
  std::unique_ptr<Round> current_;
  bool currentByGameOver_ = false;
  std::string last_;
};

}  // namespace detonia
