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
using kt::raster::RowSink;
namespace {

using namespace reading;

constexpr char kFormat[] = "WebP";

// Lossy coding spends more than one bit on the modes of each macroblock of
// 16 x 16 pixels, so a byte describes at most 1024 pixels; four times that
// leaves room. Lossless coding may spend no bit at all on a pixel: cwebp
// -lossless -z 0 writes a flat 16383 x 16383 picture in 38 bytes (-z 9 in
// 10,304), so its bytes bound nothing and the picture budget does.
constexpr int64_t kMostLossyPixelsPerByte = 4096;

// A streamed reading gives the decoder a step more of the frame's data at a
// time, and hands on the rows decoded from them: about a 64th of the data,
// from 4 KiB to 256 KiB, so that the rows go on in good time and those the
// decoder has finished but not handed on stay few.
constexpr std::size_t kDataSteps = 64;
constexpr std::size_t kLeastStep = std::size_t{4} << 10;
constexpr std::size_t kMostStep = std::size_t{256} << 10;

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

// One reading of a WebP file: its bytes, the demuxer over them, and what
// the headers say of its first frame.
struct WebpReading {
  QString name;
  const uchar* data;
  qsizetype size;
  PictureChecks* checks;
  PictureMetadata* metadata;
  std::unique_ptr<WebPDemuxer, DemuxDelete> demux{};
  std::unique_ptr<FirstFrame> first{};
  WebPBitstreamFeatures features{};
  int64_t canvasWidth = 0;
  int64_t canvasHeight = 0;
  bool covers = false;  // the frame covers the canvas
  bool alpha = false;

  const WebPIterator& frame() const { return first->iter; }
  bool lossless() const { return features.format == 2; }
};

// Reads the file's chunks and its first frame's header: refuses a file that
// is not a WebP file with a frame that fits its canvas; hands on the
// metadata.
void open(WebpReading& r) {
  if (r.data == nullptr || r.size < 12 || std::memcmp(r.data, "RIFF", 4) != 0 ||
      std::memcmp(r.data + 8, "WEBP", 4) != 0) {
    refuse(kFormat, r.name, "it is not a WebP file");
  }
  const WebPData whole{r.data, static_cast<std::size_t>(r.size)};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  r.demux.reset(WebPDemuxPartial(&whole, &state));
  if (!r.demux || state == WEBP_DEMUX_PARSE_ERROR) {
    refuse(kFormat, r.name, "its chunks are not valid");
  }
  r.first = std::make_unique<FirstFrame>(r.demux.get());
  if (!r.first->found || r.first->iter.fragment.size == 0) {
    refuse(kFormat, r.name, "the file ends before its first picture");
  }
  const WebPIterator& frame = r.frame();
  r.canvasWidth = static_cast<int64_t>(WebPDemuxGetI(r.demux.get(), WEBP_FF_CANVAS_WIDTH));
  r.canvasHeight = static_cast<int64_t>(WebPDemuxGetI(r.demux.get(), WEBP_FF_CANVAS_HEIGHT));
  if (WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &r.features) != VP8_STATUS_OK) {
    refuse(kFormat, r.name, "the header of its picture is not valid");
  }
  if (r.features.width != frame.width || r.features.height != frame.height || frame.x_offset < 0 ||
      frame.y_offset < 0 || frame.x_offset + int64_t{frame.width} > r.canvasWidth ||
      frame.y_offset + int64_t{frame.height} > r.canvasHeight) {
    refuse(kFormat, r.name, "its picture does not fit its canvas");
  }
  r.covers = frame.width == r.canvasWidth && frame.height == r.canvasHeight;
  r.alpha = frame.has_alpha != 0 || r.features.has_alpha != 0 || !r.covers;
  if (r.metadata != nullptr) {
    r.metadata->icc = chunk(r.demux.get(), "ICCP");
    r.metadata->exif = chunk(r.demux.get(), "EXIF");
  }
}

// The declared size to the checks, before the pixels are allocated.
void declare(const WebpReading& r) {
  if (r.checks == nullptr || !r.checks->declared) return;
  r.checks->declared(
      r.canvasWidth, r.canvasHeight,
      r.lossless() ? kAnyNumberOfPixels : static_cast<int64_t>(r.size) * kMostLossyPixelsPerByte);
  // libwebp decodes a lossless frame into a picture of its own, 4 bytes a
  // pixel, before it gives any row.
  if (r.lossless() && r.checks->holds) {
    r.checks->holds(int64_t{r.frame().width} * r.frame().height * 4, "libwebp's lossless picture");
  }
}

// A decoder of the frame into `bits`, its first row, each row `stride`
// bytes after the one above, within `size` bytes.
std::unique_ptr<WebPIDecoder, DecoderDelete> decoderInto(const WebpReading& r,
                                                         WebPDecBuffer& output, uchar* bits,
                                                         qsizetype stride, std::size_t size) {
  if (!WebPInitDecBuffer(&output)) throw std::bad_alloc();
  output.colorspace = kPictureMode;
  output.is_external_memory = 1;
  output.width = r.frame().width;
  output.height = r.frame().height;
  output.u.RGBA.rgba = bits;
  output.u.RGBA.stride = static_cast<int>(stride);
  output.u.RGBA.size = size;
  std::unique_ptr<WebPIDecoder, DecoderDelete> decoder(WebPINewDecoder(&output));
  if (!decoder) throw std::bad_alloc();
  return decoder;
}

// The frame's rows the decoder has finished.
int rowsDecoded(WebPIDecoder* decoder, const WebpReading& r) {
  int rows = 0;
  if (WebPIDecGetRGB(decoder, &rows, nullptr, nullptr, nullptr) == nullptr) rows = 0;
  return std::clamp(rows, 0, r.frame().height);
}

// Pixel data that end or fail after `rows` of the frame's rows: damage.
void noteDamage(const WebpReading& r, VP8StatusCode status, int rows) {
  const std::string where =
      "after " + std::to_string(rows) + " of its " + std::to_string(r.frame().height) + " rows";
  const std::string what = status == VP8_STATUS_SUSPENDED ? "the file ends " + where
                                                          : "the pixel data are damaged " + where;
  damaged(r.checks, kFormat, r.name, what, true, fillerName(r.alpha));
}

Picture decodeBytes(const QString& name, const uchar* data, qsizetype size, PictureChecks* checks,
                    PictureMetadata* metadata) {
  WebpReading r{name, data, size, checks, metadata};
  open(r);
  declare(r);
  Picture picture = newPicture(r.canvasWidth, r.canvasHeight, r.alpha);
  if (!r.covers) picture.fill(0);

  // Decoded straight into the frame's place in the picture.
  const WebPIterator& frame = r.frame();
  const qsizetype stride = picture.bytesPerLine();
  const qsizetype start = frame.y_offset * stride + qsizetype{frame.x_offset} * 4;
  WebPDecBuffer output;
  const auto decoder = decoderInto(r, output, picture.bits() + start, stride,
                                   static_cast<std::size_t>(picture.sizeInBytes() - start));
  const VP8StatusCode status =
      WebPIAppend(decoder.get(), frame.fragment.bytes, frame.fragment.size);
  if (status == VP8_STATUS_OK) return picture;
  if (status == VP8_STATUS_OUT_OF_MEMORY) throw std::bad_alloc();

  const int rows = rowsDecoded(decoder.get(), r);
  fillArea(picture, frame.x_offset, frame.width, frame.y_offset + rows,
           frame.y_offset + frame.height);
  noteDamage(r, status, rows);
  return picture;
}

// The canvas's rows handed on to a sink from the top: transparent where
// the frame is not, the frame's rows as they are decoded.
class CanvasRows {
 public:
  CanvasRows(RowSink& sink, const WebpReading& r)
      : m_sink(sink),
        m_width(static_cast<std::size_t>(r.canvasWidth)),
        m_left(static_cast<std::size_t>(r.frame().x_offset)),
        m_top(r.frame().y_offset),
        m_frameWidth(static_cast<std::size_t>(r.frame().width)),
        m_clear(!r.covers) {}

  // The canvas's rows down to the frame's row `to`, the frame's rows from
  // `frame` (each `stride` bytes after the one above), or `fill` where it
  // is null. False when the sink stops the reading.
  bool to(int to, const uchar* frame, qsizetype stride, uint32_t fill = 0) {
    for (; m_y < m_top + to; ++m_y) {
      uint32_t* row = m_sink.rowToFill(m_y);
      if (row == nullptr) return false;
      if (m_clear) std::fill(row, row + m_width, 0u);
      if (m_y >= m_top) {
        uint32_t* out = row + m_left;
        if (frame != nullptr) {
          std::memcpy(out, frame + (m_y - m_top) * stride, m_frameWidth * 4);
        } else {
          std::fill(out, out + m_frameWidth, fill);
        }
      }
      m_sink.rowsFilled(m_y + 1);
    }
    return true;
  }

 private:
  RowSink& m_sink;
  std::size_t m_width;
  std::size_t m_left;
  int m_top;
  std::size_t m_frameWidth;
  bool m_clear;
  int m_y = 0;
};

}  // namespace

Picture readWebpFile(const QString& path, PictureChecks* checks, PictureMetadata* metadata) {
  const PictureFile file(path);
  return decodeBytes(path, file.data(), file.size(), checks, metadata);
}

Picture decodeWebp(const uchar* data, qsizetype size, PictureChecks* checks,
                   PictureMetadata* metadata) {
  return decodeBytes(memoryName(), data, size, checks, metadata);
}

bool streamWebpFile(const QString& path, const RowsOfPicture& rowsOf, PictureChecks* checks,
                    PictureMetadata* metadata) {
  const PictureFile file(path);
  WebpReading r{path, file.data(), file.size(), checks, metadata};
  open(r);
  if (r.lossless()) return false;
  declare(r);
  RowSink* sink =
      rowsOf(static_cast<int>(r.canvasWidth), static_cast<int>(r.canvasHeight), r.alpha);
  if (sink == nullptr) return true;

  // The frame is decoded into rows that go back to the system once they are
  // handed on, its data given to the decoder a step at a time.
  const WebPIterator& frame = r.frame();
  kt::raster::PassingRows decoded(frame.width, frame.height);
  WebPDecBuffer output;
  const auto decoder = decoderInto(r, output, decoded.bits(), decoded.stride(), decoded.size());
  CanvasRows canvas(*sink, r);
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  int rows = 0;
  const std::size_t step = std::clamp(frame.fragment.size / kDataSteps, kLeastStep, kMostStep);
  for (std::size_t given = 0; status == VP8_STATUS_SUSPENDED && given < frame.fragment.size;) {
    given = std::min(frame.fragment.size, given + step);
    status = WebPIUpdate(decoder.get(), frame.fragment.bytes, given);
    if (status == VP8_STATUS_OUT_OF_MEMORY) throw std::bad_alloc();
    rows = status == VP8_STATUS_OK ? frame.height : rowsDecoded(decoder.get(), r);
    if (!canvas.to(rows, decoded.bits(), decoded.stride())) return true;
    decoded.letGoAbove(rows);
  }
  if (status != VP8_STATUS_OK) {
    if (!canvas.to(frame.height, nullptr, 0, filler(r.alpha))) return true;
  }
  if (!canvas.to(static_cast<int>(r.canvasHeight) - frame.y_offset, nullptr, 0)) return true;
  if (status != VP8_STATUS_OK) noteDamage(r, status, rows);
  return true;
}

}  // namespace kt::picture
