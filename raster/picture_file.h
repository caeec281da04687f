#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <vector>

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

// The bytes of a picture file read where they are asked for, for a reading
// that holds no more of the file than it needs at the time: small reads
// that follow one another come from a block read ahead, large ones go
// straight to the file. Opening a file that cannot be read throws
// kt::Error naming it.
class PictureFileReader {
 public:
  explicit PictureFileReader(const QString& path);

  std::size_t size() const { return m_size; }
  // `length` bytes from `at` into `out`; false when they are not all in
  // the file, or cannot be read (checkReads() then throws).
  bool read(std::size_t at, uchar* out, std::size_t length);
  // Whether a read of the file has failed; checkReads() then throws
  // kt::Error naming it.
  bool failed() const { return m_failed; }
  void checkReads() const;

 private:
  bool readFile(std::size_t at, uchar* out, std::size_t length);

  QFile m_file;
  std::size_t m_size = 0;
  std::vector<uchar> m_block;  // the file's bytes from m_blockAt
  std::size_t m_blockAt = 0;
  bool m_failed = false;
};

}  // namespace kt::raster
