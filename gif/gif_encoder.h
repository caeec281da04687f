#pragma once

#include <cstddef>
#include <cstdint>

#include "gif/gif_output.h"
#include "gif/gif_settings.h"

namespace kt::gif {

// The part of an image-data encoder common to every coding: the code
// constants of a frame and the packing of codes, least significant bit
// first, into sub-block bytes.
class TGIFEncoder {
 public:
  // codeSize is at least 2; a pixel value must be below colorCount.
  TGIFEncoder(TGIFWriter& writer, int codeSize, int colorCount);

  // Emits one code at the current width. The end code also flushes the
  // last pending bits as a byte whose upper bits are 0.
  void output(uint32_t code) {
    m_accumulator |= static_cast<uint64_t>(code) << m_bitCount;
    m_bitCount += m_codeWidth;
    while (m_bitCount >= 8) {
      m_writer.writeByte(static_cast<uint8_t>(m_accumulator));
      m_accumulator >>= 8;
      m_bitCount -= 8;
    }
    if (code == m_endCode && m_bitCount > 0) {
      m_writer.writeByte(static_cast<uint8_t>(m_accumulator));
      m_accumulator = 0;
      m_bitCount = 0;
    }
  }

  // Sets the just-cleared flag and emits the clear code at the current width.
  void emitClear() {
    m_justCleared = true;
    output(m_clearCode);
  }

  // Emits the end code, which closes the code stream.
  void emitEnd() { output(m_endCode); }

 protected:
  TGIFWriter& m_writer;
  const int m_colorCount;
  const int m_codeSize;
  const uint32_t m_clearCode;
  const uint32_t m_endCode;
  const uint32_t m_firstFreeCode;
  const int m_initialWidth;
  int m_codeWidth;
  bool m_justCleared = false;

 private:
  uint64_t m_accumulator = 0;
  int m_bitCount = 0;
};

// Writes the image data of a frame: the code size byte, the codes of the
// index data in sub-blocks, and the block terminator. colorBits is b of the
// frame's colour table; the code size is b but at least 2. Fails with
// "Color not in color table" at a pixel not below colorCount.
void writeImageData(GifOutput& out, int colorBits, int colorCount, int width, int height,
                    const uint8_t* indices, TGIFCoding coding);

}  // namespace kt::gif
