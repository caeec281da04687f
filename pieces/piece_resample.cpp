#include "pieces/piece_resample.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "pieces/swscale_library.h"
#include "platform/error.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace kt::pieces {

namespace {

struct FreeContext {
  void operator()(SwsContext* context) const { swscale().sws_freeContext(context); }
};

// 0xAARRGGBB words with their colours multiplied by alpha, and back.
void premultiply(const uint32_t* in, uint32_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t p = in[i];
    const uint32_t a = p >> 24;
    const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    out[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) |
             scale(p & 0xFF);
  }
}

void unpremultiply(uint32_t* row, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t p = row[i];
    const uint32_t a = p >> 24;
    if (a == 0) {
      row[i] = 0;
      continue;
    }
    const auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    row[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) |
             scale(p & 0xFF);
  }
}

// A row of 0xAARRGGBB words as the planes green, blue, red (and alpha)
// one after the other, `count` bytes each.
void splitPlanes(const uint32_t* row, int count, uint8_t* planes, bool alpha) {
  const auto n = static_cast<std::size_t>(count);
  uint8_t* green = planes;
  uint8_t* blue = planes + n;
  uint8_t* red = planes + 2 * n;
  for (std::size_t x = 0; x < n; ++x) {
    const uint32_t p = row[x];
    green[x] = static_cast<uint8_t>(p >> 8);
    blue[x] = static_cast<uint8_t>(p);
    red[x] = static_cast<uint8_t>(p >> 16);
  }
  if (alpha) {
    uint8_t* a = planes + 3 * n;
    for (std::size_t x = 0; x < n; ++x) a[x] = static_cast<uint8_t>(row[x] >> 24);
  }
}

// A row of the planes back as words; `plane` bytes between the planes'
// starts. Without alpha the top byte is 0xFF.
void joinPlanes(const uint8_t* green, std::size_t plane, int count, uint32_t* row, bool alpha) {
  const uint8_t* blue = green + plane;
  const uint8_t* red = green + 2 * plane;
  const auto n = static_cast<std::size_t>(count);
  for (std::size_t x = 0; x < n; ++x) {
    row[x] = 0xFF000000u | (uint32_t{red[x]} << 16) | (uint32_t{green[x]} << 8) | blue[x];
  }
  if (alpha) {
    const uint8_t* a = green + 3 * plane;
    for (std::size_t x = 0; x < n; ++x) row[x] = (row[x] & 0x00FFFFFFu) | (uint32_t{a[x]} << 24);
  }
}

// The filter for the job's sizes, kept by each thread for the next piece:
// the pieces of a split are mostly of a few sizes, and setting a filter up
// takes about as long as using it on a small piece. Null when it cannot be
// set up.
SwsContext* filterFor(const PieceJob& job, AVPixelFormat format) {
  struct Kept {
    std::unique_ptr<SwsContext, FreeContext> context;
    int width = 0, height = 0, outWidth = 0, outHeight = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
  };
  thread_local Kept kept;
  if (!kept.context || kept.width != job.width || kept.height != job.height ||
      kept.outWidth != job.outWidth || kept.outHeight != job.outHeight || kept.format != format) {
    kept.context.reset(swscale().sws_getContext(
        job.width, job.height, format, job.outWidth, job.outHeight, format,
        SWS_LANCZOS | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP, nullptr, nullptr,
        nullptr));
    kept.width = job.width;
    kept.height = job.height;
    kept.outWidth = job.outWidth;
    kept.outHeight = job.outHeight;
    kept.format = format;
  }
  return kept.context.get();
}

}  // namespace

Picture resampledPiece(const kt::raster::PictureRows& picture, const PieceJob& job) {
  const bool alpha = picture.hasAlpha();
  // Planes of green, blue, red (and alpha): swscale filters planar RGB as
  // it stands, where packed pixels would go through its YUV path.
  const AVPixelFormat format = alpha ? AV_PIX_FMT_GBRAP : AV_PIX_FMT_GBRP;
  const int planes = alpha ? 4 : 3;
  // libswscale, loaded by the first piece resampled.
  const SwscaleLibrary& lib = swscale();
  SwsContext* context = filterFor(job, format);
  if (context == nullptr) {
    throw kt::Error("The piece " + job.fileName.toStdString() + " cannot be resampled to " +
                    std::to_string(job.outWidth) + " x " + std::to_string(job.outHeight) +
                    " pixels.");
  }
  const auto inWidth = static_cast<std::size_t>(job.width);
  const auto outWidth = static_cast<std::size_t>(job.outWidth);
  const std::size_t outSize = outWidth * static_cast<std::size_t>(job.outHeight);
  std::vector<uint8_t> in(inWidth * static_cast<std::size_t>(planes));
  std::vector<uint8_t> out(outSize * static_cast<std::size_t>(planes));
  std::vector<uint32_t> premultiplied(alpha ? inWidth : 0);
  const uint8_t* src[4] = {in.data(), in.data() + inWidth, in.data() + 2 * inWidth,
                           alpha ? in.data() + 3 * inWidth : nullptr};
  const int srcStride[4] = {job.width, job.width, job.width, alpha ? job.width : 0};
  uint8_t* dst[4] = {out.data(), out.data() + outSize, out.data() + 2 * outSize,
                     alpha ? out.data() + 3 * outSize : nullptr};
  const int dstStride[4] = {job.outWidth, job.outWidth, job.outWidth, alpha ? job.outWidth : 0};
  // One row a slice, from the top: the filter keeps the rows it still
  // needs, and the picture may let go of the others.
  for (int y = 0; y < job.height; ++y) {
    const uint32_t* row = picture.row(job.top + y) + job.left;
    if (alpha) {
      premultiply(row, premultiplied.data(), job.width);
      row = premultiplied.data();
    }
    splitPlanes(row, job.width, in.data(), alpha);
    lib.sws_scale(context, src, srcStride, y, 1, dst, dstStride);
  }
  Picture piece(job.outWidth, job.outHeight,
                alpha ? Picture::Format::Argb32 : Picture::Format::Rgb32);
  if (piece.isNull()) throw std::bad_alloc();
  for (int y = 0; y < piece.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(piece.scanLine(y));
    joinPlanes(out.data() + static_cast<std::size_t>(y) * outWidth, outSize, job.outWidth, row,
               alpha);
    if (alpha) unpremultiply(row, piece.width());
  }
  return piece;
}

}  // namespace kt::pieces
