#include "workspace/png_reader.h"

#include <spng.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "workspace/picture_budget.h"
#include "workspace/picture_file.h"
#include "workspace/picture_memory.h"
#include "workspace/picture_metadata.h"
#include "workspace/reader_support.h"

namespace kt::workspace {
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
    for (int x = 0; x < picture.width(); ++x) std::memcpy(row + 4 * x, rgba, 4);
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

QImage decodeBytes(const QString& name, const uchar* data, qsizetype size, PictureChecks* checks,
                   PictureMetadata* metadata) {
  static const uchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data == nullptr || size < 8 || std::memcmp(data, kSignature, 8) != 0) {
    refuse(kFormat, name, "it is not a PNG file");
  }
  const Context ctx(spng_ctx_new(0));
  if (!ctx) throw std::bad_alloc();
  spng_set_chunk_limits(ctx.get(), kChunkLimit, kCacheLimit);
  spng_set_png_buffer(ctx.get(), data, static_cast<std::size_t>(size));

  spng_ihdr ihdr{};
  if (const int code = spng_get_ihdr(ctx.get(), &ihdr)) {
    refuse(kFormat, name, "its header is not valid (" + libraryText(code) + ")");
  }
  spng_trns trns{};
  const bool transparentColour = spng_get_trns(ctx.get(), &trns) == 0;
  const bool alpha = transparentColour || ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (checks != nullptr && checks->declared) {
    const int64_t bitsPerPixel = int64_t{ihdr.bit_depth} * channels(ihdr.color_type);
    checks->declared(ihdr.width, ihdr.height,
                     static_cast<int64_t>(size) * kMostDeflateRatio * 8 / bitsPerPixel);
  }
  QImage picture = newPicture(ihdr.width, ihdr.height, alpha);
  const int width = picture.width();
  const int height = picture.height();
  const bool interlaced = ihdr.interlace_method != 0;

  if (const int code = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                                         SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
    refuse(kFormat, name, "its data before the pixels are not valid (" + libraryText(code) + ")");
  }
  readMetadata(ctx.get(), metadata);
  if (interlaced) prefill(picture);

  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  int fault = 0;
  uint32_t faultRow = 0;
  for (;;) {
    spng_row_info row{};
    int code = spng_get_row_info(ctx.get(), &row);
    if (code == 0) {
      if (row.row_num >= static_cast<uint32_t>(height)) {
        code = SPNG_EINTERNAL;
      } else {
        uchar* out = picture.scanLine(static_cast<int>(row.row_num));
        code = spng_decode_row(ctx.get(), out, rowBytes);
        if (!interlaced && (code == 0 || code == SPNG_EOI)) rgbaToArgbRow(out, width);
      }
    }
    if (code == SPNG_EOI) break;
    if (code != 0) {
      fault = code;
      faultRow = row.row_num;
      break;
    }
  }
  if (interlaced) {
    for (int y = 0; y < height; ++y) rgbaToArgbRow(picture.scanLine(y), width);
  }
  if (fault != 0) {
    // Rows below the fault are filler; an interlaced picture keeps the
    // passes read before it.
    const int rowsRead = interlaced ? 0 : static_cast<int>(faultRow);
    if (!interlaced) fillArea(picture, 0, width, rowsRead, height);
    const std::string where = interlaced ? "before its last pass"
                                         : "after " + std::to_string(rowsRead) + " of its " +
                                               std::to_string(height) + " rows";
    const std::string what =
        fault == SPNG_EOF || fault == SPNG_IO_EOF
            ? "the file ends " + where
            : "the pixel data are damaged " + where + " (" + libraryText(fault) + ")";
    damaged(checks, kFormat, name, what, true, fillerName(picture));
    return picture;
  }
  // Chunks after the pixels may hold the EXIF block.
  if (spng_decode_chunks(ctx.get()) == 0) readMetadata(ctx.get(), metadata);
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

}  // namespace kt::workspace
