#include "pieces/png_writer.h"

#include <libdeflate.h>
// next_in of a const row
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>

#include "pieces/png_filter.h"
#include "platform/error.h"

namespace kt::pieces {

namespace {

// libspng's compression of truecolour rows: kPngZlibLevel, zlib's default
// window and memory, the filtered-data strategy, and IDAT chunks of this
// many bytes.
constexpr int kZlibWindowBits = 15;
constexpr int kZlibMemLevel = 8;
constexpr uInt kIdatBytes = 8192;

// libdeflate's level for PngDeflate::Fast: the fastest whose pieces are no
// larger than zlib's, both for a photo's and for screenshots' (bench/png.sh).
// On the 80 pieces of 800 x 800 of an 8000 x 6000 camera photo, against
// zlib's level 4, level 1 is 0.2% larger; level 2 2.8% smaller and level 3
// 3.5%, but on 128 x 128 pieces of the manual's screenshots level 2 is 1.2%
// larger and level 3 0.2%; level 4 is 3.8% and 0.3% smaller and compresses
// the photo's pieces in 0.43 of zlib's time.
constexpr int kFastLevel = 4;

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putU32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

[[noreturn]] void zlibFailed(const z_stream& stream, int code) {
  throw kt::Error(std::string("PNG error: zlib: ") +
                  (stream.msg != nullptr ? stream.msg : std::to_string(code).c_str()));
}

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Each thread's libdeflate compressor, made at its first fast piece.
libdeflate_compressor& fastCompressor() {
  thread_local const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      libdeflate_alloc_compressor(kFastLevel));
  if (!compressor) throw std::bad_alloc();
  return *compressor;
}

}  // namespace

struct PngWriter::Zlib {
  z_stream stream{};
  Zlib() {
    const int code = deflateInit2(&stream, kPngZlibLevel, Z_DEFLATED, kZlibWindowBits,
                                  kZlibMemLevel, Z_FILTERED);
    if (code == Z_MEM_ERROR) throw std::bad_alloc();
    if (code != Z_OK) zlibFailed(stream, code);
  }
  ~Zlib() { deflateEnd(&stream); }
  Zlib(const Zlib&) = delete;
  Zlib& operator=(const Zlib&) = delete;
};

PngWriter::PngWriter(int width, int height, bool alpha, PngDeflate deflate, QByteArray& bytes)
    : m_height(height), m_bytesPerPixel(alpha ? 4 : 3), m_file(bytes) {
  const std::size_t length = static_cast<std::size_t>(width) * m_bytesPerPixel;
  m_row.assign(length, 0);
  m_above.assign(length, 0);
  const std::size_t all = (length + 1) * static_cast<std::size_t>(height);
  const bool fast = deflate == PngDeflate::Fast && all <= kFastPngLimit;
  m_filtered.resize(fast ? all : length + 1);
  if (!fast) m_zlib = std::make_unique<Zlib>();

  m_file.resize(0);
  uint8_t* signature = grow(kSignature.size());
  std::copy(kSignature.begin(), kSignature.end(), signature);
  startChunk("IHDR", 13);
  uint8_t* ihdr = grow(13);
  putU32(ihdr, static_cast<uint32_t>(width));
  putU32(ihdr + 4, static_cast<uint32_t>(height));
  ihdr[8] = 8;              // bits a channel
  ihdr[9] = alpha ? 6 : 2;  // truecolour, with alpha or without
  ihdr[10] = ihdr[11] = 0;  // deflate, the five filters
  ihdr[12] = 0;             // not interlaced
  endChunk();
  if (m_zlib) {
    startChunk("IDAT", kIdatBytes);
    z_stream& z = m_zlib->stream;
    z.next_out = grow(kIdatBytes);
    z.avail_out = kIdatBytes;
  }
}

PngWriter::~PngWriter() = default;

uint8_t* PngWriter::grow(std::size_t more) {
  const qsizetype at = m_file.size();
  const auto needed = at + static_cast<qsizetype>(more);
  // Room ahead, so that a file of many chunks is not copied at each one.
  if (needed > m_file.capacity()) m_file.reserve(std::max(needed, 2 * m_file.capacity()));
  m_file.resize(needed);
  return reinterpret_cast<uint8_t*>(m_file.data()) + at;
}

void PngWriter::startChunk(const char* type, std::size_t length) {
  m_chunkStart = m_file.size();
  uint8_t* head = grow(8);
  putU32(head, static_cast<uint32_t>(length));
  std::memcpy(head + 4, type, 4);
}

// Sets the open chunk's length to what follows its type and adds its CRC.
void PngWriter::endChunk() {
  const qsizetype typeAt = m_chunkStart + 4;
  const auto length = static_cast<std::size_t>(m_file.size() - typeAt - 4);
  auto* data = reinterpret_cast<uint8_t*>(m_file.data());
  putU32(data + m_chunkStart, static_cast<uint32_t>(length));
  const uint32_t crc = libdeflate_crc32(0, data + typeAt, length + 4);
  putU32(grow(4), crc);
}

void PngWriter::addRow() {
  const std::size_t length = m_row.size();
  uint8_t* out = m_filtered.data();
  if (!m_zlib) out += (length + 1) * static_cast<std::size_t>(m_rows);
  filterPngRow(m_above.data(), m_row.data(), length, static_cast<int>(m_bytesPerPixel), out);
  if (m_zlib) compressRow(out, length + 1);
  m_above.swap(m_row);
  ++m_rows;
}

// As libspng does: the row through deflate, a new IDAT chunk of 8192 bytes
// whenever the last is full. next_out points into the file only while it
// does not grow: a chunk's room is made before deflate fills it.
void PngWriter::compressRow(const uint8_t* filtered, std::size_t length) {
  z_stream& z = m_zlib->stream;
  z.next_in = filtered;
  z.avail_in = static_cast<uInt>(length);
  int code = Z_OK;
  do {
    code = deflate(&z, Z_NO_FLUSH);
    if (z.avail_out == 0) {
      endChunk();
      startChunk("IDAT", kIdatBytes);
      z.next_out = grow(kIdatBytes);
      z.avail_out = kIdatBytes;
    }
  } while (z.avail_in != 0);
  if (code != Z_OK) zlibFailed(z, code);
}

void PngWriter::finishFast() {
  libdeflate_compressor& compressor = fastCompressor();
  const std::size_t bound = libdeflate_zlib_compress_bound(&compressor, m_filtered.size());
  startChunk("IDAT", 0);
  const qsizetype dataAt = m_file.size();
  uint8_t* data = grow(bound);
  const std::size_t written =
      libdeflate_zlib_compress(&compressor, m_filtered.data(), m_filtered.size(), data, bound);
  if (written == 0) throw kt::Error("PNG error: libdeflate found no room for the image data");
  m_file.resize(dataAt + static_cast<qsizetype>(written));
  endChunk();
}

void PngWriter::finish() {
  if (m_rows != m_height) throw kt::Error("PNG error: rows missing");
  if (m_zlib) {
    z_stream& z = m_zlib->stream;
    int code = Z_OK;
    while (code != Z_STREAM_END) {
      code = deflate(&z, Z_FINISH);
      if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) zlibFailed(z, code);
      if (code != Z_STREAM_END && z.avail_out == 0) {
        endChunk();
        startChunk("IDAT", kIdatBytes);
        z.next_out = grow(kIdatBytes);
        z.avail_out = kIdatBytes;
      }
    }
    // The last chunk ends where deflate stopped.
    m_file.resize(m_file.size() - static_cast<qsizetype>(z.avail_out));
    endChunk();
  } else {
    finishFast();
  }
  startChunk("IEND", 0);
  endChunk();
  m_filtered = {};
}

}  // namespace kt::pieces
