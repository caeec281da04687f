// PNG pieces: lossless, 8 bits per channel, with the picture's alpha
// channel when it has one; a piece of at most 256 colours, none of them
// partly transparent, as a palette of 1, 2, 4 or 8 bits a pixel (fully
// transparent colours in tRNS) when that is smaller. Encoded row by row
// with libspng; with PngDeflate::Fast truecolour pieces are compressed
// by libdeflate instead (PngWriter, png_writer.h).
#include <spng.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pieces/piece_format.h"
#include "pieces/png_writer.h"
#include "platform/error.h"
#include "raster/picture.h"

namespace kt::pieces {

namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

[[noreturn]] void fail(int code) {
  throw kt::Error(std::string("PNG error: ") + spng_strerror(code));
}

void check(int code) {
  if (code != 0) fail(code);
}

// A palette: up to 256 colours (0xAARRGGBB) and the 1-, 2-, 4- or 8-bit
// index of every pixel of the piece, rows from the top.
struct Palette {
  std::array<uint32_t, 256> colours{};
  int size = 0;
  int transparent = 0;  // the first `transparent` colours have alpha 0
  std::vector<uint8_t> indices;
  int bitDepth() const { return size <= 2 ? 1 : size <= 4 ? 2 : size <= 16 ? 4 : 8; }
};

// The piece's palette, or false when the piece has more than 256 colours
// or a partly transparent pixel. Stops at the 257th colour, which a photo
// reaches within its first rows.
bool collectPalette(const PictureRows& picture, const PieceJob& job, bool alpha, Palette& palette) {
  // Open addressing over 1024 places; kEmpty marks a free one.
  constexpr uint16_t kEmpty = 0xFFFF;
  std::array<uint32_t, 1024> keys{};
  std::array<uint16_t, 1024> places;
  places.fill(kEmpty);
  const auto pixels = static_cast<std::size_t>(job.width) * static_cast<std::size_t>(job.height);
  std::vector<uint8_t> indices(pixels);
  std::size_t at = 0;
  uint32_t last = 0;
  uint8_t lastIndex = 0;
  bool any = false;
  for (int y = 0; y < job.height; ++y) {
    const kt::raster::Argb* in = picture.row(job.top + y) + job.left;
    for (int x = 0; x < job.width; ++x) {
      const uint32_t colour = alpha ? in[x] : in[x] | 0xFF000000u;
      if (!any || colour != last) {
        const uint32_t a = colour >> 24;
        if (a != 0 && a != 255) return false;
        std::size_t slot = (colour * 0x9E3779B1u) >> 22;
        while (places[slot] != kEmpty && keys[slot] != colour) slot = (slot + 1) & 1023;
        if (places[slot] == kEmpty) {
          if (palette.size == 256) return false;
          keys[slot] = colour;
          places[slot] = static_cast<uint16_t>(palette.size);
          palette.colours[static_cast<std::size_t>(palette.size++)] = colour;
        }
        last = colour;
        lastIndex = static_cast<uint8_t>(places[slot]);
        any = true;
      }
      indices[at++] = lastIndex;
    }
  }
  // Transparent colours first, so that tRNS lists only them.
  std::array<uint8_t, 256> order{};
  int next = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < palette.size; ++i) {
      if (((palette.colours[static_cast<std::size_t>(i)] >> 24) == 0) == (pass == 0)) {
        order[static_cast<std::size_t>(i)] = static_cast<uint8_t>(next++);
      }
    }
    if (pass == 0) palette.transparent = next;
  }
  std::array<uint32_t, 256> sorted{};
  for (int i = 0; i < palette.size; ++i) {
    sorted[order[static_cast<std::size_t>(i)]] = palette.colours[static_cast<std::size_t>(i)];
  }
  palette.colours = sorted;
  for (uint8_t& index : indices) index = order[index];
  palette.indices = std::move(indices);
  return true;
}

// Compression: zlib level 4 (kPngZlibLevel) with the filter chosen per
// row from Sub, Up and Paeth (truecolour) or none (palette). Against
// Pillow's defaults
// (level 6, all five filters) this codes a 48-megapixel photo's pieces in
// well under half the time for about 5% more bytes, and a screenshot-like
// graphic for about 2% more (level 2 was faster still, but 12% larger on
// the graphic).
constexpr int kTruecolourFilters =
    SPNG_FILTER_CHOICE_SUB | SPNG_FILTER_CHOICE_UP | SPNG_FILTER_CHOICE_PAETH;

// The header and settings of an image; the rows are then encoded one by
// one with spng_encode_row.
void startImage(spng_ctx* ctx, int width, int height, uint8_t colourType, uint8_t bitDepth) {
  check(spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1));
  check(spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, kPngZlibLevel));
  check(spng_set_option(
      ctx, SPNG_FILTER_CHOICE,
      colourType == SPNG_COLOR_TYPE_INDEXED ? SPNG_DISABLE_FILTERING : kTruecolourFilters));
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(width);
  ihdr.height = static_cast<uint32_t>(height);
  ihdr.bit_depth = bitDepth;
  ihdr.color_type = colourType;
  check(spng_set_ihdr(ctx, &ihdr));
}

void encodeRow(spng_ctx* ctx, const std::vector<uint8_t>& row, bool last) {
  const int code = spng_encode_row(ctx, row.data(), row.size());
  // The last row finishes the image.
  if (code != 0 && !(code == SPNG_EOI && last)) fail(code);
}

void takeBuffer(spng_ctx* ctx, QByteArray& bytes);

void encodePalette(int width, int height, const Palette& palette, QByteArray& bytes) {
  const Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) throw std::bad_alloc();
  const uint8_t depth = static_cast<uint8_t>(palette.bitDepth());
  startImage(ctx.get(), width, height, SPNG_COLOR_TYPE_INDEXED, depth);
  spng_plte plte{};
  plte.n_entries = static_cast<uint32_t>(palette.size);
  for (int i = 0; i < palette.size; ++i) {
    const uint32_t c = palette.colours[static_cast<std::size_t>(i)];
    plte.entries[i] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                       static_cast<uint8_t>(c), 255};
  }
  check(spng_set_plte(ctx.get(), &plte));
  if (palette.transparent > 0) {
    spng_trns trns{};
    trns.n_type3_entries = static_cast<uint32_t>(palette.transparent);  // alpha 0 each
    check(spng_set_trns(ctx.get(), &trns));
  }
  check(spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
  const int perByte = 8 / depth;
  std::vector<uint8_t> row(
      (static_cast<std::size_t>(width) + static_cast<std::size_t>(perByte) - 1) /
      static_cast<std::size_t>(perByte));
  const uint8_t* in = palette.indices.data();
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), uint8_t{0});
    for (int x = 0; x < width; ++x) {
      // Leftmost pixel in the highest bits.
      const int shift = 8 - depth * (x % perByte + 1);
      row[static_cast<std::size_t>(x / perByte)] |= static_cast<uint8_t>(in[x] << shift);
    }
    in += width;
    encodeRow(ctx.get(), row, y == height - 1);
  }
  takeBuffer(ctx.get(), bytes);
}

// Encodes width x height pixels whose rows `rowAt` hands out, as RGB or,
// with alpha, RGBA bytes: with zlib by libspng, with PngDeflate::Fast by
// PngWriter (libspng cannot compress with another library).
template <typename RowAt>
void encodePng(int width, int height, bool alpha, PngDeflate deflate, RowAt rowAt,
               QByteArray& bytes) {
  if (deflate == PngDeflate::Fast) {
    PngWriter png(width, height, alpha, deflate, bytes);
    for (int y = 0; y < height; ++y) {
      rowAt(y, png.row());
      png.addRow();
    }
    png.finish();
    return;
  }
  const Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) throw std::bad_alloc();
  startImage(ctx.get(), width, height,
             alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR, 8);
  check(spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
  const std::size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * channels);
  for (int y = 0; y < height; ++y) {
    rowAt(y, row.data());
    encodeRow(ctx.get(), row, y == height - 1);
  }
  takeBuffer(ctx.get(), bytes);
}

void takeBuffer(spng_ctx* ctx, QByteArray& bytes) {
  std::size_t length = 0;
  int error = 0;
  void* png = spng_get_png_buffer(ctx, &length, &error);
  if (png == nullptr) fail(error);
  bytes.resize(0);
  try {
    bytes.append(static_cast<const char*>(png), static_cast<qsizetype>(length));
  } catch (...) {
    std::free(png);
    throw;
  }
  std::free(png);
}

class PngFormat final : public PieceFormat {
 public:
  Format format() const override { return Format{"png"}; }
  QString caption() const override { return QStringLiteral("&PNG"); }
  QString extension(LayoutKind) const override { return QStringLiteral(".png"); }
  QByteArray mimeType() const override { return "image/png"; }
  bool writesPage() const override { return true; }

  void encode(const PictureRows& picture, const PieceJob& job, const PieceEncoding& encoding,
              QByteArray& bytes) const override {
    const bool alpha = picture.hasAlpha();
    Palette palette;
    const bool fewColours = collectPalette(picture, job, alpha, palette);
    // A piece of few colours is coded both ways and the smaller file kept:
    // the palette's own bytes, and rows that filter better as colours than
    // as indices, may outweigh what the palette saves.
    if (fewColours) encodePalette(job.width, job.height, palette, bytes);
    QByteArray truecolour;
    encodePng(
        job.width, job.height, alpha, encoding.pngDeflate,
        [&](int y, uint8_t* out) {
          // The rows above are coded: a streamed picture may let them go.
          if (y % 16 == 0) picture.letGoAbove(job.top + y);
          const kt::raster::Argb* in = picture.row(job.top + y) + job.left;
          for (int x = 0; x < job.width; ++x) {
            *out++ = static_cast<uint8_t>(kt::raster::redOf(in[x]));
            *out++ = static_cast<uint8_t>(kt::raster::greenOf(in[x]));
            *out++ = static_cast<uint8_t>(kt::raster::blueOf(in[x]));
            if (alpha) *out++ = static_cast<uint8_t>(kt::raster::alphaOf(in[x]));
          }
        },
        truecolour);
    if (!fewColours || truecolour.size() < bytes.size()) bytes = std::move(truecolour);
  }

  // A single fully transparent pixel.
  QByteArray spacer() const override {
    QByteArray bytes;
    encodePng(
        1, 1, true, PngDeflate::Zlib, [](int, uint8_t* out) { std::fill_n(out, 4, uint8_t{0}); },
        bytes);
    return bytes;
  }
};

}  // namespace

const PieceFormat& pngPieceFormat() {
  static const PngFormat format;
  return format;
}

}  // namespace kt::pieces
