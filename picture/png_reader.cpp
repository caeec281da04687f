#include "picture/png_reader.h"

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "picture/picture_budget.h"
#include "picture/png_input.h"
#include "picture/reader_support.h"
#include "raster/picture_file.h"
#include "raster/picture_memory.h"
#include "raster/picture_metadata.h"

namespace kt::picture {

using kt::raster::ImageRows;
using kt::raster::newPicture;
using kt::raster::PictureFile;
using kt::raster::RowSink;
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
void prefill(Picture& picture) {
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

// One reading of a PNG file: its bytes, the library's context over them,
// and what the header says of the pixels.
struct PngReading {
  QString name;
  PngInput& input;
  PictureChecks* checks;
  PictureMetadata* metadata;
  Context ctx{};
  spng_ihdr ihdr{};
  bool alpha = false;
  bool interlaced = false;

  int width() const { return static_cast<int>(ihdr.width); }
  int height() const { return static_cast<int>(ihdr.height); }
};

// A new context of the library over the input, its header read; returns
// what reading the chunks before the pixels gave (those of transparency).
int start(PngReading& png, const PngChunks& walk, spng_trns& trns) {
  png.ctx.reset(spng_ctx_new(0));
  if (!png.ctx) throw std::bad_alloc();
  spng_ctx* ctx = png.ctx.get();
  spng_set_chunk_limits(ctx, kChunkLimit, kCacheLimit);
  if (walk.cutChunk >= 0) spng_set_crc_action(ctx, SPNG_CRC_USE, SPNG_CRC_DISCARD);
  if (png.input.attach(ctx) != 0) throw std::bad_alloc();
  if (const int code = spng_get_ihdr(ctx, &png.ihdr)) {
    png.input.checkReads();
    refuse(kFormat, png.name, "its header is not valid (" + libraryText(code) + ")");
  }
  const int code = spng_get_trns(ctx, &trns);
  png.input.checkReads();
  return code;
}

// Reads the file up to its pixel data: refuses a file that is not a PNG
// file with pixel data, or whose header or chunks before the pixels are
// not valid; hands on the metadata found there.
void open(PngReading& png) {
  if (!png.input.hasSignature()) {
    png.input.checkReads();
    refuse(kFormat, png.name, "it is not a PNG file");
  }
  const PngChunks walk = png.input.walk();
  png.input.checkReads();
  if (!walk.pixelData) {
    refuse(kFormat, png.name,
           walk.cutChunk >= 0 ? "the file ends before its pixels" : "it holds no pixels");
  }
  if (walk.cutChunk >= 0) png.input.mendAt(static_cast<std::size_t>(walk.cutChunk));
  spng_trns trns{};
  int trnsCode = start(png, walk, trns);
  if (trnsCode == SPNG_ECHUNK_LIMITS && walk.profile) {
    // A profile that inflates past the limits is one no picture needs: the
    // picture is read without it, in the colours as stored.
    png.input.leaveOut("iCCP");
    trnsCode = start(png, walk, trns);
    if (png.metadata != nullptr) {
      png.metadata->iccProblem = QStringLiteral("it inflates to more than %1 MiB")
                                     .arg(static_cast<qulonglong>(kChunkLimit >> 20));
    }
  }
  spng_ctx* ctx = png.ctx.get();
  if (trnsCode != 0 && trnsCode != SPNG_ECHUNKAVAIL) {
    refuse(kFormat, png.name,
           "its chunks before the pixels are not valid (" + libraryText(trnsCode) + ")");
  }
  png.alpha = trnsCode == 0 || png.ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
              png.ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  png.interlaced = png.ihdr.interlace_method != 0;
  readMetadata(ctx, png.metadata);
  if (png.metadata != nullptr) png.metadata->exifAfterPixels = walk.exifAfterPixels;
}

// The declared size to the checks, before the pixels are allocated.
void declare(const PngReading& png) {
  if (png.checks == nullptr || !png.checks->declared) return;
  const int64_t bitsPerPixel = int64_t{png.ihdr.bit_depth} * channels(png.ihdr.color_type);
  png.checks->declared(
      png.ihdr.width, png.ihdr.height,
      static_cast<int64_t>(png.input.size()) * kMostDeflateRatio * 8 / bitsPerPixel);
}

// A read of the file that failed, and a fault of the library in anything
// but the pixel data, refuse the file.
void refuseFault(const PngReading& png, int fault) {
  png.input.checkReads();
  if (fault != 0 && !pixelFault(fault)) {
    refuse(kFormat, png.name, "its chunks are not valid (" + libraryText(fault) + ")");
  }
}

// Starts decoding the pixels as 32-bit RGBA. Returns 0, or a fault of the
// pixel data, from which on every row is filler.
int startDecoding(const PngReading& png) {
  const int fault = spng_decode_image(png.ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                                      SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
  refuseFault(png, fault);
  return fault;
}

// Decodes the rows of a picture that is not interlaced into the sink, from
// the top, as 32-bit ARGB, after a start that gave `fault`. The first fault
// of the pixel data is left in `fault`, and in `rowsRead` the rows above it
// that are whole; the rows from there on are filler. False when the sink
// stops the reading.
bool decodeRows(const PngReading& png, RowSink& sink, int& fault, int& rowsRead) {
  const int width = png.width();
  const uint32_t fill = filler(png.alpha);
  rowsRead = 0;
  for (int y = 0; y < png.height(); ++y) {
    uint32_t* out = sink.rowToFill(y);
    if (out == nullptr) return false;
    if (fault == 0) {
      const int code = spng_decode_row(png.ctx.get(), out, static_cast<std::size_t>(width) * 4);
      if (code == 0 || code == SPNG_EOI) {
        rgbaToArgbRow(reinterpret_cast<uchar*>(out), width);
      } else {
        fault = code;
        rowsRead = y;
      }
    }
    if (fault != 0) std::fill(out, out + width, fill);
    sink.rowsFilled(y + 1);
  }
  refuseFault(png, fault);
  return true;
}

// Decodes the seven passes of an interlaced picture into it, converted to
// 32-bit ARGB once all are in, after a start that gave `fault`. Returns
// the first fault of the pixel data; the pixels no pass reached are then
// filler.
int decodePasses(const PngReading& png, Picture& picture, int fault) {
  const int width = picture.width();
  const int height = picture.height();
  if (fault != 0) {
    fillArea(picture, 0, width, 0, height);
    return fault;
  }
  prefill(picture);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (;;) {
    spng_row_info row{};
    int code = spng_get_row_info(png.ctx.get(), &row);
    if (code == 0) {
      code = row.row_num >= static_cast<uint32_t>(height)
                 ? SPNG_EINTERNAL
                 : spng_decode_row(png.ctx.get(), picture.scanLine(static_cast<int>(row.row_num)),
                                   rowBytes);
    }
    if (code == SPNG_EOI) break;
    if (code != 0) {
      fault = code;
      break;
    }
  }
  for (int y = 0; y < height; ++y) rgbaToArgbRow(picture.scanLine(y), width);
  refuseFault(png, fault);
  return fault;
}

// The end of the reading: a fault of the pixel data is damage; else the
// chunks after the pixels are read, which may hold the EXIF block.
void finish(const PngReading& png, int fault, int rowsRead) {
  if (fault != 0) {
    const std::string where = png.interlaced ? "before its last pass"
                                             : "after " + std::to_string(rowsRead) + " of its " +
                                                   std::to_string(png.height()) + " rows";
    const std::string what =
        fault == SPNG_EOF || fault == SPNG_IO_EOF
            ? "the file ends " + where
            : "the pixel data are damaged " + where + " (" + libraryText(fault) + ")";
    damaged(png.checks, kFormat, png.name, what, true, fillerName(png.alpha));
    return;
  }
  // A fault after the pixels (the pixel data's checksum, a damaged chunk,
  // the file's end) leaves the pixels whole.
  if (const int code = spng_decode_chunks(png.ctx.get())) {
    png.input.checkReads();
    damaged(png.checks, kFormat, png.name,
            "the file is damaged after its pixels (" + libraryText(code) + ")", false, {});
  }
  readMetadata(png.ctx.get(), png.metadata);
}

Picture decodeWhole(const QString& name, PngInput& input, PictureChecks* checks,
                    PictureMetadata* metadata) {
  PngReading png{name, input, checks, metadata};
  open(png);
  declare(png);
  Picture picture = newPicture(png.ihdr.width, png.ihdr.height, png.alpha);
  int fault = startDecoding(png);
  int rowsRead = 0;
  if (png.interlaced) {
    fault = decodePasses(png, picture, fault);
  } else {
    ImageRows rows(picture);
    decodeRows(png, rows, fault, rowsRead);
  }
  finish(png, fault, rowsRead);
  return picture;
}

}  // namespace

Picture readPngFile(const QString& path, PictureChecks* checks, PictureMetadata* metadata) {
  const PictureFile file(path);
  PngInput input(file.data(), static_cast<std::size_t>(file.size()));
  return decodeWhole(path, input, checks, metadata);
}

Picture decodePng(const uchar* data, qsizetype size, PictureChecks* checks,
                  PictureMetadata* metadata) {
  PngInput input(data, static_cast<std::size_t>(std::max<qsizetype>(size, 0)));
  return decodeWhole(memoryName(), input, checks, metadata);
}

bool streamPngFile(const QString& path, const RowsOfPicture& rowsOf, PictureChecks* checks,
                   PictureMetadata* metadata) {
  PngInput input(path);
  PngReading png{path, input, checks, metadata};
  open(png);
  if (png.interlaced) return false;
  declare(png);
  int fault = startDecoding(png);
  RowSink* sink = rowsOf(png.width(), png.height(), png.alpha);
  int rowsRead = 0;
  if (sink == nullptr || !decodeRows(png, *sink, fault, rowsRead)) return true;
  finish(png, fault, rowsRead);
  return true;
}

}  // namespace kt::picture
