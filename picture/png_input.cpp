/*
 * Serves PNG bytes to libspng from a list of parts, so the library can be shown a changed file
 * while the stored bytes stay as they are. The signature check and walk() read by position and do
 * not move the library's place. From what they find, the caller may have mendAt() or leaveOut()
 * rebuild the parts, which also rewinds to the first one. Once attached, the library pulls bytes
 * in order through read() and readNext().
 */
#include "picture/png_input.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace kt::picture {
namespace {

constexpr uchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t bigEndian(const uchar* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

// Null data count as empty whatever `size` says, so the bounds check in readAt() fails before the
// pointer is used.
PngInput::PngInput(const uchar* data, std::size_t size)
    : m_data(data), m_size(data != nullptr ? size : 0) {
  m_parts.push_back({0, m_size});
  m_unread = m_size;
}

PngInput::PngInput(const QString& path)
    : m_file(std::make_unique<kt::raster::PictureFileReader>(path)), m_size(m_file->size()) {
  m_parts.push_back({0, m_size});
  m_unread = m_size;
}

bool PngInput::readAt(std::size_t at, uchar* out, std::size_t length) {
  if (m_file) return m_file->read(at, out, length);
  // `at` is checked first so that the unsigned subtraction cannot wrap; at + length, which could
  // overflow, is not formed.
  if (at > m_size || m_size - at < length) return false;
  std::memcpy(out, m_data + at, length);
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
    // A chunk takes at least 12 bytes: length, type and checksum of 4 each.
    if (m_size - at < 12 || !readAt(at, head, 8)) {
      walk.cutChunk = static_cast<int64_t>(at);
      break;
    }
    const uint32_t length = bigEndian(head);
    const uchar* type = head + 4;
    // Noted before the length is checked, so pixel data that are cut short still count as found.
    if (std::memcmp(type, "IDAT", 4) == 0) walk.pixelData = true;
    if (std::memcmp(type, "iCCP", 4) == 0) walk.profile = true;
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
    // Bytes after IEND are not looked at. Data that end exactly between two chunks leave cutChunk
    // at -1.
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at += 12 + std::size_t{length};
  }
  return walk;
}

// With 5000 bytes and an IDAT cut at 1000, the parts are bytes 0 to 999, a new header giving
// length 3992, the 3992 bytes from 1008, and four zeros. With 8 bytes or fewer left there are no
// pixel data to keep, and the chunk is dropped.
void PngInput::mendAt(std::size_t cutChunk) {
  m_parts = {{0, cutChunk}};
  uchar head[8];
  if (m_size - cutChunk > 8 && readAt(cutChunk, head, 8) && std::memcmp(head + 4, "IDAT", 4) == 0) {
    const auto length = static_cast<uint32_t>(m_size - cutChunk - 8);
    Part header{0,
                8,
                true,
                {static_cast<uchar>(length >> 24), static_cast<uchar>(length >> 16),
                 static_cast<uchar>(length >> 8), static_cast<uchar>(length), 'I', 'D', 'A', 'T'}};
    m_parts.push_back(header);
    m_parts.push_back({cutChunk + 8, length});
    m_parts.push_back({0, 4, true, {}});
  }
  m_part = 0;
  m_inPart = 0;
  m_unread = 0;
  for (const Part& part : m_parts) m_unread += part.length;
}

// Chunks are located in the stored file but removed from the current parts, so an earlier mendAt()
// keeps its effect.
void PngInput::leaveOut(const char (&type)[5]) {
  // The whole chunks of that type, as stretches of the file.
  std::vector<std::pair<std::size_t, std::size_t>> holes;
  uchar head[8];
  for (std::size_t at = 8; m_size - at >= 12 && readAt(at, head, 8);) {
    const std::size_t end = at + 12 + std::size_t{bigEndian(head)};
    if (end > m_size) break;
    if (std::memcmp(head + 4, type, 4) == 0) holes.emplace_back(at, end);
    at = end;
  }
  std::vector<Part> parts;
  for (const Part& part : m_parts) {
    if (part.own) {
      parts.push_back(part);
      continue;
    }
    std::size_t from = part.from;
    const std::size_t to = part.from + part.length;
    // Holes are in file order, so `from` only moves forward: a part 0 to 1000 with a hole 100 to
    // 300 becomes 0 to 100 and 300 to 1000.
    for (const auto& [start, end] : holes) {
      if (end <= from || start >= to) continue;
      if (start > from) parts.push_back({from, start - from});
      from = std::max(from, end);
    }
    if (to > from) parts.push_back({from, to - from});
  }
  m_parts = std::move(parts);
  m_part = 0;
  m_inPart = 0;
  m_unread = 0;
  for (const Part& part : m_parts) m_unread += part.length;
}

bool PngInput::readNext(uchar* out, std::size_t length) {
  // As from a buffer: a read beyond the end takes nothing.
  if (length > m_unread) return false;
  // One read may span several parts. The check against m_unread keeps m_part within the list.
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
  // A read of the file that failed is not the end of the data.
  return input->m_file && input->m_file->failed() ? SPNG_IO_ERROR : SPNG_IO_EOF;
}

void PngInput::checkReads() const {
  if (m_file) m_file->checkReads();
}

// The library keeps a plain pointer to this input, which must outlive the context's reads.
// Attaching does not rewind: a second context starts at the first byte only after mendAt() or
// leaveOut().
int PngInput::attach(spng_ctx* ctx) { return spng_set_png_stream(ctx, &PngInput::read, this); }

}  // namespace kt::picture
