// The drawing surfaces: the atlas, the ground cache and the view's back buffer, as images.
#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/view/frame_drawing.h"
#include "ui/view/pictures.h"

namespace detonia {

class QtDrawTarget : public DrawTarget {
 public:
  // Loads the atlas (pure white becomes transparent) and puts the title picture into the
  // ground cache, which is also the view's size until an area is fitted.
  void Initialize(const QImage& atlas, const QImage& title);
  // The view and the ground cache take the area's size; the cache is filled black, so cells
  // that are never painted show no stale pixels.
  void Fit(int width, int height);

  void PutPicture(int x, int y, int row, int column) override;
  void PutSmallPicture(int x, int y, int row, int column) override;
  void GroundPutPicture(int x, int y, int row, int column) override;
  void CopyGroundToView() override;
  void CopyGroundToView(const PixelRect& rect) override;
  // White with a one-pixel black outline, so that it reads on every floor.
  void WriteName(int x, int y, std::string_view name) override;
  PixelRect NameRect(int x, int y, std::string_view name) override;

  const QImage& View() const { return view_; }
  const QImage& Ground() const { return ground_; }
  QSize ViewSize() const { return view_.size(); }

 private:
  void Copy(QImage& destination, int x, int y, int sourceX, int sourceY, int size);

  // Per pixel row of every cell (40 and 20 pixels wide): where its opaque pixels begin and
  // end, and whether all between are opaque, so most rows copy as one block.
  struct RowSpan {
    int16_t First = 0;
    int16_t Last = -1;
    bool Solid = false;
  };
  void MeasureSpans(int size, std::vector<RowSpan>& spans);
  const RowSpan& SpanOf(int size, int sourceX, int y) const;
  std::vector<RowSpan> cellSpans_;
  std::vector<RowSpan> smallSpans_;

  // A name as drawn, outline and all, on a transparent picture; Offset places the picture
  // relative to the name's top-left. Made once per name: the same few names show every frame.
  struct NameStamp {
    QImage Picture;  // ARGB32 premultiplied
    QPoint Offset;
  };
  const NameStamp& StampOf(std::string_view name);
  std::unordered_map<std::string, NameStamp> names_;

  qint64 atlasSource_ = 0;  // the cacheKey of the picture atlas_ was made from
  QImage atlas_;   // ARGB32, alpha 0 where the picture was pure white
  QImage ground_;  // RGB32
  QImage view_;    // RGB32
};

}  // namespace detonia
