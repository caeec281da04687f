#include "raster/picture_file.h"

#include "platform/error.h"

namespace kt::raster {

void openPictureFile(QFile& file, QIODevice::OpenMode mode) {
  if (!file.open(QIODevice::ReadOnly | mode)) {
    throw Error(QStringLiteral("Cannot open file \"%1\". %2")
                    .arg(file.fileName(), file.errorString())
                    .toStdString());
  }
}

void cannotReadPictureFile(const QFile& file) {
  throw Error(QStringLiteral("Cannot read file \"%1\". %2")
                  .arg(file.fileName(), file.errorString())
                  .toStdString());
}

PictureFile::PictureFile(const QString& path) : m_file(path) {
  openPictureFile(m_file);
  const qint64 size = m_file.size();
  if (size > 0) m_mapped = m_file.map(0, size);
  if (m_mapped != nullptr) {
    m_data = m_mapped;
    m_size = static_cast<qsizetype>(size);
    return;
  }
  // Not mappable (an empty file, a pipe, some network file systems): read it.
  m_copy = m_file.readAll();
  if (m_file.error() != QFileDevice::NoError) cannotReadPictureFile(m_file);
  m_data = reinterpret_cast<const uchar*>(m_copy.constData());
  m_size = m_copy.size();
}

PictureFile::~PictureFile() {
  if (m_mapped != nullptr) m_file.unmap(m_mapped);
}

}  // namespace kt::raster
