// Turning the game state into a frame: which atlas cell goes where, in which order. Works
// against a small drawing interface, so it can be checked without a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace detonia {

struct GameState;

// The atlas is 18 by 12 cells of 40 by 40 pixels (36 by 24 small cells of 20 by 20); pure
// white pixels of the atlas are never copied.
inline constexpr int AtlasColumns = 18;
inline constexpr int AtlasRows = 12;

// A rectangle of view pixels; it may reach off the view.
struct PixelRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const PixelRect&) const = default;
};

class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  // Copies atlas cell (column, row) onto the view at pixel (x, y), clipped, skipping white.
  virtual void PutPicture(int x, int y, int row, int column) = 0;
  // The same for the 20 by 20 small cell (column, row).
  virtual void PutSmallPicture(int x, int y, int row, int column) = 0;
  // Copies atlas cell (column, row) into the ground cache at (x, y), skipping white.
  virtual void GroundPutPicture(int x, int y, int row, int column) = 0;
  // Copies the whole ground cache onto the view, opaque.
  virtual void CopyGroundToView() = 0;
  // The same for the part of both within the rectangle.
  virtual void CopyGroundToView(const PixelRect& rect) = 0;
  // White text in a one-pixel black outline, clear background, "Comic Sans MS" 8 points,
  // top-left of the text at (x, y).
  virtual void WriteName(int x, int y, std::string_view name) = 0;
  // Every pixel that WriteName(x, y, name) may change.
  virtual PixelRect NameRect(int x, int y, std::string_view name) = 0;
};

// The part of a size by size square at (x, y) that lies on a width by height image, in the
// square's own pixels: columns Left..Right - 1, rows Top..Bottom - 1; none when it is off the
// image. Any int position is fine: pictures are drawn where other machines say.
struct SquareClip {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool Empty() const { return Left >= Right || Top >= Bottom; }
};
SquareClip ClipSquare(int x, int y, int size, int width, int height);

// Repaints the ground cache from the layers: floor, blocks, buildings, mine cells, bonuses.
void DrawGround(const GameState& state, DrawTarget& target);
// The same for one cell of the area; nothing for a cell outside it.
void DrawGroundCell(const GameState& state, DrawTarget& target, int column, int row);
// A lying bomb, or an exploding one with its four flame arms.
void DrawBomb(const GameState& state, DrawTarget& target, int slot);
// A short text over the view, drawn last and like a name: a prompt, a note rising from a cell.
struct ViewText {
  int X = 0;
  int Y = 0;
  std::string Text;  // Latin-1, as names
};

// One whole frame: the ground (repainted first when any of it is dirty), bombs, players, flags,
// then the texts.
void DrawFrame(GameState& state, DrawTarget& target, bool tabHeld, const std::vector<ViewText>& texts = {});

// One sprite as drawn onto the view, and the view pixels it covers.
struct SpriteDraw {
  enum class Kind { Picture, SmallPicture, Name };
  Kind What = Kind::Picture;
  int X = 0;
  int Y = 0;
  int Row = 0;
  int Column = 0;
  std::string Name;
  PixelRect Covers;
  bool operator==(const SpriteDraw&) const = default;
};

// What the view showed after the last frame beyond the ground cache. Whole: the view holds
// nothing to build on (a new surface or size), so the next frame is drawn whole.
struct FrameMemory {
  bool Whole = true;
  std::vector<SpriteDraw> Sprites;
};

struct FrameChanges {
  bool Whole = false;            // the whole view changed
  std::vector<PixelRect> Rects;  // else these parts of it, possibly none
};

// The same picture as DrawFrame, drawn by changing only what differs from the last frame: the
// dirty ground cells, and the places of last frame's and this frame's sprites, which are
// restored from the ground cache and drawn again.
FrameChanges DrawChangedFrame(GameState& state, DrawTarget& target, bool tabHeld, FrameMemory& memory,
                              const std::vector<ViewText>& texts = {});

}  // namespace detonia
