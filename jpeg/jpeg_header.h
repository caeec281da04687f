#pragma once

#include <QString>

#include "jpeg/jpeg_errors.h"
#include "jpeg/jpeg_input.h"

namespace kt::jpeg {

// A JPEG picture's header, read from an input when the object is made, with
// the markers of one kind (an APPn code) saved. The decoder stays for the
// object's life, so that its parameters and saved markers can be read; the
// input must outlive it.
class JpegHeader {
 public:
  JpegHeader(const Input& input, int savedMarker);
  ~JpegHeader();
  JpegHeader(const JpegHeader&) = delete;
  JpegHeader& operator=(const JpegHeader&) = delete;

  // False when the input holds no JPEG header or its file cannot be opened.
  bool wasRead() const { return m_read; }
  // Why it was not: the system's reason when the file cannot be opened
  // (else empty), or the library's message.
  QString fileError() const { return m_feed.error(); }
  const char* message() const { return m_errors.message(); }

  jpeg_decompress_struct& info() { return m_info; }
  const jpeg_decompress_struct& info() const { return m_info; }

 private:
  bool read(const Input& input, int savedMarker);

  jpeg_decompress_struct m_info{};
  ErrorManager m_errors{};
  Feed m_feed;
  bool m_created = false;
  bool m_read = false;
};

}  // namespace kt::jpeg
