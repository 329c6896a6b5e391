/*
 * Builds the list of texts to draw over one frame, each with its top-left position. ViewTexts
 * measures every text through the DrawTarget to centre it, first for the local players and then
 * for the rising notes. The caller owns the note queue and passes it to both NoteBonusTaken and
 * ViewTexts, which drop expired notes from its front. Both need `now` from the same frame count,
 * and it must not run backwards.
 */
#include "ui/view/view_texts.h"

#include <algorithm>

#include "game/game_state.h"

namespace detonia {

namespace {

ViewText Centred(DrawTarget& measure, int centreX, int y, std::string text) {
  // Measured before the text is moved into the result. A text 41 pixels wide centred on 100 starts
  // at 100 - 20 = 80.
  const int width = measure.NameRect(0, 0, text).Width;
  return {centreX - width / 2, y, std::move(text)};
}

// Stops at the first note still rising, so the queue must stay in order of Born. A note born in
// frame 100 is kept through frame 129 and dropped at 130.
void DropRisen(std::deque<RisingNote>& notes, int64_t now) {
  while (!notes.empty() && now - notes.front().Born >= RisingNoteFrames) notes.pop_front();
}

}  // namespace

std::string BonusNote(uint8_t bonus, int32_t scoreBonus) {
  switch (bonus) {
    case BonusBomb: return "+1 bomb";
    case BonusRange: return "+range";
    case BonusSpeed: return "+speed";
    case BonusScore: return "+" + std::to_string(scoreBonus);
    default: return {};
  }
}

std::string ComeBackText(const std::string& keyCaption) {
  return "Press " + (keyCaption.empty() ? std::string("action one") : keyCaption) + " to come back";
}

void NoteBonusTaken(std::deque<RisingNote>& notes, int column, int row, const std::string& text, int64_t now) {
  DropRisen(notes, now);
  // BonusNote gives an empty text for a value it does not know, and such a note is not queued.
  if (text.empty()) return;
  // The oldest note makes room, so the queue never grows past MaxRisingNotes here.
  if (notes.size() >= MaxRisingNotes) notes.pop_front();
  notes.push_back({column, row, text, now});
}

std::vector<ViewText> ViewTexts(const GameState& state, const std::array<std::string, LocalPlayerCount + 1>& comeBack,
                                bool tabHeld, std::deque<RisingNote>& notes, int64_t now, DrawTarget& measure) {
  std::vector<ViewText> texts;
  for (int local = 1; local <= LocalPlayerCount; ++local) {
    const int slot = state.LocalSlot[local];
    // The range tests come first because the slot then indexes Players.
    if (slot < 1 || slot > PlayerSlotCount || !state.Players[slot].InUse) continue;
    const PlayerSlot& player = state.Players[slot];
    const int centre = player.X + CellPixels / 2;
    if (player.Frame == DeadFrame) {
      texts.push_back(Centred(measure, centre, player.Y + CellPixels / 3, comeBack[local]));
    } else if (tabHeld && state.HostRole && IsAliveFrame(player.Frame)) {
      texts.push_back(Centred(measure, centre, player.Y + CellPixels + 2,
                              "bombs " + std::to_string(player.BombsLeft) + "  range " + std::to_string(player.Range) +
                                  "  speed " + std::to_string(player.Speed)));
    }
  }
  DropRisen(notes, now);
  for (const RisingNote& note : notes) {
    // Below RisingNoteFrames after DropRisen; subtracted from y, it lifts the text one pixel a
    // frame.
    const int age = static_cast<int>(now - note.Born);
    // Columns and rows count from 1, so column 1 is centred half a cell from the left edge.
    texts.push_back(Centred(measure, (note.Column - 1) * CellPixels + CellPixels / 2,
                            (note.Row - 1) * CellPixels + CellPixels / 4 - age, note.Text));
  }
  return texts;
}

}  // namespace detonia
