/*
 * Paints a frame in two layers: the area's cells go into a ground cache, and bombs, players, flags
 * and texts go over a copy of it on the view. DrawFrame copies the whole cache and draws every
 * sprite. DrawChangedFrame runs the same sprite pass into a list first, compares that with the
 * list kept from the last frame, and restores and redraws only what it must. Both reset the dirty
 * marks in the game state, so those marks can keep just one ground cache up to date.
 */
#include "ui/view/frame_drawing.h"

#include <algorithm>

#include "game/area_map.h"
#include "game/game_state.h"

namespace detonia {

namespace {

constexpr int BonusColumnOffset = 13;
constexpr int ExplosionColumnBase = 10;  // fuse 3, 2, 1 give columns 7, 8, 9
constexpr int PlayerRowOffset = 4;
constexpr int StateRow = 9;
constexpr int FlagRow = 10;
constexpr int ClassIconSmallRow = 0;
constexpr int BomberIconSmallColumn = 4;
constexpr int EngineerIconSmallColumn = 5;
// Team marks: the small mark of team t in small column t - 1, the claimed floor with it in
// column t + 3 of row 4.
constexpr int MarkSmallRow = 8;
constexpr int MarkedFloorRow = 4;
constexpr int MarkedFloorColumnOffset = 3;
// Where the small mark goes on a player's and on a flag's picture: the player's lower right,
// the middle of the flag's cloth (so a carried flag's mark never hides its carrier's).
constexpr int PlayerMarkOffset = 24;
constexpr int FlagMarkX = 13;
constexpr int FlagMarkY = 3;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// The flame of an arm covers free floor, bomb marks and mine cells; anything else stops it.
bool FlameContinues(const AreaMap& area, int column, int row) {
  // An arm that runs off the stored cells ends here, before CellValue is asked for a cell that
  // does not exist.
  if (!IsStoredCell(BlockLayer, column, row)) return false;
  const int block = CellValue(area, BlockLayer, column, row);
  return block < 2 || block == BlockMine;
}

}  // namespace

SquareClip ClipSquare(int x, int y, int size, int width, int height) {
  // A square wholly off the image goes before the subtractions below could overflow.
  if (x <= -size || y <= -size || x >= width || y >= height) return {};
  // With size 40 and width 400, x = -10 gives columns 10 to 39 and x = 380 gives columns 0 to 19.
  return {std::max(0, -x), std::max(0, -y), std::min(size, width - x), std::min(size, height - y)};
}

void DrawGroundCell(const GameState& state, DrawTarget& target, int x, int y) {
  const AreaMap& area = state.Area;
  if (x < 1 || y < 1 || x > AreaColumns(area) || y > AreaRows(area)) return;
  // Cells count from 1 and pixels from 0, so column 3 starts at pixel 80.
  const int px = (x - 1) * CellPixels;
  const int py = (y - 1) * CellPixels;
  const int ground = CellValue(area, GroundLayer, x, y);
  const int block = CellValue(area, BlockLayer, x, y);
  const int bonus = CellValue(area, BonusLayer, x, y);
  // With team marks on, the floor claimed by team 2 comes from column 5 of row 4. Otherwise a
  // ground value other than 0 is itself the column in row 1.
  if (const int team = ground - TerritoryBase; state.TeamMarks && IsTeamNumber(team))
    target.GroundPutPicture(px, py, MarkedFloorRow, team + MarkedFloorColumnOffset);
  else if (ground != 0)
    target.GroundPutPicture(px, py, 1, ground);
  // The pictures are laid over the floor just drawn, whose pixels show through where the block's
  // picture is white. Each range counts columns from its own base: block 105 takes column 5 of row
  // 3.
  if (InRange(block, 2, 100)) target.GroundPutPicture(px, py, 2, block);
  if (InRange(block, 100, 106) || InRange(block, 108, 199)) target.GroundPutPicture(px, py, 3, block - 100);
  if (block >= BlockBuildingStage1) target.GroundPutPicture(px, py, 11, block - 200);
  if ((block == BlockBombOnMine || block == BlockMine) && state.Settings.MinesEnabled)
    target.GroundPutPicture(px, py, 11, 0);
  // A bonus under any other block stays hidden until that block is gone and the cell is drawn
  // again. It comes last, so it lies over a mine's picture; bonus 1 is column 14.
  if (bonus != 0 && (block == BlockFree || block == BlockMine))
    target.GroundPutPicture(px, py, 0, bonus + BonusColumnOffset);
}

void DrawGround(const GameState& state, DrawTarget& target) {
  ForEachAreaCell(state.Area, [&](int x, int y) { DrawGroundCell(state, target, x, y); });
}

void DrawBomb(const GameState& state, DrawTarget& target, int slot) {
  const BombSlot& bomb = state.Bombs[slot];
  // While the bomb lies, its phase runs through columns 3 to 6 and repeats: phase 6 shows column
  // 5.
  if (bomb.Fuse >= TriggeredFuse) {
    target.PutPicture(bomb.X, bomb.Y, 0, 3 + bomb.Phase % 4);
    return;
  }
  const int column = ExplosionColumnBase - bomb.Fuse;
  target.PutPicture(bomb.X, bomb.Y, 0, column);
  constexpr int Arms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};  // right, left, down, up
  // The arms are followed in cells but drawn in pixels from the bomb's own position. A bomb at X =
  // 80 is in column 3.
  const int cellColumn = bomb.X / CellPixels + 1;
  const int cellRow = bomb.Y / CellPixels + 1;
  for (const auto& arm : Arms)
    for (int i = 1; i <= bomb.Range; ++i) {
      // The cell that stops an arm gets no flame itself: with range 3 and a wall two cells away,
      // one picture is drawn on that side.
      if (!FlameContinues(state.Area, cellColumn + i * arm[0], cellRow + i * arm[1])) break;
      target.PutPicture(bomb.X + i * CellPixels * arm[0], bomb.Y + i * CellPixels * arm[1], 0, column);
    }
}

namespace {

// Rectangles that merely touch do not overlap, so a name ending at row 20 leaves room for one
// starting there.
bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// Where a name goes: above its player, or for players standing together a line higher for each
// earlier name in its way (a line lower at the top of the view).
int NameRow(DrawTarget& target, int x, int y, std::string_view name, std::vector<PixelRect>& written) {
  const auto clear = [&](int row) {
    const PixelRect rect = target.NameRect(x, row, name);
    return std::none_of(written.begin(), written.end(), [&](const PixelRect& other) { return Overlap(rect, other); });
  };
  // At least 1, so that the search below moves even if the target reports an empty rectangle.
  const int line = std::max(target.NameRect(x, y, name).Height, 1);
  int row = y;
  // Bounded by the number of players, so the search ends even where no free row is found.
  for (int step = 0; step < PlayerSlotCount && !clear(row); ++step) row -= line;
  // For names 12 high whose rectangles start at the row given, three players at y = 20 get rows
  // 20, 8 and 32: the third would land at -4, so it starts over from 20 and goes down.
  if (target.NameRect(x, row, name).Y < 0) {
    row = y;
    for (int step = 0; step < PlayerSlotCount && !clear(row); ++step) row += line;
  }
  // Kept for the names that follow: a player in a later slot gives way to those in earlier ones.
  written.push_back(target.NameRect(x, row, name));
  return row;
}

void DrawFlags(const GameState& state, DrawTarget& target);

// Bombs, players, flags and texts, drawn over a view that shows the ground cache.
void DrawSprites(const GameState& state, DrawTarget& target, bool tabHeld, const std::vector<ViewText>& texts) {
  for (int slot = 1; slot <= BombSlotCount; ++slot)
    if (state.Bombs[slot].InUse) DrawBomb(state, target, slot);
  // Starts empty in every frame, so where a name goes depends on this frame's positions alone.
  std::vector<PixelRect> names;

  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    const PlayerSlot& player = state.Players[slot];
    if (!player.InUse) continue;
    // A living player's picture is in the row of the team, row 5 for team 1, with the frame as its
    // column. Later frames share one row for all teams, counted from DeadFrame, and carry no team
    // mark.
    if (player.Frame <= LastAliveFrame) {
      target.PutPicture(player.X, player.Y, player.Team + PlayerRowOffset, player.Frame);
      if (state.TeamMarks && IsTeamNumber(player.Team))
        target.PutSmallPicture(player.X + PlayerMarkOffset, player.Y + PlayerMarkOffset, MarkSmallRow,
                               player.Team - 1);
    } else {
      target.PutPicture(player.X, player.Y, StateRow, player.Frame - DeadFrame);
    }
    if (state.ShowProfessions && (player.Class == ClassBomber || player.Class == ClassEngineer))
      target.PutSmallPicture(player.X - 10, player.Y - 10, ClassIconSmallRow,
                             player.Class == ClassBomber ? BomberIconSmallColumn : EngineerIconSmallColumn);
    // Each name is written right after its player, so the picture of a player in a later slot can
    // cover it.
    if (state.ShowNames || tabHeld)
      target.WriteName(player.X + 10, NameRow(target, player.X + 10, player.Y - 10, player.Name.View(), names),
                       player.Name.View());
  }
  DrawFlags(state, target);
  for (const ViewText& text : texts) target.WriteName(text.X, text.Y, text.Text);
}

void DrawFlags(const GameState& state, DrawTarget& target) {
  if (!state.Settings.FlagsEnabled) return;
  for (int team = 1; team <= TeamCount; ++team) {
    if (!TeamInArea(state.Area, team)) continue;
    // Each team has three columns in the row: team 2 at phase 4 shows column 4.
    const int column = (team - 1) * 3 + state.FlagPhase % 3;
    const int carrier = state.FlagCarrier[team];
    // A carrier outside the slot range means nobody holds the flag, which then stands on its base.
    // Bases are cells counted from 1 and need converting; a player's position is already in
    // pixels.
    const bool carried = carrier >= 1 && carrier <= PlayerSlotCount;
    const int x = carried ? state.Players[carrier].X : (state.Area.BaseX[team - 1] - 1) * CellPixels;
    const int y = carried ? state.Players[carrier].Y : (state.Area.BaseY[team - 1] - 1) * CellPixels;
    target.PutPicture(x, y, FlagRow, column);
    if (state.TeamMarks) target.PutSmallPicture(x + FlagMarkX, y + FlagMarkY, MarkSmallRow, team - 1);
  }
}

// Writes the sprites down instead of drawing them; names are measured by the real target.
class SpriteList : public DrawTarget {
 public:
  // The list keeps a reference, so the measuring target must outlive it. Recording changes nothing
  // on that target.
  explicit SpriteList(DrawTarget& measure) : measure_(measure) {}
  std::vector<SpriteDraw> Sprites;

  void PutPicture(int x, int y, int row, int column) override {
    Sprites.push_back({SpriteDraw::Kind::Picture, x, y, row, column, {}, {x, y, CellPixels, CellPixels}});
  }
  void PutSmallPicture(int x, int y, int row, int column) override {
    constexpr int Small = CellPixels / 2;
    Sprites.push_back({SpriteDraw::Kind::SmallPicture, x, y, row, column, {}, {x, y, Small, Small}});
  }
  void WriteName(int x, int y, std::string_view name) override {
    // The text is copied because the list outlives the call, and is compared and written again in
    // the next frame's turn. Its rectangle is measured now, so the old place is still known when
    // the name is gone.
    Sprites.push_back({SpriteDraw::Kind::Name, x, y, 0, 0, std::string(name), measure_.NameRect(x, y, name)});
  }
  PixelRect NameRect(int x, int y, std::string_view name) override { return measure_.NameRect(x, y, name); }
  void GroundPutPicture(int, int, int, int) override {}
  void CopyGroundToView() override {}
  void CopyGroundToView(const PixelRect&) override {}

 private:
  DrawTarget& measure_;
};

// Keeps the recorded order, which decides what covers what where sprites overlap.
void Replay(const std::vector<SpriteDraw>& sprites, DrawTarget& target) {
  for (const SpriteDraw& sprite : sprites) switch (sprite.What) {
      case SpriteDraw::Kind::Picture: target.PutPicture(sprite.X, sprite.Y, sprite.Row, sprite.Column); break;
      case SpriteDraw::Kind::SmallPicture:
        target.PutSmallPicture(sprite.X, sprite.Y, sprite.Row, sprite.Column);
        break;
      case SpriteDraw::Kind::Name: target.WriteName(sprite.X, sprite.Y, sprite.Name); break;
    }
}

}  // namespace

// No FrameMemory is updated here. Before DrawChangedFrame goes on with a view drawn this way, its
// memory must be set to Whole.
void DrawFrame(GameState& state, DrawTarget& target, bool tabHeld, const std::vector<ViewText>& texts) {
  if (state.GroundDirty || state.GroundDirtyCells.any()) DrawGround(state, target);
  state.GroundDirty = false;
  state.GroundDirtyCells.reset();
  target.CopyGroundToView();
  DrawSprites(state, target, tabHeld, texts);
}

FrameChanges DrawChangedFrame(GameState& state, DrawTarget& target, bool tabHeld, FrameMemory& memory,
                              const std::vector<ViewText>& texts) {
  // Recorded before anything is drawn, since the comparison with the last frame decides whether
  // drawing is needed at all.
  SpriteList now(target);
  DrawSprites(state, now, tabHeld, texts);
  FrameChanges changes;
  if (state.GroundDirty || memory.Whole) {
    if (state.GroundDirty) DrawGround(state, target);
    state.GroundDirty = false;
    state.GroundDirtyCells.reset();
    target.CopyGroundToView();
    Replay(now.Sprites, target);
    // Clears Whole as well, so the next call can build on this frame.
    memory = {false, std::move(now.Sprites)};
    changes.Whole = true;
    return changes;
  }

  for (size_t cell = 0; cell < state.GroundDirtyCells.size(); ++cell) {
    if (!state.GroundDirtyCells.test(cell)) continue;
    // The bits run row by row with MaxAreaSize to a row, whatever the size of the current area.
    // Were that 20, bit 23 would be column 4 of row 2.
    const int column = static_cast<int>(cell) % MaxAreaSize + 1;
    const int row = static_cast<int>(cell) / MaxAreaSize + 1;
    DrawGroundCell(state, target, column, row);
    changes.Rects.push_back({(column - 1) * CellPixels, (row - 1) * CellPixels, CellPixels, CellPixels});
  }
  state.GroundDirtyCells.reset();
  // Both must hold: a changed cell may lie under sprites that stand still, and sprites may move
  // over unchanged ground. Returning here leaves the memory as it is, since it already equals this
  // frame.
  if (changes.Rects.empty() && now.Sprites == memory.Sprites) return changes;

  // Once last frame's sprites are gone the view is the ground cache again; this frame's then
  // go over it in the order DrawFrame draws them.
  for (const SpriteDraw& sprite : memory.Sprites) changes.Rects.push_back(sprite.Covers);
  // All of the last frame's sprites are wiped, even those that did not move, so all of this
  // frame's have to be replayed. A restored rectangle may also have cut into a neighbour.
  for (const PixelRect& rect : changes.Rects) target.CopyGroundToView(rect);
  Replay(now.Sprites, target);
  // These places needed no restoring, as the view already showed plain ground there. They are
  // added for the caller, who has to refresh them on screen.
  for (const SpriteDraw& sprite : now.Sprites) changes.Rects.push_back(sprite.Covers);
  // Moved last, since the loop above still reads the list.
  memory.Sprites = std::move(now.Sprites);
  return changes;
}

}  // namespace detonia
