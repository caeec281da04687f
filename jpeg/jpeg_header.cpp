#include "jpeg/jpeg_header.h"

#include "raster/picture_checks.h"

namespace kt::jpeg {

JpegHeader::JpegHeader(const Input& input, std::initializer_list<SavedMarker> saved) {
  m_read = read(input, saved);
}

JpegHeader::~JpegHeader() {
  if (m_created) jpeg_destroy_decompress(&m_info);
}

// The library's calls live in this frame, which holds nothing with a
// destructor: a fatal error jumps back to it.
bool JpegHeader::read(const Input& input, std::initializer_list<SavedMarker> saved) {
  m_info.err = m_errors.install();
  if (setjmp(m_errors.jump())) return false;
  jpeg_create_decompress(&m_info);
  m_created = true;
  if (!m_feed.attach(&m_info, input, Feed::kHeaderChunk)) return false;
  for (const SavedMarker& marker : saved) jpeg_save_markers(&m_info, marker.code, marker.limit);
  jpeg_read_header(&m_info, TRUE);
  return true;
}

// Arithmetic coding has no bound to give: a flat picture made with cjpeg
// -arithmetic (and jpegtran -arithmetic) takes the same bytes at 1000 x 1000
// as at 32767 x 32767 (grey 125 baseline, 206 progressive; colour 212 and
// 368), as its coder's last zero bytes are left out and decoders read zeros
// past the data. The picture budget is the bound of such files.
int64_t mostPixelsOf(int64_t fileBytes, bool arithmeticCoding) {
  constexpr int64_t kMostPixelsPerByte = 1024;
  return arithmeticCoding ? kt::raster::kAnyNumberOfPixels : fileBytes * kMostPixelsPerByte;
}

}  // namespace kt::jpeg
