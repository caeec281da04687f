#include "picture/png_input.h"

#include <algorithm>
#include <cstring>

#include "raster/picture_file.h"

namespace kt::picture {
namespace {

// The file is read in blocks of this many bytes.
constexpr std::size_t kBlock = std::size_t{64} << 10;

constexpr uchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t bigEndian(const uchar* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

PngInput::PngInput(const uchar* data, std::size_t size)
    : m_data(data), m_size(data != nullptr ? size : 0) {
  m_parts.push_back({0, m_size});
  m_unread = m_size;
}

PngInput::PngInput(const QString& path) : m_file(path) {
  // Unbuffered: the walk reads a few bytes here and there, the decoding
  // whole blocks of its own.
  kt::raster::openPictureFile(m_file, QIODevice::Unbuffered);
  m_size = static_cast<std::size_t>(std::max<qint64>(m_file.size(), 0));
  m_parts.push_back({0, m_size});
  m_unread = m_size;
}

bool PngInput::readAt(std::size_t at, uchar* out, std::size_t length) {
  if (at > m_size || m_size - at < length) return false;
  if (m_data != nullptr) {
    std::memcpy(out, m_data + at, length);
    return true;
  }
  while (length > 0) {
    if (at < m_blockAt || at >= m_blockAt + m_block.size()) {
      // A read of a few bytes goes to the file alone; a longer one reads the
      // block from there.
      const std::size_t wanted = length < 64 ? length : kBlock;
      m_block.resize(std::min(wanted, m_size - at));
      m_blockAt = at;
      if (!m_file.seek(static_cast<qint64>(at)) ||
          m_file.read(reinterpret_cast<char*>(m_block.data()),
                      static_cast<qint64>(m_block.size())) != static_cast<qint64>(m_block.size())) {
        m_block.clear();
        m_failed = true;
        return false;
      }
    }
    const std::size_t offset = at - m_blockAt;
    const std::size_t n = std::min(length, m_block.size() - offset);
    std::memcpy(out, m_block.data() + offset, n);
    out += n;
    at += n;
    length -= n;
  }
  return true;
}

bool PngInput::hasSignature() {
  uchar head[8];
  return readAt(0, head, 8) && std::memcmp(head, kSignature, 8) == 0;
}

PngChunks PngInput::walk() {
  PngChunks walk;
  bool exifBefore = false;
  std::size_t at = 8;
  uchar head[8];
  while (at < m_size) {
    if (m_size - at < 12 || !readAt(at, head, 8)) {
      walk.cutChunk = static_cast<int64_t>(at);
      break;
    }
    const uint32_t length = bigEndian(head);
    const uchar* type = head + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) walk.pixelData = true;
    if (std::memcmp(type, "eXIf", 4) == 0) {
      // The library keeps the first eXIf chunk and drops any later one as a
      // second (libvips writes the block before the pixels and again after
      // them): one after the pixels counts only when none came before.
      if (!walk.pixelData) exifBefore = true;
      walk.exifAfterPixels = walk.pixelData && !exifBefore;
    }
    if (m_size - at - 12 < length) {
      walk.cutChunk = static_cast<int64_t>(at);
      break;
    }
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at += 12 + std::size_t{length};
  }
  return walk;
}

void PngInput::mendAt(std::size_t cutChunk) {
  m_parts = {{0, cutChunk}};
  uchar head[8];
  if (m_size - cutChunk > 8 && readAt(cutChunk, head, 8) && std::memcmp(head + 4, "IDAT", 4) == 0) {
    const auto length = static_cast<uint32_t>(m_size - cutChunk - 8);
    Part header{0, 8, true, {static_cast<uchar>(length >> 24), static_cast<uchar>(length >> 16),
                             static_cast<uchar>(length >> 8), static_cast<uchar>(length), 'I', 'D',
                             'A', 'T'}};
    m_parts.push_back(header);
    m_parts.push_back({cutChunk + 8, length});
    m_parts.push_back({0, 4, true, {}});
  }
  m_part = 0;
  m_inPart = 0;
  m_unread = 0;
  for (const Part& part : m_parts) m_unread += part.length;
}

bool PngInput::readNext(uchar* out, std::size_t length) {
  // As from a buffer: a read beyond the end takes nothing.
  if (length > m_unread) return false;
  while (length > 0) {
    const Part& part = m_parts[m_part];
    const std::size_t n = std::min(length, part.length - m_inPart);
    if (part.own) {
      std::memcpy(out, part.bytes.data() + m_inPart, n);
    } else if (!readAt(part.from + m_inPart, out, n)) {
      return false;
    }
    out += n;
    length -= n;
    m_unread -= n;
    m_inPart += n;
    if (m_inPart == part.length) {
      ++m_part;
      m_inPart = 0;
    }
  }
  return true;
}

int PngInput::read(spng_ctx*, void* user, void* out, std::size_t length) {
  auto* input = static_cast<PngInput*>(user);
  if (input->readNext(static_cast<uchar*>(out), length)) return 0;
  return input->m_failed ? SPNG_IO_ERROR : SPNG_IO_EOF;
}

void PngInput::checkReads() const {
  if (m_failed) kt::raster::cannotReadPictureFile(m_file);
}

int PngInput::attach(spng_ctx* ctx) { return spng_set_png_stream(ctx, &PngInput::read, this); }

}  // namespace kt::picture
