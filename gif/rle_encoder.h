#pragma once

#include <cstdint>

#include "gif/gif_encoder.h"

namespace kt::gif {

// Codes index data with single pixel values and run codes only, never
// searching a dictionary. It follows the table a standard LZW decoder
// builds: after a clear, sending pixel p and then codes F, F+1, F+2 ...
// leaves entry F + k - 2 holding k copies of p (F the first free code), so
// later runs of p can be sent with those entries. Counters alone decide when
// the code width grows and when a clear code resets the decoder's table.
// One pass, constant memory.
class TRLEEncoder : public TGIFEncoder {
 public:
  TRLEEncoder(TGIFWriter& writer, int codeSize, int colorCount);

  // Emits every code of the index data, from the first clear code up to,
  // not including, the end code.
  void compress(const uint8_t* indices, uint64_t count);

  // Codes needed to send n pixels as one fresh series of growing runs.
  static int64_t triangleCost(int64_t n, int64_t runCodeLimit);

 private:
  void clear();
  void emitPlain(uint32_t code) {
    m_justCleared = false;
    output(code);
    ++m_codesSinceClear;
    if (m_codesSinceClear >= m_bumpPoint) {
      ++m_codeWidth;
      m_bumpPoint += int64_t{1} << (m_codeWidth - 1);
    }
    if (m_codesSinceClear >= m_clearPoint) clear();
  }
  void raiseClearPoint() { m_clearPoint = m_runCodeLimit; }
  void restoreClearPoint();

  void flushRun(uint32_t pixel, int64_t n);
  void sendFromClear(uint32_t pixel, int64_t n);
  void sendByClearOrRepeat(uint32_t pixel, int64_t n);
  void sendWithTable(uint32_t pixel, int64_t n);
  int64_t cost(int64_t n) const { return triangleCost(n, m_runCodeLimit); }

  const int64_t m_bumpStart;
  const int64_t m_clearStart;
  const int64_t m_runCodeLimit;

  int64_t m_codesSinceClear = 0;
  int64_t m_bumpPoint = 0;
  int64_t m_clearPoint = 0;
  int64_t m_runTableLength = 0;  // L: run codes for 2..L pixels held since the clear
  uint32_t m_runTablePixel = 0;
};

}  // namespace kt::gif
