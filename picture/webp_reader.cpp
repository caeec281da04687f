#include "picture/webp_reader.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "picture/picture_budget.h"
#include "picture/reader_support.h"
#include "raster/picture_file.h"
#include "raster/picture_memory.h"
#include "raster/picture_metadata.h"

namespace kt::picture {

using kt::raster::kAnyNumberOfPixels;
using kt::raster::newPicture;
using kt::raster::PictureFile;
namespace {

using namespace reading;

constexpr char kFormat[] = "WebP";

// Lossy coding spends more than one bit on the modes of each macroblock of
// 16 x 16 pixels, so a byte describes at most 1024 pixels; four times that
// leaves room. Lossless coding may spend no bit at all on a pixel: cwebp
// -lossless -z 0 writes a flat 16383 x 16383 picture in 38 bytes (-z 9 in
// 10,304), so its bytes bound nothing and the picture budget does.
constexpr int64_t kMostLossyPixelsPerByte = 4096;

// 32-bit ARGB pixels are blue, green, red, alpha in memory on a
// little-endian machine.
constexpr WEBP_CSP_MODE kPictureMode = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_BGRA : MODE_ARGB;

struct DemuxDelete {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct DecoderDelete {
  void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

// The first frame of the file, released with the demuxer's iterator.
struct FirstFrame {
  WebPIterator iter{};
  bool found = false;
  explicit FirstFrame(const WebPDemuxer* demux) { found = WebPDemuxGetFrame(demux, 1, &iter) != 0; }
  ~FirstFrame() {
    if (found) WebPDemuxReleaseIterator(&iter);
  }
  FirstFrame(const FirstFrame&) = delete;
  FirstFrame& operator=(const FirstFrame&) = delete;
};

QByteArray chunk(const WebPDemuxer* demux, const char* fourcc) {
  WebPChunkIterator it{};
  QByteArray bytes;
  if (WebPDemuxGetChunk(demux, fourcc, 1, &it)) {
    bytes = QByteArray(reinterpret_cast<const char*>(it.chunk.bytes),
                       static_cast<qsizetype>(it.chunk.size));
    WebPDemuxReleaseChunkIterator(&it);
  }
  return bytes;
}

QImage decodeBytes(const QString& name, const uchar* data, qsizetype size, PictureChecks* checks,
                   PictureMetadata* metadata) {
  if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
      std::memcmp(data + 8, "WEBP", 4) != 0) {
    refuse(kFormat, name, "it is not a WebP file");
  }
  const WebPData whole{data, static_cast<std::size_t>(size)};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  const std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemuxPartial(&whole, &state));
  if (!demux || state == WEBP_DEMUX_PARSE_ERROR) {
    refuse(kFormat, name, "its chunks are not valid");
  }
  const FirstFrame first(demux.get());
  if (!first.found || first.iter.fragment.size == 0) {
    refuse(kFormat, name, "the file ends before its first picture");
  }
  const WebPIterator& frame = first.iter;
  const auto canvasWidth = static_cast<int64_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  const auto canvasHeight = static_cast<int64_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) != VP8_STATUS_OK) {
    refuse(kFormat, name, "the header of its picture is not valid");
  }
  if (features.width != frame.width || features.height != frame.height || frame.x_offset < 0 ||
      frame.y_offset < 0 || frame.x_offset + int64_t{frame.width} > canvasWidth ||
      frame.y_offset + int64_t{frame.height} > canvasHeight) {
    refuse(kFormat, name, "its picture does not fit its canvas");
  }
  const bool covers = frame.width == canvasWidth && frame.height == canvasHeight;
  const bool alpha = frame.has_alpha != 0 || features.has_alpha != 0 || !covers;
  if (checks != nullptr && checks->declared) {
    const bool lossless = features.format == 2;
    checks->declared(
        canvasWidth, canvasHeight,
        lossless ? kAnyNumberOfPixels : static_cast<int64_t>(size) * kMostLossyPixelsPerByte);
  }
  QImage picture = newPicture(canvasWidth, canvasHeight, alpha);
  if (!covers) picture.fill(0);
  if (metadata != nullptr) {
    metadata->icc = chunk(demux.get(), "ICCP");
    metadata->exif = chunk(demux.get(), "EXIF");
  }

  // Decoded straight into the frame's place in the picture.
  const qsizetype stride = picture.bytesPerLine();
  const qsizetype start = frame.y_offset * stride + qsizetype{frame.x_offset} * 4;
  WebPDecBuffer output;
  if (!WebPInitDecBuffer(&output)) throw std::bad_alloc();
  output.colorspace = kPictureMode;
  output.is_external_memory = 1;
  output.width = frame.width;
  output.height = frame.height;
  output.u.RGBA.rgba = picture.bits() + start;
  output.u.RGBA.stride = static_cast<int>(stride);
  output.u.RGBA.size = static_cast<std::size_t>(picture.sizeInBytes() - start);
  const std::unique_ptr<WebPIDecoder, DecoderDelete> decoder(WebPINewDecoder(&output));
  if (!decoder) throw std::bad_alloc();
  const VP8StatusCode status =
      WebPIAppend(decoder.get(), frame.fragment.bytes, frame.fragment.size);
  if (status == VP8_STATUS_OK) return picture;
  if (status == VP8_STATUS_OUT_OF_MEMORY) throw std::bad_alloc();

  int rows = 0;
  if (WebPIDecGetRGB(decoder.get(), &rows, nullptr, nullptr, nullptr) == nullptr) rows = 0;
  rows = std::clamp(rows, 0, frame.height);
  fillArea(picture, frame.x_offset, frame.width, frame.y_offset + rows,
           frame.y_offset + frame.height);
  const std::string where =
      "after " + std::to_string(rows) + " of its " + std::to_string(frame.height) + " rows";
  const std::string what = status == VP8_STATUS_SUSPENDED ? "the file ends " + where
                                                          : "the pixel data are damaged " + where;
  damaged(checks, kFormat, name, what, true, fillerName(picture));
  return picture;
}

}  // namespace

QImage readWebpFile(const QString& path, PictureChecks* checks, PictureMetadata* metadata) {
  const PictureFile file(path);
  return decodeBytes(path, file.data(), file.size(), checks, metadata);
}

QImage decodeWebp(const uchar* data, qsizetype size, PictureChecks* checks,
                  PictureMetadata* metadata) {
  return decodeBytes(memoryName(), data, size, checks, metadata);
}

}  // namespace kt::picture
