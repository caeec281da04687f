#include "jpeg/jpeg_encoder.h"

#include <QRect>
#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <string>

#include "jpeg/jpeg_errors.h"
#include "raster/over_white.h"

namespace kt::jpeg {

namespace {

// The destination collects the library's output in blocks of this size.
constexpr std::size_t kBlockSize = 4096;

struct MemoryDestination {
  jpeg_destination_mgr pub;
  QByteArray* stream;
  bool outOfMemory;
  std::array<JOCTET, kBlockSize> block;
};

MemoryDestination* destinationOf(j_compress_ptr cinfo) {
  return reinterpret_cast<MemoryDestination*>(cinfo->dest);
}

// Appends the first count bytes of the block; false when the stream cannot
// grow. No exception may cross the library's C frames, hence the catch here.
bool appendBlock(MemoryDestination* dest, std::size_t count) noexcept {
  try {
    dest->stream->append(reinterpret_cast<const char*>(dest->block.data()),
                         static_cast<qsizetype>(count));
    return true;
  } catch (const std::bad_alloc&) {
    dest->outOfMemory = true;
    return false;
  }
}

void failWrite(j_compress_ptr cinfo) {
  cinfo->err->msg_code = JERR_FILE_WRITE;
  cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
}

void initDestination(j_compress_ptr cinfo) {
  MemoryDestination* dest = destinationOf(cinfo);
  dest->pub.next_output_byte = dest->block.data();
  dest->pub.free_in_buffer = kBlockSize;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo) {
  MemoryDestination* dest = destinationOf(cinfo);
  if (!appendBlock(dest, kBlockSize)) failWrite(cinfo);
  dest->pub.next_output_byte = dest->block.data();
  dest->pub.free_in_buffer = kBlockSize;
  return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
  MemoryDestination* dest = destinationOf(cinfo);
  const std::size_t used = kBlockSize - dest->pub.free_in_buffer;
  if (used > 0 && !appendBlock(dest, used)) failWrite(cinfo);
}

// Rows handed to the library: `height` rows of `width` pixels in a pixel
// layout the library reads directly, either `stride` bytes apart from
// `first`, or the rows of `picture` from (left, top).
struct RowSource {
  const uint8_t* first;
  std::size_t stride;
  int width;
  int height;
  J_COLOR_SPACE space;
  int components;
  const kt::raster::PictureRows* picture = nullptr;
  int left = 0;
  int top = 0;

  const uint8_t* row(JDIMENSION y) const {
    if (picture != nullptr) {
      return reinterpret_cast<const uint8_t*>(picture->row(top + static_cast<int>(y)) + left);
    }
    return first + y * stride;
  }
};

// Rows per call of jpeg_write_scanlines; the stream does not depend on it.
constexpr int kRowBatch = 16;

// Runs one compression; false when the library raised a fatal error, whose
// code is then in err->code(). Only objects without destructors live in
// this frame, so the library's long jump back to it skips no clean-up.
bool compress(jpeg_compress_struct* cinfo, ErrorManager* err, MemoryDestination* dest,
              const RowSource* rows, int quality) {
  if (setjmp(err->jump()) != 0) {
    jpeg_destroy_compress(cinfo);
    return false;
  }
  jpeg_create_compress(cinfo);
  cinfo->dest = &dest->pub;
  cinfo->image_width = static_cast<JDIMENSION>(rows->width);
  cinfo->image_height = static_cast<JDIMENSION>(rows->height);
  cinfo->input_components = rows->components;
  // libjpeg-turbo reads blue-first (and padded) pixels as they are and
  // converts them exactly as it would red-first rows.
  cinfo->in_color_space = rows->space;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  JSAMPROW batch[kRowBatch];
  while (cinfo->next_scanline < cinfo->image_height) {
    const JDIMENSION top = cinfo->next_scanline;
    const JDIMENSION count =
        std::min<JDIMENSION>(kRowBatch, cinfo->image_height - cinfo->next_scanline);
    // The library only reads the rows it is given.
    for (JDIMENSION i = 0; i < count; ++i) {
      batch[i] = const_cast<JSAMPROW>(rows->row(top + i));
    }
    jpeg_write_scanlines(cinfo, batch, count);
    // The library has taken these rows into its own buffers.
    if (rows->picture != nullptr) {
      rows->picture->letGoAbove(rows->top + static_cast<int>(cinfo->next_scanline));
    }
  }
  jpeg_finish_compress(cinfo);
  jpeg_destroy_compress(cinfo);
  return true;
}

// Replaces the stream's bytes by the compressed rows, keeping its memory.
void compressRows(const RowSource& rows, int quality, QByteArray& stream) {
  stream.resize(0);
  if (rows.width <= 0 || rows.height <= 0) return;

  // Fatal errors jump back to compress() instead of ending the process;
  // warnings do not stop it.
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = err.install();

  MemoryDestination dest{};
  dest.pub.init_destination = initDestination;
  dest.pub.empty_output_buffer = emptyOutputBuffer;
  dest.pub.term_destination = termDestination;
  dest.stream = &stream;

  bool compressed = false;
  try {
    compressed = compress(&cinfo, &err, &dest, &rows, quality & 0xFF);
  } catch (...) {
    // A row that could not be had (a streamed picture whose reading failed).
    jpeg_destroy_compress(&cinfo);
    throw;
  }
  if (!compressed) {
    if (dest.outOfMemory) throw kt::Error("Out of memory while expanding memory stream");
    throw EJPEG(kt::formatMessage("JPEG error #%d", std::to_string(err.code())));
  }
}

}  // namespace

QByteArray encodeJpeg(const PieceRaster& raster, int quality) {
  QByteArray stream;
  if (raster.empty()) return stream;
  compressRows({raster.row(0), raster.stride(), raster.width(), raster.height(), JCS_EXT_BGR, 3},
               quality, stream);
  return stream;
}

void encodeJpeg(const kt::raster::PictureRows& picture, const QRect& area, int quality,
                QByteArray& stream) {
  stream.resize(0);
  if (area.isEmpty()) return;
  if (!picture.rect().contains(area)) throw std::invalid_argument("JPEG piece outside the picture");
  // JPEG has no transparency: a picture with alpha shows over white.
  if (picture.hasAlpha()) {
    const kt::raster::WholePicture flat(kt::raster::composedOverWhite(picture, area));
    picture.letGoAbove(area.top() + area.height());
    encodeJpeg(flat, flat.rect(), quality, stream);
    return;
  }
  // 32-bit pixels are blue, green, red, pad in memory on a little-endian
  // machine and pad, red, green, blue on a big-endian one.
  constexpr J_COLOR_SPACE kSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  compressRows(
      {nullptr, 0, area.width(), area.height(), kSpace, 4, &picture, area.left(), area.top()},
      quality, stream);
}

void TJPEGImage::assign(const PieceRaster& raster) {
  m_raster = &raster;
  m_made = false;
  m_stream.clear();
}

const QByteArray& TJPEGImage::compressedStream() {
  if (!m_made) {
    m_stream = m_raster ? encodeJpeg(*m_raster, m_quality) : QByteArray();
    m_made = true;
  }
  return m_stream;
}

}  // namespace kt::jpeg
