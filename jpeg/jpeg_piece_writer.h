#pragma once

#include <QByteArray>
#include <QRect>

#include "jpeg/jpeg_coefficients.h"

namespace kt::jpeg {

// Writes pieces of a picture's coefficients as JPEG files of their own,
// without compressing them again: a compressor that takes the picture's
// parameters reads the piece's blocks where the picture holds them. One
// writer serves one thread and is used again for every piece it writes.
class PieceWriter {
 public:
  PieceWriter();
  ~PieceWriter();
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // Writes the area, whose left and top edges lie on the picture's block
  // grid and whose rows are there, into `bytes` (replacing what they held,
  // reusing their memory), with the colour profile's markers. False, with
  // the library's message in error(), when it cannot be written.
  bool write(const Coefficients& picture, const QRect& area, QByteArray& bytes);
  const char* error() const;

  // The calling thread's writer.
  static PieceWriter& ofThisThread();

  struct State;

 private:
  State* m_state;
};

}  // namespace kt::jpeg
