/*
 * Draws the game in software into two images: a ground cache that holds the floor, and the view
 * that is shown. Initialize turns the atlas into pixels that are either opaque or zero and
 * measures each cell row, which later lets Copy move whole runs of pixels. A frame is built by
 * copying ground into the view and laying pictures and names over it. Names are rendered once into
 * stamps, and WriteName blends those stamps without a painter. Initialize has to come before the
 * drawing calls, since they read the atlas and both images.
 */
#include "ui/view/qt_draw_target.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "ui/record_text.h"

namespace detonia {

namespace {

constexpr int Cell = 40;
constexpr int SmallCell = 20;
constexpr QRgb White = 0xFFFFFFFF;
constexpr size_t MaxNameStamps = 64;

}  // namespace

void QtDrawTarget::Initialize(const QImage& atlas, const QImage& title) {
  // The same atlas again (a new surface for the title, full screen): already prepared.
  if (atlas.cacheKey() != atlasSource_ || atlas_.isNull()) {
    // The conversion leaves the caller's image untouched. In this format a transparent pixel can
    // be stored as plain 0, the one value that Copy and MeasureSpans test for.
    atlas_ = atlas.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < atlas_.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(atlas_.scanLine(y));
      for (int x = 0; x < atlas_.width(); ++x)
        line[x] = (line[x] | 0xFF000000) == White ? 0 : (line[x] | 0xFF000000);
    }
    // Measured only after the loop above has cleared the white pixels, because the spans count
    // every nonzero pixel as opaque.
    MeasureSpans(Cell, cellSpans_);
    MeasureSpans(SmallCell, smallSpans_);
    atlasSource_ = atlas.cacheKey();
  }
  ground_ = title.convertToFormat(QImage::Format_RGB32);
  view_ = QImage(ground_.size(), QImage::Format_RGB32);
  view_.fill(Qt::black);
}

// Fills one entry per pixel row and cell column, at index y * columns + column. Opaque pixels at
// 5, 6, 8 and 9 give First 5, Last 9 and a count of 4; the span is 5 wide, so it is not Solid.
void QtDrawTarget::MeasureSpans(int size, std::vector<RowSpan>& spans) {
  const int columns = atlas_.width() / size;
  spans.assign(static_cast<size_t>(columns) * atlas_.height(), RowSpan{});
  for (int y = 0; y < atlas_.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(atlas_.constScanLine(y));
    for (int column = 0; column < columns; ++column) {
      RowSpan& span = spans[static_cast<size_t>(y) * columns + column];
      int opaque = 0;
      for (int x = 0; x < size; ++x) {
        if (line[column * size + x] == 0) continue;
        // Last below First marks a span with no opaque pixel yet, so First is set just once, by
        // the leftmost one.
        if (span.Last < span.First) span.First = static_cast<int16_t>(x);
        span.Last = static_cast<int16_t>(x);
        ++opaque;
      }
      span.Solid = opaque > 0 && opaque == span.Last - span.First + 1;
    }
  }
}

// Here y is a pixel row of the whole atlas, not of a cell, and sourceX is the cell's left edge: 80
// with size 40 gives column 2.
const QtDrawTarget::RowSpan& QtDrawTarget::SpanOf(int size, int sourceX, int y) const {
  const std::vector<RowSpan>& spans = size == Cell ? cellSpans_ : smallSpans_;
  const int columns = atlas_.width() / size;
  return spans[static_cast<size_t>(y) * columns + sourceX / size];
}

void QtDrawTarget::Fit(int width, int height) {
  // At least one pixel each way, so a zero or negative area still gives real images instead of
  // null ones.
  const QSize size(std::max(width, 1), std::max(height, 1));
  // An area of the size shown (another map, full screen) keeps the images: freeing and mapping
  // them anew costs more than their pixels.
  if (ground_.size() != size || ground_.format() != QImage::Format_RGB32) ground_ = QImage(size, QImage::Format_RGB32);
  ground_.fill(Qt::black);
  if (view_.size() != size) view_ = QImage(size, QImage::Format_RGB32);
  view_.fill(Qt::black);
}

// A square of the atlas onto an image, clipped to both, skipping transparent pixels.
void QtDrawTarget::Copy(QImage& destination, int x, int y, int sourceX, int sourceY, int size) {
  // A square that is not wholly inside the atlas is dropped. This also keeps the index in SpanOf
  // within its table.
  if (sourceX < 0 || sourceY < 0 || sourceX + size > atlas_.width() || sourceY + size > atlas_.height()) return;
  const SquareClip clip = ClipSquare(x, y, size, destination.width(), destination.height());
  for (int row = clip.Top; row < clip.Bottom; ++row) {
    const RowSpan& span = SpanOf(size, sourceX, sourceY + row);
    // The clip is counted from the square's own corner, like the span. A square at x = -10 has its
    // clip start at 10, so a span of 5 to 30 copies 10 to 30. An empty row (0 to -1) ends up with
    // first above last and is skipped.
    const int first = std::max<int>(clip.Left, span.First);
    const int last = std::min<int>(clip.Right - 1, span.Last);
    if (first > last) continue;
    const auto* from = reinterpret_cast<const QRgb*>(atlas_.constScanLine(sourceY + row)) + sourceX;
    auto* to = reinterpret_cast<QRgb*>(destination.scanLine(y + row));
    // Without gaps there is nothing to test, so the run goes over as one block.
    if (span.Solid) {
      std::memcpy(to + x + first, from + first, static_cast<size_t>(last - first + 1) * sizeof(QRgb));
      continue;
    }
    for (int column = first; column <= last; ++column)
      if (from[column] != 0) to[x + column] = from[column];
  }
}

void QtDrawTarget::PutPicture(int x, int y, int row, int column) {
  Copy(view_, x, y, column * Cell, row * Cell, Cell);
}

void QtDrawTarget::PutSmallPicture(int x, int y, int row, int column) {
  Copy(view_, x, y, column * SmallCell, row * SmallCell, SmallCell);
}

void QtDrawTarget::GroundPutPicture(int x, int y, int row, int column) {
  Copy(ground_, x, y, column * Cell, row * Cell, Cell);
}

void QtDrawTarget::CopyGroundToView() {
  CopyGroundToView({0, 0, std::min(view_.width(), ground_.width()), std::min(view_.height(), ground_.height())});
}

void QtDrawTarget::CopyGroundToView(const PixelRect& rect) {
  // In 64 bits: the rectangle comes from positions other machines send.
  const auto clamp = [](int64_t value, int high) { return static_cast<int>(std::clamp<int64_t>(value, 0, high)); };
  const int width = std::min(view_.width(), ground_.width());
  const int height = std::min(view_.height(), ground_.height());
  const int left = clamp(rect.X, width);
  // Both edges are clamped separately: X = -10 with Width 40 gives 0 to 30, and a rectangle wholly
  // outside collapses to nothing.
  const int right = clamp(int64_t{rect.X} + rect.Width, width);
  const int top = clamp(rect.Y, height);
  const int bottom = clamp(int64_t{rect.Y} + rect.Height, height);
  // Needed before the memcpy: a negative difference cast to size_t would become a huge length.
  if (left >= right) return;
  for (int row = top; row < bottom; ++row)
    std::memcpy(reinterpret_cast<QRgb*>(view_.scanLine(row)) + left,
                reinterpret_cast<const QRgb*>(ground_.constScanLine(row)) + left,
                static_cast<size_t>(right - left) * sizeof(QRgb));
}

// Uses the same stamp as WriteName, so the rectangle covers exactly what that call may touch. It
// is not clipped to the view.
PixelRect QtDrawTarget::NameRect(int x, int y, std::string_view name) {
  const NameStamp& stamp = StampOf(name);
  return {x + stamp.Offset.x(), y + stamp.Offset.y(), stamp.Picture.width(), stamp.Picture.height()};
}

// The reference holds until a later call with a new name finds the map full and clears it, so use
// it before asking for another stamp.
const QtDrawTarget::NameStamp& QtDrawTarget::StampOf(std::string_view name) {
  const std::string key(name);
  if (const auto found = names_.find(key); found != names_.end()) return found->second;
  // Names come and go with players; a bound keeps a long session from collecting them all.
  if (names_.size() >= MaxNameStamps) names_.clear();

  QFont font("Comic Sans MS");
  font.setPointSize(8);
  const QFontMetrics metrics(font);
  const QString text = ShownText(name);
  // Around the baseline's start: the glyphs' ink, the line's box, and the outline around both.
  const QRect box = metrics.boundingRect(text)
                        .united(QRect(0, -metrics.ascent(), metrics.horizontalAdvance(text), metrics.height()))
                        .adjusted(-1, -1, 1, 1);
  // The box is measured from the baseline, so its left and top are usually negative; negating them
  // moves the text inside the picture. A box starting at (-1, -12) puts the baseline at (1, 12).
  const QPoint baseline(-box.left(), -box.top());
  // The colours: white over the black of the outline, exactly as drawn onto the floor after
  // the outline has covered it. The shape: where either was drawn, and how much.
  QImage colours(box.size(), QImage::Format_RGB32);
  colours.fill(Qt::black);
  QImage shape(box.size(), QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::transparent);
  QPainter painter(&colours);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(baseline, text);
  painter.end();
  painter.begin(&shape);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // Nine drawings, each shifted by at most one pixel. The unshifted one is among them, so the
  // shape covers the letters as well as their outline.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) painter.drawText(baseline + QPoint(dx, dy), text);
  painter.end();

  NameStamp stamp;
  stamp.Picture = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
  // Callers give the top of the text line, not the baseline, hence the added ascent. With ink
  // inside the line's box this comes to (-1, -1), the room for the outline.
  stamp.Offset = QPoint(box.left(), box.top() + metrics.ascent());
  for (int y = 0; y < box.height(); ++y) {
    const auto* colour = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
    const auto* covered = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(stamp.Picture.scanLine(y));
    for (int x = 0; x < box.width(); ++x) {
      const int alpha = qAlpha(covered[x]);
      // Premultiplies, rounding to the nearest: 200 at alpha 128 is (25600 + 127) / 255 = 100.
      // WriteName relies on this when it adds the source as it is.
      const auto times = [alpha](int value) { return (value * alpha + 127) / 255; };
      to[x] = qRgba(times(qRed(colour[x])), times(qGreen(colour[x])), times(qBlue(colour[x])), alpha);
    }
  }
  return names_.emplace(key, std::move(stamp)).first->second;
}

// The stamp laid over the view, clipped, as a painter would lay a picture with transparency.
void QtDrawTarget::WriteName(int x, int y, std::string_view name) {
  const NameStamp& stamp = StampOf(name);
  const QImage& picture = stamp.Picture;
  const int left = x + stamp.Offset.x();
  const int top = y + stamp.Offset.y();
  // With left = -3 the first three columns are skipped. With left = 90, a view 100 wide and a
  // picture of 40, the last column is 9. A name wholly outside leaves an empty range.
  const int firstColumn = std::max(0, -left);
  const int lastColumn = std::min(picture.width(), view_.width() - left) - 1;
  for (int row = std::max(0, -top); row < std::min(picture.height(), view_.height() - top); ++row) {
    const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
    auto* to = reinterpret_cast<QRgb*>(view_.scanLine(top + row));
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const QRgb source = from[column];
      const int alpha = qAlpha(source);
      if (alpha == 0) continue;
      QRgb& target = to[left + column];
      if (alpha == 255) {
        target = source;
        continue;
      }
      const QRgb under = target;
      // The source is already multiplied by its alpha, so only the pixel below is weighted: black
      // at alpha 128 over 200 gives (200 * 127 + 127) / 255 = 100. As s is at most alpha, the sum
      // stays within 255.
      const auto blend = [&](int s, int d) { return s + (d * (255 - alpha) + 127) / 255; };
      target = qRgb(blend(qRed(source), qRed(under)), blend(qGreen(source), qGreen(under)),
                    blend(qBlue(source), qBlue(under)));
    }
  }
}

}  // namespace detonia
