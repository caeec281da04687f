#include "app/file_filter.h"

#include <QStringList>

namespace kt::app {

// Every extension a picture is read from first, then the filters of the
// bitmap and JPEG pictures as they always were, then the newer formats.
const char* const kPictureFilter =
    "All pictures (*.bmp;*.emf;*.wmf;*.jpg;*.jpeg;*.png;*.webp;*.gif)|"
    "*.bmp;*.emf;*.wmf;*.jpg;*.jpeg;*.png;*.webp;*.gif|"
    "All (*.bmp;*.emf;*.wmf;*.jpg;*.jpeg)|*.bmp;*.emf;*.wmf;*.jpg;*.jpeg|Bitmaps "
    "(*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|Jpeg files "
    "(*.jpg;*.jpeg)|*.jpg;*.jpeg|"
    "PNG files (*.png)|*.png|WebP files (*.webp)|*.webp|GIF files (*.gif)|*.gif";

QString toDialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString text = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && text.endsWith(QLatin1Char(')'))) text.truncate(open);
    filters << QStringLiteral("%1(%2)").arg(
        text.endsWith(QLatin1Char(' ')) ? text : text + QLatin1Char(' '), patterns);
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace kt::app
