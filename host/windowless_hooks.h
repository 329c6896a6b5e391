// The outside world of a machine without a window (the dedicated server, a headless client):
// messages go to its loop, errors to standard error, and it keeps what its state file needs.
#pragma once

#include <iostream>
#include <string>

#include "game/game_hooks.h"
#include "game/game_state.h"
#include "host/host_loop.h"

namespace detonia {

class WindowlessHooks : public GameHooks {
 public:
  WindowlessHooks(const GameState& state, std::string who) : state_(state), who_(std::move(who)) {}

  HostLoop* Loop = nullptr;
  AreaMap LastLoaded;  // the area as last loaded or received
  int GamesOver = 0;   // "Game over" rankings the game asked to show

  void SendMessage(const Recipient& to, const Message& message) override {
    if (Loop) Loop->Send(to, message);
  }
  void FitViewToArea(int, int) override { LastLoaded = state_.Area; }
  void ShowGameOver(const GameOverRanking&) override { ++GamesOver; }
  void ShowError(const std::string& text) override { std::cerr << who_ << ": " << text << '\n'; }

 private:
  const GameState& state_;
  std::string who_;
};

// A whole machine without a window: its state, its hooks and its loop.
struct WindowlessMachine {
  explicit WindowlessMachine(const std::string& who) : Hooks(State, who) { Hooks.Loop = &Loop; }
  GameState State;
  WindowlessHooks Hooks;
  HostLoop Loop{State, Hooks};
};

}  // namespace detonia
