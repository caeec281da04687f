#include "workspace/picture_loader.h"

#include <QFileInfo>

#include "workspace/bmp_reader.h"
#include "workspace/jpeg_reader.h"

namespace kt::workspace {

QString pictureExtension(const QString& path) {
  const QString file = QFileInfo(path).fileName();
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

LoadedPicture loadPicture(const QString& path) {
  LoadedPicture loaded;
  loaded.ext = pictureExtension(path);
  loaded.name = pictureName(path);
  loaded.image = isJpegExtension(loaded.ext) ? readJpegFile(path) : readBmpFile(path);
  return loaded;
}

}  // namespace kt::workspace
