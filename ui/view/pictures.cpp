/*
 * Decodes the embedded atlas, title and icons once on a thread of their own and keeps the result
 * in one shared future. Each loader goes through Decoded(), which starts the work if nobody has
 * and then waits for it.
 */
#include "ui/view/pictures.h"

#include <QDir>
#include <future>
#include <mutex>

#include "game/constants.h"
#include "ui/view/frame_drawing.h"

namespace detonia {

namespace {

struct Pictures {
  QImage Atlas;
  QImage Title;
  std::vector<QImage> Icons;
};

Pictures Decode() {
  Pictures pictures{QImage(":/assets/atlas.png"), QImage(":/assets/title.png"), {}};
  if (pictures.Atlas.isNull()) {
    pictures.Atlas = QImage(AtlasColumns * CellPixels, AtlasRows * CellPixels, QImage::Format_RGB32);
    pictures.Atlas.fill(Qt::white);
  }
  if (pictures.Title.isNull()) {
    pictures.Title = QImage(250, 160, QImage::Format_RGB32);
    pictures.Title.fill(Qt::black);
  }
  for (const QString& file : QDir(":/assets/icons").entryList()) {
    QImage icon(":/assets/icons/" + file);
    if (!icon.isNull()) pictures.Icons.push_back(icon);
  }
  return pictures;
}

std::once_flag decodingStarted;
std::shared_future<Pictures> decoded;

const Pictures& Decoded() {
  // Starting first guarantees that the future is valid: call_once returns only after it has been
  // assigned, whichever thread got there first.
  StartDecodingPictures();
  return decoded.get();
}

}  // namespace

void StartDecodingPictures() {
  std::call_once(decodingStarted, [] { decoded = std::async(std::launch::async, Decode).share(); });
}

// Shared, never written to: a surface that draws into one gets a copy of its own.
QImage LoadAtlas() { return Decoded().Atlas; }
QImage LoadTitlePicture() { return Decoded().Title; }
std::vector<QImage> LoadIconPictures() { return Decoded().Icons; }

}  // namespace detonia
