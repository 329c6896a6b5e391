// What a machine without a window shows (the dedicated server, a headless client): errors go to
// standard error, and it keeps what its state file needs.
#pragma once

#include <iostream>
#include <string>

#include "game/game_display.h"
#include "game/game_state.h"
#include "host/host_loop.h"

namespace detonia {

class WindowlessDisplay : public GameDisplay {
 public:
  WindowlessDisplay(const GameState& state, std::string who) : state_(state), who_(std::move(who)) {}

  AreaMap LastLoaded;  // the area as last loaded or received
  int GamesOver = 0;   // "Game over" rankings the game asked to show

  void FitViewToArea(int, int) override { LastLoaded = state_.Area; }
  void ShowGameOver(const GameOverRanking&) override { ++GamesOver; }
  void ShowError(const std::string& text) override { std::cerr << who_ << ": " << text << '\n'; }

 private:
  const GameState& state_;
  std::string who_;
};

// A whole machine without a window: its state, what it shows and its loop.
struct WindowlessMachine {
  explicit WindowlessMachine(const std::string& who) : Display(State, who) {}
  GameState State;
  WindowlessDisplay Display;
  HostLoop Loop{State, Display};
};

}  // namespace detonia
