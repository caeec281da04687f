// PNG pieces: lossless, 8 bits per channel, with the picture's alpha
// channel when it has one. Encoded row by row from the picture with
// libspng.
#include <spng.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "split/piece_format.h"

namespace kt::split {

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

// Encodes width x height pixels whose rows `rowAt` hands out, as RGB or,
// with alpha, RGBA bytes.
template <typename RowAt>
void encodePng(int width, int height, bool alpha, RowAt rowAt, QByteArray& bytes) {
  // Context frees the encoder on every way out, including the throws of check and fail below.
  const Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) throw std::bad_alloc();
  // The output goes to a buffer that spng allocates; spng_get_png_buffer hands it over at the end.
  check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(width);
  ihdr.height = static_cast<uint32_t>(height);
  ihdr.bit_depth = 8;
  ihdr.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
  check(spng_set_ihdr(ctx.get(), &ihdr));
  // No pixels are passed here: progressive mode only starts the image, and the loop below feeds it
  // row by row. SPNG_FMT_PNG takes rows in the layout the header declares, so `channels` must
  // agree with color_type. Finalize makes the last row write the end of the file too.
  check(spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
  const std::size_t channels = alpha ? 4 : 3;
  // One row buffer serves every row, so rowAt must fill all of it: 5 pixels with alpha take 20
  // bytes, without alpha 15.
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * channels);
  for (int y = 0; y < height; ++y) {
    rowAt(y, row.data());
    const int code = spng_encode_row(ctx.get(), row.data(), row.size());
    // The last row finishes the image.
    if (code != 0 && !(code == SPNG_EOI && y == height - 1)) fail(code);
  }
  std::size_t length = 0;
  int error = 0;
  // The buffer now belongs to this function, not to the context, and must be released with
  // std::free.
  void* png = spng_get_png_buffer(ctx.get(), &length, &error);
  if (png == nullptr) fail(error);
  // Earlier content of `bytes` is dropped, so the caller gets this image alone.
  bytes.resize(0);
  // The append may throw when memory runs out, and no owner but this function would free `png`.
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
  bool writesPage() const override { return true; }

  void encode(const QImage& picture, const PieceJob& job, const PieceEncoding&,
              QByteArray& bytes) const override {
    // The picture's pixel format decides, not its pixel values, so an opaque piece of a picture
    // with alpha is still written as RGBA.
    const bool alpha = picture.hasAlphaChannel();
    encodePng(
        job.width, job.height, alpha,
        [&](int y, uint8_t* out) {
          // Rows are read as 32-bit QRgb, so the picture must hold 4 bytes a pixel and the job
          // must lie inside it. `left` is added after the cast and counts pixels: 10 skips 40
          // bytes.
          const auto* in =
              reinterpret_cast<const QRgb*>(picture.constScanLine(job.top + y)) + job.left;
          for (int x = 0; x < job.width; ++x) {
            *out++ = static_cast<uint8_t>(qRed(in[x]));
            *out++ = static_cast<uint8_t>(qGreen(in[x]));
            *out++ = static_cast<uint8_t>(qBlue(in[x]));
            if (alpha) *out++ = static_cast<uint8_t>(qAlpha(in[x]));
          }
        },
        bytes);
  }

  // A single fully transparent pixel.
  QByteArray spacer() const override {
    QByteArray bytes;
    encodePng(
        1, 1, true, [](int, uint8_t* out) { std::fill_n(out, 4, uint8_t{0}); }, bytes);
    return bytes;
  }
};

}  // namespace

const PieceFormat& pngPieceFormat() {
  static const PngFormat format;
  return format;
}

}  // namespace kt::split
