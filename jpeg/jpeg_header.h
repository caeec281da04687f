#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>

#include "jpeg/jpeg_errors.h"
#include "jpeg/jpeg_input.h"

namespace kt::jpeg {

// Markers of one kind (an APPn code) that a header read saves, each as far
// as its first `limit` bytes (its whole length stays in original_length).
struct SavedMarker {
  int code;
  unsigned int limit = 0xFFFF;
};

// A JPEG picture's header, read from an input when the object is made, with
// the markers of the kinds asked for saved. The decoder stays for the
// object's life, so that its parameters and saved markers can be read; the
// input must outlive it.
class JpegHeader {
 public:
  JpegHeader(const Input& input, std::initializer_list<SavedMarker> saved);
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
  bool read(const Input& input, std::initializer_list<SavedMarker> saved);

  jpeg_decompress_struct m_info{};
  ErrorManager m_errors{};
  Feed m_feed;
  bool m_created = false;
  bool m_read = false;
};

// The most pixels JPEG data of `fileBytes` can describe: Huffman coding
// spends at least one bit on each block of each component, and a block
// covers at most 8 x 8 pixels scaled by the sampling factors, so no file
// describes more than 1024 pixels a byte; arithmetic coding any number
// (jpeg_header.cpp).
int64_t mostPixelsOf(int64_t fileBytes, bool arithmeticCoding);

}  // namespace kt::jpeg
