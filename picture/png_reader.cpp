#include "picture/png_reader.h"

#include <spng.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "picture/picture_budget.h"
#include "picture/reader_support.h"
#include "raster/picture_file.h"
#include "raster/picture_memory.h"
#include "raster/picture_metadata.h"

namespace kt::picture {

using kt::raster::newPicture;
using kt::raster::PictureFile;
namespace {

using namespace reading;

constexpr char kFormat[] = "PNG";

// Deflate codes at most 258 bytes in a code of one bit, about 1032 bytes of
// data a byte; each pixel takes at least as many bits as its depth.
constexpr int64_t kMostDeflateRatio = 1032;

// The most bytes libspng keeps of one chunk and of all the chunks it holds
// besides the pixels (text, profile, EXIF): a profile or EXIF block beyond
// that is not one a picture needs.
constexpr std::size_t kChunkLimit = std::size_t{64} << 20;
constexpr std::size_t kCacheLimit = std::size_t{128} << 20;

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

std::string libraryText(int code) { return spng_strerror(code); }

int channels(uint8_t colourType) {
  switch (colourType) {
    case SPNG_COLOR_TYPE_TRUECOLOR:
      return 3;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// Fills the picture with the filler as red, green, blue, alpha bytes, the
// form the rows of an interlaced picture are in until every pass is read.
void prefill(QImage& picture) {
  const uint32_t argb = filler(picture);
  const uint8_t rgba[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                           static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
  for (int y = 0; y < picture.height(); ++y) {
    uchar* row = picture.scanLine(y);
    for (int x = 0; x < picture.width(); ++x) std::memcpy(row + 4 * std::ptrdiff_t{x}, rgba, 4);
  }
}

void readMetadata(spng_ctx* ctx, PictureMetadata* metadata) {
  if (metadata == nullptr) return;
  spng_iccp iccp{};
  if (spng_get_iccp(ctx, &iccp) == 0 && iccp.profile != nullptr) {
    metadata->icc = QByteArray(iccp.profile, static_cast<qsizetype>(iccp.profile_len));
  }
  spng_exif exif{};
  if (spng_get_exif(ctx, &exif) == 0 && exif.data != nullptr) {
    metadata->exif = QByteArray(exif.data, static_cast<qsizetype>(exif.length));
  }
}

// The file's chunks as far as they go: whether one holds pixel data, and
// where the data end inside a chunk, at `cutChunk` (-1 when they do not).
struct ChunkWalk {
  bool pixelData = false;
  int64_t cutChunk = -1;
};

ChunkWalk walkChunks(const uchar* data, std::size_t size) {
  ChunkWalk walk;
  std::size_t at = 8;
  while (at < size) {
    if (size - at < 12) {
      walk.cutChunk = static_cast<int64_t>(at);
      break;
    }
    const uint32_t length = uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 |
                            uint32_t{data[at + 2]} << 8 | data[at + 3];
    const uchar* type = data + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) walk.pixelData = true;
    if (size - at - 12 < length) {
      walk.cutChunk = static_cast<int64_t>(at);
      break;
    }
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at += 12 + std::size_t{length};
  }
  return walk;
}

// A file cut short inside a chunk, made whole for the library, which
// refuses a chunk that reaches beyond the data: the cut chunk holds what
// is there (pixel data) or is left out (any other), and the file ends
// after it. Its checksum is not there to check.
std::vector<uchar> mended(const uchar* data, std::size_t size, std::size_t cutChunk) {
  std::vector<uchar> bytes(data, data + cutChunk);
  if (size - cutChunk > 8 && std::memcmp(data + cutChunk + 4, "IDAT", 4) == 0) {
    const auto length = static_cast<uint32_t>(size - cutChunk - 8);
    const uchar header[8] = {static_cast<uchar>(length >> 24),
                             static_cast<uchar>(length >> 16),
                             static_cast<uchar>(length >> 8),
                             static_cast<uchar>(length),
                             'I',
                             'D',
                             'A',
                             'T'};
    bytes.insert(bytes.end(), header, header + 8);
    bytes.insert(bytes.end(), data + cutChunk + 8, data + size);
    bytes.insert(bytes.end(), 4, uchar{0});
  }
  return bytes;
}

// The library's faults that concern the pixel data themselves.
bool pixelFault(int code) {
  switch (code) {
    case SPNG_EIDAT_TOO_SHORT:
    case SPNG_EIDAT_STREAM:
    case SPNG_EZLIB:
    case SPNG_EFILTER:
    case SPNG_ECHUNK_CRC:
    case SPNG_EOF:
    case SPNG_IO_EOF:
      return true;
    default:
      return false;
  }
}

// Decodes the rows into the picture, converted to 32-bit ARGB. Returns 0,
// or the library's fault and, in `rowsRead`, the rows above it that are
// whole (none of an interlaced picture); the rows from there on are filler.
int decodeRows(spng_ctx* ctx, QImage& picture, bool interlaced, int* rowsRead) {
  const int width = picture.width();
  const int height = picture.height();
  *rowsRead = 0;
  int fault = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA8,
                                SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
  if (fault != 0) {
    fillArea(picture, 0, width, 0, height);
    return fault;
  }
  if (interlaced) prefill(picture);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (;;) {
    spng_row_info row{};
    int code = spng_get_row_info(ctx, &row);
    if (code == 0) {
      if (row.row_num >= static_cast<uint32_t>(height)) {
        code = SPNG_EINTERNAL;
      } else {
        uchar* out = picture.scanLine(static_cast<int>(row.row_num));
        code = spng_decode_row(ctx, out, rowBytes);
        if (!interlaced && (code == 0 || code == SPNG_EOI)) rgbaToArgbRow(out, width);
      }
    }
    if (code == SPNG_EOI) break;
    if (code != 0) {
      fault = code;
      if (!interlaced) *rowsRead = static_cast<int>(row.row_num);
      break;
    }
  }
  if (interlaced) {
    for (int y = 0; y < height; ++y) rgbaToArgbRow(picture.scanLine(y), width);
  } else if (fault != 0) {
    fillArea(picture, 0, width, *rowsRead, height);
  }
  return fault;
}

QImage decodeBytes(const QString& name, const uchar* data, qsizetype size, PictureChecks* checks,
                   PictureMetadata* metadata) {
  static const uchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data == nullptr || size < 8 || std::memcmp(data, kSignature, 8) != 0) {
    refuse(kFormat, name, "it is not a PNG file");
  }
  const auto length = static_cast<std::size_t>(size);
  const ChunkWalk walk = walkChunks(data, length);
  if (!walk.pixelData) {
    refuse(kFormat, name,
           walk.cutChunk >= 0 ? "the file ends before its pixels" : "it holds no pixels");
  }
  const Context ctx(spng_ctx_new(0));
  if (!ctx) throw std::bad_alloc();
  spng_set_chunk_limits(ctx.get(), kChunkLimit, kCacheLimit);
  std::vector<uchar> whole;
  if (walk.cutChunk >= 0) {
    whole = mended(data, length, static_cast<std::size_t>(walk.cutChunk));
    spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_DISCARD);
    spng_set_png_buffer(ctx.get(), whole.data(), whole.size());
  } else {
    spng_set_png_buffer(ctx.get(), data, length);
  }

  spng_ihdr ihdr{};
  if (const int code = spng_get_ihdr(ctx.get(), &ihdr)) {
    refuse(kFormat, name, "its header is not valid (" + libraryText(code) + ")");
  }
  spng_trns trns{};
  const int trnsCode = spng_get_trns(ctx.get(), &trns);
  if (trnsCode != 0 && trnsCode != SPNG_ECHUNKAVAIL) {
    refuse(kFormat, name,
           "its chunks before the pixels are not valid (" + libraryText(trnsCode) + ")");
  }
  const bool alpha = trnsCode == 0 || ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (checks != nullptr && checks->declared) {
    const int64_t bitsPerPixel = int64_t{ihdr.bit_depth} * channels(ihdr.color_type);
    checks->declared(ihdr.width, ihdr.height,
                     static_cast<int64_t>(size) * kMostDeflateRatio * 8 / bitsPerPixel);
  }
  QImage picture = newPicture(ihdr.width, ihdr.height, alpha);
  const bool interlaced = ihdr.interlace_method != 0;

  readMetadata(ctx.get(), metadata);
  int rowsRead = 0;
  const int fault = decodeRows(ctx.get(), picture, interlaced, &rowsRead);
  if (fault != 0 && !pixelFault(fault)) {
    refuse(kFormat, name, "its chunks are not valid (" + libraryText(fault) + ")");
  }
  if (fault != 0) {
    const std::string where = interlaced ? "before its last pass"
                                         : "after " + std::to_string(rowsRead) + " of its " +
                                               std::to_string(picture.height()) + " rows";
    const std::string what =
        fault == SPNG_EOF || fault == SPNG_IO_EOF
            ? "the file ends " + where
            : "the pixel data are damaged " + where + " (" + libraryText(fault) + ")";
    damaged(checks, kFormat, name, what, true, fillerName(picture));
    return picture;
  }
  // Chunks after the pixels may hold the EXIF block; a fault there (the
  // pixel data's checksum, a damaged chunk, the file's end) leaves the
  // pixels whole.
  if (const int code = spng_decode_chunks(ctx.get())) {
    damaged(checks, kFormat, name,
            "the file is damaged after its pixels (" + libraryText(code) + ")", false, {});
  }
  readMetadata(ctx.get(), metadata);
  return picture;
}

}  // namespace

QImage readPngFile(const QString& path, PictureChecks* checks, PictureMetadata* metadata) {
  const PictureFile file(path);
  return decodeBytes(path, file.data(), file.size(), checks, metadata);
}

QImage decodePng(const uchar* data, qsizetype size, PictureChecks* checks,
                 PictureMetadata* metadata) {
  return decodeBytes(memoryName(), data, size, checks, metadata);
}

}  // namespace kt::picture
