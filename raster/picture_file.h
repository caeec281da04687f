#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kt::raster {

// Opens the file for reading (with `mode` besides); throws kt::Error naming
// it when it cannot be opened ("Cannot open file "PATH". WHY"), as every
// picture file is opened.
void openPictureFile(QFile& file, QIODevice::OpenMode mode = {});
// The failure of a read of an open picture file: kt::Error naming it
// ("Cannot read file "PATH". WHY").
[[noreturn]] void cannotReadPictureFile(const QFile& file);

// The bytes of a picture file, mapped into memory where the system allows
// (no copy, even for a file of gigabytes) and read whole otherwise.
// Opening a file that cannot be read throws kt::Error naming the file.
class PictureFile {
 public:
  explicit PictureFile(const QString& path);
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  const uchar* data() const { return m_data; }
  qsizetype size() const { return m_size; }

 private:
  QFile m_file;
  QByteArray m_copy;
  uchar* m_mapped = nullptr;
  const uchar* m_data = nullptr;
  qsizetype m_size = 0;
};

}  // namespace kt::raster
