#include "raster/free_space.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cstdio>

#include "platform/error.h"

namespace kt::raster {

std::string bytesText(int64_t byteCount) {
  const auto bytes = static_cast<double>(byteCount);
  constexpr double kKiB = 1024.0;
  char text[40];
  if (bytes >= kKiB * kKiB * kKiB) {
    std::snprintf(text, sizeof text, "%.1f GiB", bytes / (kKiB * kKiB * kKiB));
  } else if (bytes >= kKiB * kKiB) {
    std::snprintf(text, sizeof text, "%.0f MiB", bytes / (kKiB * kKiB));
  } else if (bytes >= kKiB) {
    std::snprintf(text, sizeof text, "%.0f KiB", bytes / kKiB);
  } else {
    std::snprintf(text, sizeof text, "%.0f bytes", bytes);
  }
  return text;
}

int64_t freeBytes(const QString& folder) {
  QString existing = QFileInfo(folder).absoluteFilePath();
  while (!QFileInfo(existing).isDir()) {
    const QString above = QFileInfo(existing).absolutePath();
    if (above == existing) return -1;
    existing = above;
  }
  const QStorageInfo storage(existing);
  if (!storage.isValid() || !storage.isReady()) return -1;
  return storage.bytesAvailable();
}

void checkFreeSpace(const QString& folder, int64_t bytes, const QString& what) {
  const int64_t free = freeBytes(folder);
  if (free < 0 || bytes <= free) return;
  throw Error(QStringLiteral("%1 needs about %2 in \"%3\", which has %4 free.")
                  .arg(what, QString::fromStdString(bytesText(bytes)),
                       QDir::toNativeSeparators(folder), QString::fromStdString(bytesText(free)))
                  .toStdString());
}

}  // namespace kt::raster
