// The texts over the view: a dead local player's prompt, a local player's powers while Tab is
// held, notes rising from cells whose bonus was taken.
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "ui/view/view_texts.h"

namespace detonia {
namespace {

// Eight pixels a character; nothing is drawn.
class Measure : public DrawTarget {
 public:
  void PutPicture(int, int, int, int) override {}
  void PutSmallPicture(int, int, int, int) override {}
  void GroundPutPicture(int, int, int, int) override {}
  void CopyGroundToView() override {}
  void CopyGroundToView(const PixelRect&) override {}
  void WriteName(int, int, std::string_view) override {}
  // Each character counts 8 pixels wide at a fixed height of 12, so a test can work out a text's
  // place by hand: "+range" has six characters and is 48 wide.
  PixelRect NameRect(int x, int y, std::string_view text) override { return {x, y, 8 * int(text.size()), 12}; }
};

// Indexed by local player number, which starts at 1, so entry 0 stays empty.
const std::array<std::string, LocalPlayerCount + 1> ComeBack{"", "Press Space to come back", "Press Q to come back"};

// The player's left edge is at 120 and cells are 40 pixels wide, so its texts centre on 140.
GameState WithPlayer(int slot, uint8_t frame, int local) {
  GameState state;
  state.HostRole = true;
  PlayerSlot& player = state.Players[slot];
  player.InUse = true;
  player.Team = RedTeam;
  player.Class = ClassBomber;
  player.X = 120;
  player.Y = 80;
  player.Frame = frame;
  player.BombsLeft = 2;
  player.Range = 3;
  player.Speed = 1;
  // With local 0 no local number points at the slot, which makes it a player of another machine.
  if (local != 0) state.LocalSlot[local] = static_cast<uint8_t>(slot);
  return state;
}

TEST(ViewTexts, PromptsAndPowersOfTheLocalPlayers) {
  struct Case {
    const char* What;
    uint8_t Frame;
    int Local;
    bool Tab;
    bool Host;
    std::vector<std::string> Texts;
  };
  const Case cases[] = {
      {"a dead player one", DeadFrame, 1, false, true, {"Press Space to come back"}},
      {"a dead player two, on a client too", DeadFrame, 2, false, false, {"Press Q to come back"}},
      {"dead and Tab held: the prompt", DeadFrame, 1, true, true, {"Press Space to come back"}},
      {"alive with Tab on the host", 1, 1, true, true, {"bombs 2  range 3  speed 1"}},
      {"alive with Tab on a client, which does not know them", 1, 1, true, false, {}},
      {"alive without Tab", 1, 1, false, true, {}},
      {"appearing", FirstAppearingFrame, 1, true, true, {}},
      {"another machine's dead player", DeadFrame, 0, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Slot 3 matches neither local number in use, so mixing up slot and local number would show.
    GameState state = WithPlayer(3, c.Frame, c.Local);
    state.HostRole = c.Host;
    std::deque<RisingNote> notes;
    Measure measure;
    std::vector<std::string> texts;
    for (const ViewText& text : ViewTexts(state, ComeBack, c.Tab, notes, 0, measure)) {
      texts.push_back(text.Text);
      // Half of 8 pixels a character is 4: the 24 characters of "Press Space to come back" start
      // at 44, and 44 + 96 = 140.
      EXPECT_EQ(text.X + 4 * int(text.Text.size()), 140) << "centred on the player";
    }
    // The whole list is compared, so an empty one demands that nothing is shown.
    EXPECT_EQ(texts, c.Texts);
  }
}

TEST(ViewTexts, ANoteRisesFromItsCellAndGoes) {
  GameState state;
  Measure measure;
  std::deque<RisingNote> notes;
  NoteBonusTaken(notes, 3, 2, BonusNote(BonusRange, 7), 10);
  NoteBonusTaken(notes, 1, 1, BonusNote(NoBonus, 7), 10);  // nothing to say
  const auto at = [&](int64_t frame) { return ViewTexts(state, ComeBack, false, notes, frame, measure); };
  std::vector<ViewText> texts = at(10);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "+range");
  // Column 3 spans 80 to 120, so its centre is 100; half the note's 48 pixels is 24.
  EXPECT_EQ(texts[0].X, 100 - 24);
  EXPECT_EQ(texts[0].Y, 50);
  // Taken at frame 10, the note is 15 frames old at 25: 50 - 15 = 35.
  EXPECT_EQ(at(25)[0].Y, 35) << "a pixel a frame";
  EXPECT_TRUE(at(10 + RisingNoteFrames).empty());

  // Notes for one cell are not merged; the queue holds at its limit however many arrive.
  for (int i = 0; i < 40; ++i) NoteBonusTaken(notes, 1, 1, "+1 bomb", 100);
  EXPECT_EQ(notes.size(), MaxRisingNotes);
}

TEST(ViewTexts, EachBonusHasItsNote) {
  EXPECT_EQ(BonusNote(BonusBomb, 7), "+1 bomb");
  EXPECT_EQ(BonusNote(BonusRange, 7), "+range");
  EXPECT_EQ(BonusNote(BonusSpeed, 7), "+speed");
  EXPECT_EQ(BonusNote(BonusScore, 7), "+7");
  EXPECT_EQ(BonusNote(NoBonus, 7), "");
  // An unknown bonus number gives the same empty text as no bonus, which adds no note.
  EXPECT_EQ(BonusNote(99, 7), "");
  EXPECT_EQ(ComeBackText("Keypad 7"), "Press Keypad 7 to come back");
  EXPECT_EQ(ComeBackText(""), "Press action one to come back");
}

}  // namespace
}  // namespace detonia
