#include "raster/picture_file.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"

namespace kt::raster {
namespace {

// The block read ahead for small reads. Reads of fewer bytes than
// kFewBytes (the headers of a walk over a file's chunks, each at its own
// place) and of more than half a block go to the file alone.
constexpr std::size_t kBlock = std::size_t{64} << 10;
constexpr std::size_t kFewBytes = 64;

}  // namespace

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

PictureFileReader::PictureFileReader(const QString& path) : m_file(path) {
  // Unbuffered: the reads are of the sizes asked for, or of a block.
  openPictureFile(m_file, QIODevice::Unbuffered);
  m_size = static_cast<std::size_t>(std::max<qint64>(m_file.size(), 0));
}

bool PictureFileReader::readFile(std::size_t at, uchar* out, std::size_t length) {
  if (m_file.seek(static_cast<qint64>(at)) &&
      m_file.read(reinterpret_cast<char*>(out), static_cast<qint64>(length)) ==
          static_cast<qint64>(length)) {
    return true;
  }
  m_failed = true;
  return false;
}

bool PictureFileReader::read(std::size_t at, uchar* out, std::size_t length) {
  if (at > m_size || m_size - at < length) return false;
  const bool inBlock = at >= m_blockAt && at - m_blockAt + length <= m_block.size();
  if (!inBlock) {
    if (length < kFewBytes || length > kBlock / 2) return readFile(at, out, length);
    m_block.resize(std::min(kBlock, m_size - at));
    m_blockAt = at;
    if (!readFile(at, m_block.data(), m_block.size())) {
      m_block.clear();
      return false;
    }
  }
  std::memcpy(out, m_block.data() + (at - m_blockAt), length);
  return true;
}

void PictureFileReader::checkReads() const {
  if (m_failed) cannotReadPictureFile(m_file);
}

}  // namespace kt::raster
