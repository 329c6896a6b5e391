// The game's outside world: every routine of the core reaches beyond the game state only
// through this, so the simulation runs the same in the window, in the programs without one, in
// a replay and in tests. It sends the game's messages and holds what the machine shows
// (GameDisplay). The keys are not read through it: a tick is given them.
#pragma once

#include <cstdint>

#include "game/game_display.h"
#include "game/message_records.h"

namespace detonia {

enum class RecipientKind : uint8_t { All, Host, Machine };
struct Recipient {
  RecipientKind Kind = RecipientKind::All;
  int32_t Id = 0;  // the host's id for Host, the machine's session player id for Machine
};

// A display that shows nothing, for a game no one watches.
inline GameDisplay& NoDisplay() {
  static GameDisplay none;
  return none;
}

class GameHooks {
 public:
  explicit GameHooks(GameDisplay& display) : display_(display) {}
  virtual ~GameHooks() = default;
  GameHooks(const GameHooks&) = delete;
  GameHooks& operator=(const GameHooks&) = delete;

  // Every message the game sends; each outside world says where it goes.
  virtual void SendMessage(const Recipient&, const Message&) = 0;
  GameDisplay& Display() const { return display_; }

 private:
  GameDisplay& display_;
};

// The outside world of a game no network hears (the fuzzers, benchmarks, tests that look only
// at the tables): what it sends goes nowhere.
class OfflineHooks final : public GameHooks {
 public:
  explicit OfflineHooks(GameDisplay& display = NoDisplay()) : GameHooks(display) {}
  void SendMessage(const Recipient&, const Message&) override {}
};

}  // namespace detonia
