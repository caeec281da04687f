#include "split/file_output.h"

#include <QDir>
#include <QSaveFile>

#include "platform/error.h"

namespace kt::split {

namespace {

[[noreturn]] void cannotCreate(const QString& path) {
  throw kt::Error(
      kt::formatMessage("Cannot create file %s", QDir::toNativeSeparators(path).toStdString()));
}

}  // namespace

void saveFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) cannotCreate(path);
  // An unfinished QSaveFile discards its temporary file when it goes out of
  // scope, so every failure below leaves the target as it was.
  if (file.write(bytes) != bytes.size()) throw kt::Error("Stream write error");
  if (!file.commit()) {
    if (file.error() == QFileDevice::WriteError) throw kt::Error("Stream write error");
    cannotCreate(path);
  }
}

}  // namespace kt::split
