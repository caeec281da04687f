/*
 * Starts a frame's code stream and frames it as GIF image data. writeImageData writes the code
 * size byte, lets the run-length encoder feed the block writer, then closes the codes, the last
 * block and the data in that order.
 */
#include "gif/gif_encoder.h"

#include "gif/gif_exception.h"
#include "gif/rle_encoder.h"

namespace kt::gif {

// A codeSize of 2 gives clear code 4, end code 5, first free code 6 and 3-bit codes.
TGIFEncoder::TGIFEncoder(TGIFWriter& writer, int codeSize, int colorCount)
    : m_writer(writer),
      m_colorCount(colorCount),
      m_codeSize(codeSize),
      m_clearCode(1u << codeSize),
      m_endCode(m_clearCode + 1),
      m_firstFreeCode(m_clearCode + 2),
      m_initialWidth(codeSize + 1),
      m_codeWidth(codeSize + 1) {}

void writeImageData(GifOutput& out, int colorBits, int colorCount, int width, int height,
                    const uint8_t* indices, TGIFCoding coding) {
  if (coding != TGIFCoding::RunLengthCodes)
    throw GIFException("LZW coding is not supported; use run-length codes");
  const int codeSize = colorBits < 2 ? 2 : colorBits;
  const uint8_t sizeByte = static_cast<uint8_t>(codeSize);
  out.write(&sizeByte, 1);

  TGIFWriter writer(out);
  TRLEEncoder encoder(writer, codeSize, colorCount);
  // Without pixels the end code still goes out.
  if (indices != nullptr && width > 0 && height > 0)
    encoder.compress(indices, static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
  encoder.emitEnd();
  // The writer may still hold up to 254 bytes, which must precede the terminator.
  writer.finish();

  const uint8_t terminator = 0;
  out.write(&terminator, 1);
}

}  // namespace kt::gif
