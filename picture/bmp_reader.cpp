#include "picture/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_budget.h"
#include "platform/error.h"
#include "raster/picture_file.h"
#include "raster/picture_memory.h"

namespace kt::picture {

using kt::raster::newPicture;
using kt::raster::PictureFile;
using kt::raster::RowSink;
namespace {

// Compression codes of the info header.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kCoreHeaderSize = 12;

[[noreturn]] void invalid() { throw Error(kInvalidBitmap); }

uint32_t u16(const uchar* p) { return p[0] | uint32_t{p[1]} << 8; }
uint32_t u32(const uchar* p) {
  return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
int32_t s32(const uchar* p) { return static_cast<int32_t>(u32(p)); }

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

constexpr uint32_t kBlack = 0xFF000000u;

// The checks of a reading that takes damaged data as far as they go; null
// for a strict one, which refuses them.
PictureChecks* tolerant(PictureChecks* checks) {
  return checks != nullptr && checks->tolerateDamage ? checks : nullptr;
}

// One colour channel of a 16- or 32-bit pixel, picked out by its bit mask
// and scaled to 8 bits. A narrower channel repeats its bits (5-bit 31 gives
// 255), a wider one keeps its top 8 bits, a zero mask gives 0.
class Channel {
 public:
  explicit Channel(uint32_t mask) {
    if (mask == 0) return;
    m_shift = std::countr_zero(mask);
    const uint32_t ones = mask >> m_shift;
    if ((ones & (ones + 1)) != 0) invalid();  // the mask must be one run of bits
    m_mask = mask;
    m_width = std::popcount(ones);
    if (m_width >= 8) return;
    for (uint32_t v = 0; v <= ones; ++v) {
      uint32_t out = 0;
      for (int pos = 8 - m_width; pos > -m_width; pos -= m_width)
        out |= pos >= 0 ? v << pos : v >> -pos;
      m_table[v] = static_cast<uint8_t>(out);
    }
  }

  uint32_t operator()(uint32_t pixel) const {
    const uint32_t v = (pixel & m_mask) >> m_shift;
    return m_width >= 8 ? v >> (m_width - 8) : m_table[v];
  }

 private:
  uint32_t m_mask = 0;
  int m_shift = 0;
  int m_width = 0;
  std::array<uint8_t, 128> m_table{};
};

// What the headers say about the pixels.
struct Layout {
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  uint32_t bits = 0;
  uint32_t compression = kRgb;
  Channel red{0};
  Channel green{0};
  Channel blue{0};
  std::array<uint32_t, 256> palette{};
  uint32_t colours = 0;  // entries of the colour table
  uint64_t pixelOffset = 0;
  PictureChecks* damage = nullptr;  // set when damaged data are tolerated

  uint32_t colour(uint32_t index) const {
    if (index >= colours) return badColour(index);
    return palette[index];
  }

  // The same, with an index beyond the table left in `bad` (the first of
  // a row) for the caller to note, and black.
  uint32_t colour(uint32_t index, int64_t& bad) const {
    if (index < colours) return palette[index];
    if (bad < 0) bad = index;
    return kBlack;
  }

  // An index beyond the table is black in a tolerant reading.
  uint32_t badColour(uint32_t index) const {
    if (damage == nullptr) invalid();
    damage->noteDamage("a pixel names colour " + std::to_string(index) +
                           ", beyond its colour table of " + std::to_string(colours),
                       false, {});
    return kBlack;
  }
};

bool oneOf(uint64_t value, std::initializer_list<uint64_t> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

Layout readLayout(const uchar* d, uint64_t size) {
  if (size < kFileHeaderSize + 4 || d[0] != 'B' || d[1] != 'M') invalid();
  const uint64_t pixelOffset = u32(d + 10);
  const uint64_t infoSize = u32(d + 14);
  const uchar* info = d + kFileHeaderSize;
  uint64_t tableStart = kFileHeaderSize + infoSize;
  if (size < tableStart) invalid();

  Layout l;
  uint64_t entrySize = 4;
  uint64_t colourCount = 0;  // 0: the full table for the depth
  if (infoSize == kCoreHeaderSize) {
    l.width = u16(info + 4);
    l.height = u16(info + 6);
    l.bits = u16(info + 10);
    entrySize = 3;
    if (!oneOf(l.bits, {1, 4, 8, 24})) invalid();
  } else if (oneOf(infoSize, {40, 52, 56, 108, 124})) {
    const int32_t width = s32(info + 4);
    const int32_t height = s32(info + 8);
    l.bits = u16(info + 14);
    l.compression = u32(info + 16);
    colourCount = u32(info + 32);
    if (width <= 0 || height == 0 || height == INT32_MIN) invalid();
    l.width = width;
    l.topDown = height < 0;
    l.height = l.topDown ? -int64_t{height} : int64_t{height};
    switch (l.compression) {
      case kRgb:
        if (!oneOf(l.bits, {1, 4, 8, 16, 24, 32})) invalid();
        break;
      case kRle8:
      case kRle4:
        // Compressed rows are always stored bottom-up.
        if (l.bits != (l.compression == kRle8 ? 8u : 4u) || l.topDown) invalid();
        break;
      case kBitFields: {
        if (l.bits != 16 && l.bits != 32) invalid();
        // The masks follow a 40-byte header and sit inside the longer ones.
        if (infoSize == 40) {
          if (size < tableStart + 12) invalid();
          tableStart += 12;
        }
        const uchar* m = info + 40;
        const uint32_t r = u32(m);
        const uint32_t g = u32(m + 4);
        const uint32_t b = u32(m + 8);
        if ((r & g) != 0 || (r & b) != 0 || (g & b) != 0) invalid();
        if (l.bits == 16 && ((r | g | b) >> 16) != 0) invalid();
        l.red = Channel(r);
        l.green = Channel(g);
        l.blue = Channel(b);
        break;
      }
      default:
        invalid();
    }
  } else {
    invalid();
  }
  if (l.width == 0 || l.height == 0) invalid();
  if (l.compression == kRgb && l.bits == 16) {  // 5 bits each for red, green, blue
    l.red = Channel(0x7C00);
    l.green = Channel(0x03E0);
    l.blue = Channel(0x001F);
  }

  if (l.bits <= 8) {
    const uint64_t full = uint64_t{1} << l.bits;
    if (colourCount > full) invalid();
    if (colourCount == 0) colourCount = full;
    // Some OS/2 files hold a shorter table; the pixel offset tells.
    if (infoSize == kCoreHeaderSize && pixelOffset < tableStart + full * entrySize)
      colourCount = pixelOffset > tableStart ? (pixelOffset - tableStart) / entrySize : 0;
    if (colourCount == 0) invalid();
    const uint64_t tableEnd = tableStart + colourCount * entrySize;
    if (tableEnd > size) invalid();
    for (uint64_t i = 0; i < colourCount; ++i) {
      const uchar* e = d + tableStart + i * entrySize;
      l.palette[i] = rgb(e[2], e[1], e[0]);
    }
    l.colours = static_cast<uint32_t>(colourCount);
    tableStart = tableEnd;
  }
  if (pixelOffset < tableStart || pixelOffset >= size) invalid();
  l.pixelOffset = pixelOffset;
  return l;
}

// Bytes from one uncompressed row to the next: padded to a multiple of 4.
uint64_t rowStride(const Layout& l) {
  return (static_cast<uint64_t>(l.width) * l.bits + 31) / 32 * 4;
}

// How many uncompressed rows the file holds, in file order; the last may
// lack its padding.
int64_t rowsPresent(uint64_t size, const Layout& l) {
  const uint64_t lastRow = (static_cast<uint64_t>(l.width) * l.bits + 7) / 8;
  const uint64_t bytes = size - l.pixelOffset;
  if (bytes < lastRow) return 0;
  return std::min<int64_t>(l.height, static_cast<int64_t>((bytes - lastRow) / rowStride(l)) + 1);
}

// Converts one stored row of uncompressed pixels. Returns the first colour
// index beyond the table that a pixel names (those pixels are black), or -1.
int64_t convertRow(const uchar* src, uint32_t* dst, const Layout& l) {
  const int w = static_cast<int>(l.width);
  const Channel& red = l.red;
  const Channel& green = l.green;
  const Channel& blue = l.blue;
  int64_t bad = -1;
  switch (l.bits) {
    case 1:
      for (int x = 0; x < w; ++x) dst[x] = l.colour((src[x >> 3] >> (7 - (x & 7))) & 1, bad);
      break;
    case 4:
      for (int x = 0; x < w; ++x) {
        dst[x] = l.colour((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF, bad);
      }
      break;
    case 8:
      for (int x = 0; x < w; ++x) dst[x] = l.colour(src[x], bad);
      break;
    case 16:
      for (int x = 0; x < w; ++x) {
        const uint32_t p = u16(src + 2 * std::ptrdiff_t{x});
        dst[x] = rgb(red(p), green(p), blue(p));
      }
      break;
    case 24:
      for (int x = 0; x < w; ++x, src += 3) dst[x] = rgb(src[2], src[1], src[0]);
      break;
    case 32:
      if (l.compression == kRgb) {
        for (int x = 0; x < w; ++x, src += 4) dst[x] = rgb(src[2], src[1], src[0]);
      } else {
        for (int x = 0; x < w; ++x) {
          const uint32_t p = u32(src + 4 * std::ptrdiff_t{x});
          dst[x] = rgb(red(p), green(p), blue(p));
        }
      }
      break;
  }
  return bad;
}

// Decodes the first `rows` rows in file order; the others are black. The
// first index beyond the colour table in file order is the damage noted.
void decodeRows(const uchar* d, const Layout& l, int64_t rows, Picture& image) {
  const uint64_t stride = rowStride(l);
  uchar* out = image.bits();
  const qsizetype outStride = image.bytesPerLine();
  for (int64_t i = 0; i < l.height; ++i) {
    const uchar* src = d + l.pixelOffset + static_cast<uint64_t>(i) * stride;
    const int64_t y = l.topDown ? i : l.height - 1 - i;
    auto* dst = reinterpret_cast<uint32_t*>(out + y * outStride);
    if (i >= rows) {
      std::fill(dst, dst + l.width, kBlack);
      continue;
    }
    const int64_t bad = convertRow(src, dst, l);
    if (bad >= 0) l.badColour(static_cast<uint32_t>(bad));
  }
}

// RLE8 and RLE4 pixels: runs of one index (two alternating indices for
// RLE4), literal runs padded to 16 bits, and escapes for end of line, end
// of bitmap and a jump ahead. Pixels that no code reaches keep colour 0.
// Some writers code each row out to the end of its 4-byte padding, as an
// uncompressed row would be stored; those extra pixels are dropped. A run
// or jump beyond that, or past the picture, makes the file invalid.
// A tolerant reading stops at the first damaged code and keeps the rows
// decoded so far.
void decodeRle(const uchar* d, uint64_t size, const Layout& l, Picture& image) {
  const auto damaged = [&](uint64_t at) {
    if (l.damage == nullptr) invalid();
    l.damage->noteDamage("the run-length codes are damaged at byte " + std::to_string(at), true,
                         "in the first colour of its colour table");
  };
  const bool rle4 = l.compression == kRle4;
  const int64_t w = l.width;
  const int64_t h = l.height;
  const auto paddedWidth = static_cast<int64_t>(rowStride(l) * 8 / l.bits);
  image.fill(l.palette[0]);
  uchar* out = image.bits();
  const qsizetype outStride = image.bytesPerLine();
  auto row = [&](int64_t y) { return reinterpret_cast<uint32_t*>(out + (h - 1 - y) * outStride); };

  uint64_t pos = l.pixelOffset;
  int64_t x = 0;
  int64_t y = 0;  // counted from the bottom row
  for (;;) {
    if (size - pos < 2) {
      if (y >= h) return;  // every row ended; the end-of-bitmap code is missing
      if (l.damage == nullptr) invalid();
      l.damage->noteDamage("the run-length codes end before the picture does", true,
                           "in the first colour of its colour table");
      return;
    }
    const uint32_t count = d[pos];
    const uint32_t code = d[pos + 1];
    pos += 2;
    const uint64_t at = pos - 2;
    if (count > 0) {
      if (y >= h || x + count > paddedWidth) return damaged(at);
      const uint32_t first = l.colour(rle4 ? code >> 4 : code);
      const uint32_t second = l.colour(rle4 ? code & 0xF : code);
      uint32_t* dst = row(y);
      for (int64_t k = 0, end = std::min<int64_t>(x + count, w) - x; k < end; ++k)
        dst[x + k] = (k & 1) ? second : first;
      x += count;
    } else if (code == 0) {  // end of line
      x = 0;
      if (++y > h) return damaged(at);
    } else if (code == 1) {  // end of bitmap
      return;
    } else if (code == 2) {  // jump right and up
      if (size - pos < 2) return damaged(at);
      x += d[pos];
      y += d[pos + 1];
      pos += 2;
      if (x > paddedWidth || y >= h) return damaged(at);
    } else {  // literal run of `code` indices
      const uint64_t bytes = rle4 ? (code + 1) / 2 : code;
      if (size - pos < bytes || y >= h || x + code > paddedWidth) return damaged(at);
      uint32_t* dst = row(y);
      const uchar* src = d + pos;
      for (uint32_t k = 0; k < code; ++k) {
        const uint32_t index = rle4 ? (src[k >> 1] >> ((k & 1) ? 0 : 4)) & 0xF : src[k];
        const uint32_t colour = l.colour(index);
        if (x + k < w) dst[x + k] = colour;
      }
      x += code;
      pos += std::min<uint64_t>((bytes + 1) & ~uint64_t{1}, size - pos);
    }
  }
}

bool isRle(const Layout& l) { return l.compression == kRle8 || l.compression == kRle4; }

// The pixel data against the file's `length` before the pixels are
// allocated: the declared size to the checks, and the uncompressed rows
// that are there (all of a run-length picture's), the others noted as
// damage or refused. Returns the rows there, in file order.
int64_t checkPixels(const Layout& l, uint64_t length, PictureChecks* checks) {
  const bool rle = isRle(l);
  const int64_t rows = rle ? l.height : rowsPresent(length, l);
  if (rows < l.height && l.damage == nullptr) invalid();
  if (checks != nullptr && checks->declared) {
    // A run code of two bytes covers at most 255 pixels; uncompressed rows
    // hold a fixed number of bits a pixel.
    const uint64_t pixelBytes = length - l.pixelOffset;
    const uint64_t most = rle ? pixelBytes / 2 * 255 : pixelBytes * 8 / l.bits;
    checks->declared(l.width, l.height, static_cast<int64_t>(std::min<uint64_t>(most, INT64_MAX)));
  }
  if (rows < l.height) {
    l.damage->noteDamage("the file ends after " + std::to_string(rows) + " of its " +
                             std::to_string(l.height) + " rows",
                         true, "black");
  }
  return rows;
}

// The headers and the colour table lie in the first bytes of a file: 14 of
// the file header, at most 124 of the info header and 12 of bit masks, and
// at most 256 entries of 4 bytes.
constexpr uint64_t kHeadBytes = 2048;

// The stored rows of an uncompressed bitmap file, read from the file a
// batch at a time in the order they are asked for: the file's order, or
// the reverse for a picture stored bottom-up, whose top row is the file's
// last.
class StoredRows {
 public:
  // Rows are read this many bytes at a time, at least one row.
  static constexpr uint64_t kBatchBytes = uint64_t{1} << 20;

  StoredRows(kt::raster::PictureFileReader& file, const Layout& l, int64_t present)
      : m_file(file),
        m_offset(l.pixelOffset),
        m_stride(rowStride(l)),
        m_rowBytes((static_cast<uint64_t>(l.width) * l.bits + 7) / 8),
        m_present(present),
        m_batch(std::max<int64_t>(1, static_cast<int64_t>(kBatchBytes / m_stride))),
        m_backwards(!l.topDown),
        m_bytes(static_cast<std::size_t>((m_batch - 1) * m_stride + m_rowBytes)) {}

  // Row `i` in file order (below `present`); null when it cannot be read.
  const uchar* row(int64_t i) {
    if (i < m_first || i >= m_first + m_count) {
      // The batch from i on, or up to i when the rows are read backwards.
      m_first = m_backwards ? std::max<int64_t>(0, i - m_batch + 1) : i;
      m_count = std::min(m_batch, m_present - m_first);
      const std::size_t length = static_cast<std::size_t>((m_count - 1) * m_stride + m_rowBytes);
      if (!m_file.read(
              static_cast<std::size_t>(m_offset + static_cast<uint64_t>(m_first) * m_stride),
              m_bytes.data(), length)) {
        m_count = 0;
        return nullptr;
      }
    }
    return m_bytes.data() + static_cast<uint64_t>(i - m_first) * m_stride;
  }

 private:
  kt::raster::PictureFileReader& m_file;
  uint64_t m_offset;
  uint64_t m_stride;
  uint64_t m_rowBytes;
  int64_t m_present;
  int64_t m_batch;
  bool m_backwards;
  std::vector<uchar> m_bytes;
  int64_t m_first = 0;
  int64_t m_count = 0;
};

}  // namespace

Picture decodeBmp(const uchar* data, qsizetype size) { return decodeBmp(data, size, nullptr); }

Picture decodeBmp(const uchar* data, qsizetype size, PictureChecks* checks) {
  if (data == nullptr || size <= 0) invalid();
  const auto length = static_cast<uint64_t>(size);
  Layout layout = readLayout(data, length);
  layout.damage = tolerant(checks);
  const int64_t rows = checkPixels(layout, length, checks);
  Picture image = newPicture(layout.width, layout.height);
  if (isRle(layout)) {
    decodeRle(data, length, layout, image);
  } else {
    decodeRows(data, layout, rows, image);
  }
  return image;
}

Picture readBmpFile(const QString& path, PictureChecks* checks) {
  const PictureFile file(path);
  return decodeBmp(file.data(), file.size(), checks);
}

bool streamBmpFile(const QString& path, const RowsOfPicture& rowsOf, PictureChecks* checks) {
  kt::raster::PictureFileReader file(path);
  const uint64_t length = file.size();
  if (length == 0) invalid();
  std::vector<uchar> head(static_cast<std::size_t>(std::min(length, kHeadBytes)));
  if (!file.read(0, head.data(), head.size())) file.checkReads();
  Layout layout = readLayout(head.data(), length);
  if (isRle(layout)) return false;
  layout.damage = tolerant(checks);
  const int64_t rows = checkPixels(layout, length, checks);
  const int width = static_cast<int>(layout.width);
  const int height = static_cast<int>(layout.height);
  RowSink* sink = rowsOf(width, height, false);
  if (sink == nullptr) return true;
  StoredRows stored(file, layout, rows);
  // The damage named is the first bad colour index in file order, as the
  // whole reading meets them.
  int64_t firstBad = -1;
  for (int y = 0; y < height; ++y) {
    uint32_t* dst = sink->rowToFill(y);
    if (dst == nullptr) return true;
    const int64_t i = layout.topDown ? y : height - 1 - y;
    if (i >= rows) {
      std::fill(dst, dst + width, kBlack);
    } else {
      const uchar* src = stored.row(i);
      if (src == nullptr) {
        file.checkReads();
        invalid();
      }
      const int64_t bad = convertRow(src, dst, layout);
      if (bad >= 0 && layout.damage == nullptr) invalid();
      if (bad >= 0 && (firstBad < 0 || !layout.topDown)) firstBad = bad;
    }
    sink->rowsFilled(y + 1);
  }
  if (firstBad >= 0) layout.badColour(static_cast<uint32_t>(firstBad));
  return true;
}

}  // namespace kt::picture
