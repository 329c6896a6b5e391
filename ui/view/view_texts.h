// What the view writes over the game for the people at this machine: a dead local player's
// prompt to come back, a local player's powers while Tab is held (on the host, which knows
// them), and a short note rising from a cell whose bonus was just taken. Plain C++.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/constants.h"
#include "ui/view/frame_drawing.h"

namespace detonia {

struct GameState;

struct RisingNote {
  int Column = 0;
  int Row = 0;
  std::string Text;
  int64_t Born = 0;  // the frame it was taken in
};
// A note rises a pixel a frame for this many frames, then goes.
inline constexpr int RisingNoteFrames = 30;
inline constexpr size_t MaxRisingNotes = 32;

// "+1 bomb", "+range", "+speed", "+7" (the score a score bonus gives); nothing for no bonus.
std::string BonusNote(uint8_t bonus, int32_t scoreBonus);
// "Press Space to come back", naming the key (or pad button) of that player's action one.
std::string ComeBackText(const std::string& keyCaption);

// Keeps `notes` to those still rising at frame `now`, adds one for a taken bonus.
void NoteBonusTaken(std::deque<RisingNote>& notes, int column, int row, const std::string& text, int64_t now);

// The texts of this frame, each centred on what it belongs to. `comeBack` is indexed by local
// player 1 and 2.
std::vector<ViewText> ViewTexts(const GameState& state, const std::array<std::string, LocalPlayerCount + 1>& comeBack,
                                bool tabHeld, std::deque<RisingNote>& notes, int64_t now, DrawTarget& measure);

}  // namespace detonia
