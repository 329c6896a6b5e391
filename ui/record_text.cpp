/*
 * Shown text is converted from Latin-1 to UTF-8, while typed text is composed, encoded as UTF-8
 * and then turned into Latin-1 within the capacity.
 */
#include "ui/record_text.h"

#include <QByteArray>

#include "game/latin1.h"

namespace detonia {

QString ShownText(std::string_view latin1) { return QString::fromStdString(Utf8FromLatin1(latin1)); }

std::string RecordText(const QString& text, size_t capacity) {
  const QByteArray utf8 = text.normalized(QString::NormalizationForm_C).toUtf8();
  return Latin1FromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), capacity);
}

}  // namespace detonia
