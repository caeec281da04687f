/*
 * Loads a picture file whole and picks the reader by the file's extension: .jpg and .jpeg go to
 * the JPEG reader, every other name to the BMP reader. The checks made here travel with the
 * reader, which calls them with the declared size and writes back what was damaged.
 */
#include "workspace/picture_loader.h"

#include <QFileInfo>

#include "workspace/bmp_reader.h"
#include "workspace/jpeg_reader.h"

namespace kt::workspace {

QString pictureExtension(const QString& path) {
  const QString file = QFileInfo(path).fileName();
  // The last dot counts and stays in the result: "scan.old.JPG" gives ".JPG".
  const qsizetype dot = file.lastIndexOf(u'.');
  return dot < 0 ? QString() : file.mid(dot);
}

QString pictureName(const QString& path) {
  const QString file = QFileInfo(path).fileName();
  const QString ext = pictureExtension(path);
  if (ext.isEmpty()) return file;
  return file.left(file.indexOf(ext));
}

bool isJpegExtension(const QString& ext) {
  return ext.compare(u".jpg", Qt::CaseInsensitive) == 0 ||
         ext.compare(u".jpeg", Qt::CaseInsensitive) == 0;
}

PictureChecks loadChecks(const QString& path, qint64 fileBytes, const PictureBudget& budget) {
  PictureChecks checks;
  checks.tolerateDamage = true;
  // Everything is captured by value, because the function is called after loadChecks has returned,
  // for a PictureReading on another thread.
  checks.declared = [path, fileBytes, budget](int64_t width, int64_t height, int64_t mostPixels) {
    checkDeclaredSize(path, width, height, fileBytes, mostPixels, budget);
  };
  return checks;
}

LoadedPicture loadPicture(const QString& path, const PictureBudget& budget) {
  LoadedPicture loaded;
  loaded.ext = pictureExtension(path);
  loaded.name = pictureName(path);
  PictureChecks checks = loadChecks(path, QFileInfo(path).size(), budget);
  loaded.image = isJpegExtension(loaded.ext) ? readJpegFile(path, nullptr, &checks)
                                             : readBmpFile(path, &checks);
  // Comes after the reading, which fills in the damage.
  loaded.warning = damageWarning(path, checks);
  return loaded;
}

}  // namespace kt::workspace
