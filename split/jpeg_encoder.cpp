#include "split/jpeg_encoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>

#include "split/file_output.h"

namespace kt::split {

namespace {

// The destination collects the library's output in blocks of this size.
constexpr std::size_t kBlockSize = 4096;

// Fatal errors jump back to compress() instead of ending the process;
// warnings and trace messages are dropped.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

struct MemoryDestination {
  jpeg_destination_mgr pub;
  QByteArray* stream;
  bool outOfMemory;
  std::array<JOCTET, kBlockSize> block;
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void dropMessage(j_common_ptr, int) {}
void dropOutput(j_common_ptr) {}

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

// Runs one compression; false when the library raised a fatal error, whose
// code is then in err->pub.msg_code. Only objects without destructors live in
// this frame, so the library's long jump back to it skips no clean-up.
bool compress(jpeg_compress_struct* cinfo, ErrorManager* err, MemoryDestination* dest,
              const PieceRaster* raster, int quality) {
  if (setjmp(err->jump) != 0) {
    jpeg_destroy_compress(cinfo);
    return false;
  }
  jpeg_create_compress(cinfo);
  cinfo->dest = &dest->pub;
  cinfo->image_width = static_cast<JDIMENSION>(raster->width());
  cinfo->image_height = static_cast<JDIMENSION>(raster->height());
  cinfo->input_components = 3;
  // The rows are blue, green, red; libjpeg-turbo reads them as they are and
  // converts them exactly as it would red-first rows.
  cinfo->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    // The library only reads the rows it is given.
    JSAMPROW row = const_cast<JSAMPROW>(raster->row(static_cast<int>(cinfo->next_scanline)));
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  jpeg_destroy_compress(cinfo);
  return true;
}

}  // namespace

QByteArray encodeJpeg(const PieceRaster& raster, int quality) {
  QByteArray stream;
  if (raster.empty()) return stream;

  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = errorExit;
  err.pub.emit_message = dropMessage;
  err.pub.output_message = dropOutput;

  MemoryDestination dest{};
  dest.pub.init_destination = initDestination;
  dest.pub.empty_output_buffer = emptyOutputBuffer;
  dest.pub.term_destination = termDestination;
  dest.stream = &stream;

  if (!compress(&cinfo, &err, &dest, &raster, quality & 0xFF)) {
    if (dest.outOfMemory) throw kt::Error("Out of memory while expanding memory stream");
    throw EJPEG(kt::formatMessage("JPEG error #%d", std::to_string(err.pub.msg_code)));
  }
  return stream;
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

void TJPEGImage::saveToFile(const QString& path) { saveFileAtomically(path, compressedStream()); }

}  // namespace kt::split
