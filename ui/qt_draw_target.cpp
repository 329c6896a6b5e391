/*
 * Draws game pictures in software into two 32-bit images: a ground that keeps its content, and a
 * view that is rebuilt over it. Initialize must come before any picture is put, because it keys
 * the atlas and measures the row spans that Copy reads. CopyGroundToView overwrites the view, so
 * moving pictures and names go on after it. Fit replaces both images with black ones, so the
 * ground has to be painted again afterwards.
 */
#include "ui/qt_draw_target.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "ui/record_text.h"

namespace detonia {

namespace {

constexpr int Cell = 40;
constexpr int SmallCell = 20;
constexpr QRgb White = 0xFFFFFFFF;

}  // namespace

QImage LoadAtlas() {
  QImage atlas(":/assets/atlas.png");
  if (atlas.isNull()) {
    atlas = QImage(AtlasColumns * Cell, AtlasRows * Cell, QImage::Format_RGB32);
    atlas.fill(Qt::white);
  }
  return atlas;
}

QImage LoadTitlePicture() {
  QImage title(":/assets/title.png");
  if (title.isNull()) {
    title = QImage(250, 160, QImage::Format_RGB32);
    title.fill(Qt::black);
  }
  return title;
}

void QtDrawTarget::Initialize(const QImage& atlas, const QImage& title) {
  atlas_ = atlas.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < atlas_.height(); ++y) {
    // After this loop 0 means transparent and every other pixel is opaque. Black stays drawable as
    // 0xFF000000. The spans are measured from these values, so keying comes first.
    auto* line = reinterpret_cast<QRgb*>(atlas_.scanLine(y));
    for (int x = 0; x < atlas_.width(); ++x)
      line[x] = (line[x] | 0xFF000000) == White ? 0 : (line[x] | 0xFF000000);
  }
  MeasureSpans(Cell, cellSpans_);
  MeasureSpans(SmallCell, smallSpans_);
  ground_ = title.convertToFormat(QImage::Format_RGB32);
  view_ = QImage(ground_.size(), QImage::Format_RGB32);
  view_.fill(Qt::black);
}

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
        // A fresh span must have Last below First; that marks a row with no opaque pixel yet, and
        // Copy skips such rows.
        if (span.Last < span.First) span.First = static_cast<int16_t>(x);
        span.Last = static_cast<int16_t>(x);
        ++opaque;
      }
      // Opaque pixels at 3 to 7 give 5 == 7 - 3 + 1, so the row is solid; a hole at 5 leaves 4,
      // and Copy must test each pixel.
      span.Solid = opaque > 0 && opaque == span.Last - span.First + 1;
    }
  }
}

const QtDrawTarget::RowSpan& QtDrawTarget::SpanOf(int size, int sourceX, int y) const {
  const std::vector<RowSpan>& spans = size == Cell ? cellSpans_ : smallSpans_;
  const int columns = atlas_.width() / size;
  return spans[static_cast<size_t>(y) * columns + sourceX / size];
}

void QtDrawTarget::Fit(int width, int height) {
  // At least one pixel each way, since a QImage with a zero side is null and cannot be painted on.
  ground_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  ground_.fill(Qt::black);
  view_ = QImage(ground_.size(), QImage::Format_RGB32);
  view_.fill(Qt::black);
}

// A square of the atlas onto an image, clipped to both, skipping transparent pixels.
void QtDrawTarget::Copy(QImage& destination, int x, int y, int sourceX, int sourceY, int size) {
  if (sourceX < 0 || sourceY < 0 || sourceX + size > atlas_.width() || sourceY + size > atlas_.height()) return;
  // Clip bounds count from the square's own corner: at x = -10 the first column that can land is
  // 10.
  const SquareClip clip = ClipSquare(x, y, size, destination.width(), destination.height());
  for (int row = clip.Top; row < clip.Bottom; ++row) {
    const RowSpan& span = SpanOf(size, sourceX, sourceY + row);
    const int first = std::max<int>(clip.Left, span.First);
    const int last = std::min<int>(clip.Right - 1, span.Last);
    if (first > last) continue;
    const auto* from = reinterpret_cast<const QRgb*>(atlas_.constScanLine(sourceY + row)) + sourceX;
    auto* to = reinterpret_cast<QRgb*>(destination.scanLine(y + row));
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
  // Small pictures count in 20-pixel steps over the same atlas: row 2, column 3 starts at x 60, y
  // 40.
  Copy(view_, x, y, column * SmallCell, row * SmallCell, SmallCell);
}

void QtDrawTarget::GroundPutPicture(int x, int y, int row, int column) {
  Copy(ground_, x, y, column * Cell, row * Cell, Cell);
}

void QtDrawTarget::CopyGroundToView() {
  const int width = std::min(view_.width(), ground_.width());
  const int height = std::min(view_.height(), ground_.height());
  for (int row = 0; row < height; ++row)
    std::memcpy(view_.scanLine(row), ground_.constScanLine(row), static_cast<size_t>(width) * sizeof(QRgb));
}

void QtDrawTarget::WriteName(int x, int y, std::string_view name) {
  QPainter painter(&view_);
  QFont font("Comic Sans MS");
  font.setPointSize(8);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.setBrush(Qt::NoBrush);
  const QFontMetrics metrics(font);
  // drawText takes the baseline, so the ascent is added to make y the top of the text.
  painter.drawText(x, y + metrics.ascent(), ShownText(name));
}

}  // namespace detonia
