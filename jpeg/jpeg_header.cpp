#include "jpeg/jpeg_header.h"

namespace kt::jpeg {

JpegHeader::JpegHeader(const Input& input, int savedMarker) { m_read = read(input, savedMarker); }

JpegHeader::~JpegHeader() {
  if (m_created) jpeg_destroy_decompress(&m_info);
}

// The library's calls live in this frame, which holds nothing with a
// destructor: a fatal error jumps back to it.
bool JpegHeader::read(const Input& input, int savedMarker) {
  m_info.err = m_errors.install();
  if (setjmp(m_errors.jump())) return false;
  jpeg_create_decompress(&m_info);
  m_created = true;
  if (!m_feed.attach(&m_info, input, Feed::kHeaderChunk)) return false;
  jpeg_save_markers(&m_info, savedMarker, 0xFFFF);
  jpeg_read_header(&m_info, TRUE);
  return true;
}

}  // namespace kt::jpeg
