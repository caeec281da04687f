#include "pieces/piece_resample.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/error.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace kt::pieces {

namespace {

struct FreeContext {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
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

}  // namespace

QImage resampledPiece(const kt::raster::PictureRows& picture, const PieceJob& job) {
  const bool alpha = picture.hasAlpha();
  // The words 0xAARRGGBB lie in memory as B, G, R, A; without alpha the
  // fourth byte is ignored.
  const AVPixelFormat format = alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR0;
  const std::unique_ptr<SwsContext, FreeContext> context(
      sws_getContext(job.width, job.height, format, job.outWidth, job.outHeight, format,
                     SWS_LANCZOS | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP,
                     nullptr, nullptr, nullptr));
  if (!context) {
    throw kt::Error("The piece " + job.fileName.toStdString() + " cannot be resampled to " +
                    std::to_string(job.outWidth) + " x " + std::to_string(job.outHeight) +
                    " pixels.");
  }
  QImage out(job.outWidth, job.outHeight, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (out.isNull()) throw std::bad_alloc();
  uint8_t* dst[4] = {out.bits(), nullptr, nullptr, nullptr};
  const int dstStride[4] = {static_cast<int>(out.bytesPerLine()), 0, 0, 0};
  std::vector<uint32_t> premultiplied(alpha ? static_cast<std::size_t>(job.width) : 0);
  // One row a slice, from the top: the filter keeps the rows it still
  // needs, and the picture may let go of the others.
  for (int y = 0; y < job.height; ++y) {
    const uint32_t* row = picture.row(job.top + y) + job.left;
    if (alpha) {
      premultiply(row, premultiplied.data(), job.width);
      row = premultiplied.data();
    }
    const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(row), nullptr, nullptr, nullptr};
    const int srcStride[4] = {job.width * 4, 0, 0, 0};
    sws_scale(context.get(), src, srcStride, y, 1, dst, dstStride);
  }
  if (alpha) {
    for (int y = 0; y < out.height(); ++y) {
      unpremultiply(reinterpret_cast<uint32_t*>(out.scanLine(y)), out.width());
    }
  } else {
    // BGR0 leaves the fourth byte as it comes; the rows say 0xFF there.
    for (int y = 0; y < out.height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
      for (int x = 0; x < out.width(); ++x) row[x] |= 0xFF000000u;
    }
  }
  return out;
}

}  // namespace kt::pieces
