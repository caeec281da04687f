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
      // The decoder reads one bit more each time its next free entry
      // reaches 2^width, which is 2^(width - 1) codes after the last time.
      ++m_codeWidth;
      m_bumpPoint += int64_t{1} << (m_codeWidth - 1);
    }
    if (m_codesSinceClear >= m_clearPoint) clear();
  }
  // A clear in the middle of a run would drop the run codes it is using,
  // and each run code stands for many pixels, so while a run is sent its
  // codes may grow wider: the clear point goes up to the run code limit,
  // the most the table allows. Afterwards it comes back down, and a run
  // that took the count past it is followed by a clear at once, so plain
  // pixels go out narrow again.
  void raiseClearPoint() { m_clearPoint = m_runCodeLimit; }
  void restoreClearPoint();

  void flushRun(uint32_t pixel, int64_t n);
  void sendFromClear(uint32_t pixel, int64_t n);
  void sendByClearOrRepeat(uint32_t pixel, int64_t n);
  void sendWithTable(uint32_t pixel, int64_t n);
  int64_t cost(int64_t n) const { return triangleCost(n, m_runCodeLimit); }

  // C - 1 codes after a clear the width grows: the first code makes no
  // table entry, so after k codes the decoder's next free entry is
  // F + k - 1 = C + k + 1, which reaches 2C = 2^(s + 1) at k = C - 1.
  const int64_t m_bumpStart;
  // Codes after which plain pixels are followed by a clear. C - 2 is the
  // last count before the width grows, so plain codes and the clear itself
  // all stay s + 1 bits wide. For code sizes of 3 or less that would be
  // only 2 or 6 codes: clear codes would fill much of the stream and a run
  // table would be dropped right after the run that made it. 9 codes let
  // the width grow just once, to s + 2 bits (the next growth comes after
  // 11 codes for s = 2, 23 for s = 3).
  const int64_t m_clearStart;
  // The most codes between two clears. After k codes the largest code sent
  // is F + k - 2 and the decoder's next free entry F + k - 1, so 4095 - F
  // keeps every code at most 4093 and the decoder's table short of its
  // 4096 entries: no code needs more than 12 bits (the encoder's own width
  // would pass 12 only after 4097 - F codes) and no decoder reaches a full
  // table.
  const int64_t m_runCodeLimit;

  int64_t m_codesSinceClear = 0;
  int64_t m_bumpPoint = 0;
  int64_t m_clearPoint = 0;
  int64_t m_runTableLength = 0;  // L: run codes for 2..L pixels held since the clear
  uint32_t m_runTablePixel = 0;
};

}  // namespace kt::gif
