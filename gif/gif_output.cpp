/*
 * Sends the gathered bytes as one sub-block, length first, and throws if the output takes fewer.
 */
#include "gif/gif_output.h"

#include "gif/gif_exception.h"

namespace kt::gif {

void TGIFWriter::flushBlock() {
  m_buffer[0] = static_cast<uint8_t>(m_fill);
  const std::size_t size = m_fill + 1;
  m_fill = 0;
  if (m_out.write(m_buffer, size) != size) throw GIFException("Stream write error");
}

}  // namespace kt::gif
