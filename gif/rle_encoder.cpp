#include "gif/rle_encoder.h"

#include <array>
#include <cmath>

#include "gif/gif_exception.h"

namespace kt::gif {

namespace {

// Smallest r with r(r + 1)/2 >= m, for the many short runs of a piece.
// Runs below 2048 pixels, the common ones, take their root from this 4 KB
// table (roots up to 64); longer runs are rarer and send many pixels each,
// so they can afford a square root.
constexpr int kSmallRuns = 2048;
constexpr std::array<int16_t, kSmallRuns> makeTriangleRoots() {
  std::array<int16_t, kSmallRuns> t{};
  int r = 0;
  for (int m = 0; m < kSmallRuns; ++m) {
    while (r * (r + 1) < 2 * m) ++r;
    t[static_cast<std::size_t>(m)] = static_cast<int16_t>(r);
  }
  return t;
}
constexpr std::array<int16_t, kSmallRuns> kTriangleRoot = makeTriangleRoots();

}  // namespace

TRLEEncoder::TRLEEncoder(TGIFWriter& writer, int codeSize, int colorCount)
    : TGIFEncoder(writer, codeSize, colorCount),
      m_bumpStart(static_cast<int64_t>(m_clearCode) - 1),
      m_clearStart(codeSize <= 3 ? 9 : static_cast<int64_t>(m_clearCode) - 2),
      m_runCodeLimit(4095 - static_cast<int64_t>(m_firstFreeCode)) {}

int64_t TRLEEncoder::triangleCost(int64_t n, int64_t runCodeLimit) {
  const int64_t k = runCodeLimit;
  const int64_t full = k * (k + 1) / 2;
  if (n < kSmallRuns && n <= full) return n > 0 ? kTriangleRoot[static_cast<std::size_t>(n)] : 0;
  const int64_t q = n / full;
  const int64_t m = n - q * full;
  int64_t cost = q * k;
  if (m > 0 && m < kSmallRuns) {
    cost += kTriangleRoot[static_cast<std::size_t>(m)];
  } else if (m > 0) {
    // Smallest r with r(r + 1)/2 >= m, found from a square root estimate.
    auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(m)));
    while (r > 0 && r * (r + 1) >= 2 * m) --r;
    while (r * (r + 1) < 2 * m) ++r;
    cost += r;
  }
  return cost;
}

void TRLEEncoder::clear() {
  m_bumpPoint = m_bumpStart;
  m_clearPoint = m_clearStart;
  m_codesSinceClear = 0;
  m_runTableLength = 0;
  emitClear();
  m_codeWidth = m_initialWidth;
}

void TRLEEncoder::restoreClearPoint() {
  m_clearPoint = m_clearStart;
  if (m_codesSinceClear >= m_clearPoint) clear();
}

void TRLEEncoder::compress(const uint8_t* indices, uint64_t count) {
  clear();
  const bool checkRange = m_colorCount < 256;
  uint64_t i = 0;
  uint32_t runPixel = 0;
  int64_t runLength = 0;
  while (i < count) {
    const uint8_t v = indices[i];
    if (checkRange && v >= m_colorCount) throw GIFException("Color not in color table");
    // Runs are taken whole, so each one differs from the one before.
    uint64_t j = i + 1;
    while (j < count && indices[j] == v) ++j;
    if (runLength == 1) {
      emitPlain(runPixel);
    } else if (runLength > 1) {
      flushRun(runPixel, runLength);
    }
    runPixel = v;
    runLength = static_cast<int64_t>(j - i);
    i = j;
  }
  if (runLength > 0) flushRun(runPixel, runLength);
}

void TRLEEncoder::flushRun(uint32_t pixel, int64_t n) {
  if (n == 1) {
    // One pixel is one code, whatever the decoder holds.
    emitPlain(pixel);
  } else if (m_justCleared) {
    // The decoder's table is empty: the run makes its run codes as it goes.
    sendFromClear(pixel, n);
  } else if (m_runTableLength < 2 || m_runTablePixel != pixel) {
    // No run code of this pixel is held (and F + L - 2 would be the clear
    // or end code for L below 2).
    sendByClearOrRepeat(pixel, n);
  } else {
    sendWithTable(pixel, n);
  }
}

// Sends p, then run codes for 2, 3, 4 ... pixels. Each run code is the
// decoder's next free entry, which it makes from the code before (step - 1
// copies of p) and that entry's own first pixel: entry F + step - 2 is step
// copies of p. The last, shorter part is a run code the decoder already
// holds, or p; either way the decoder makes its next entry, step copies of
// p, so L grows by one. A clear at the run code limit starts a new series.
void TRLEEncoder::sendFromClear(uint32_t pixel, int64_t n) {
  raiseClearPoint();
  m_runTablePixel = pixel;
  int64_t step = 1;
  while (n > 0) {
    if (step == 1) {
      m_runTableLength = 1;
      emitPlain(pixel);
      n -= 1;
    } else if (step <= n) {
      m_runTableLength = step;
      emitPlain(m_firstFreeCode + static_cast<uint32_t>(step) - 2);
      n -= step;
    } else if (n == 1) {
      ++m_runTableLength;
      emitPlain(pixel);
      break;
    } else {
      ++m_runTableLength;
      emitPlain(m_firstFreeCode + static_cast<uint32_t>(n) - 2);
      break;
    }
    step = m_codesSinceClear == 0 ? 1 : step + 1;
  }
  restoreClearPoint();
}

// A clear and a fresh series cost 1 + T(n) codes, plain pixels n. The
// clear is taken only when strictly cheaper (runs of 5 and more), so a tie
// keeps the table the decoder holds for the runs still to come.
void TRLEEncoder::sendByClearOrRepeat(uint32_t pixel, int64_t n) {
  if (cost(n) + 1 < n) {
    clear();
    sendFromClear(pixel, n);
  } else {
    for (int64_t i = 0; i < n; ++i) emitPlain(pixel);
  }
}

// Sends the run as codes of the longest held run, L pixels each, and one
// code for the rest, which is shorter than L and so held as well.
void TRLEEncoder::sendWithTable(uint32_t pixel, int64_t n) {
  const int64_t length = m_runTableLength;
  int64_t reps = n / length;
  int64_t left = n % length;
  int64_t extra = left > 0 ? 1 : 0;
  if (m_codesSinceClear + reps + extra > m_runCodeLimit) {
    // The run codes would pass the run code limit, where the raised clear
    // point sends a clear and the decoder forgets the table: the codes up
    // to the limit, the clear and a fresh series for the rest. (A run
    // table lives only until the clear point start, far below the limit,
    // so a fresh clear then always wins; pricing the route as it would be
    // sent keeps the choice right whatever the constants.)
    reps = m_runCodeLimit - m_codesSinceClear;
    left = n - reps * length;
    extra = 1 + cost(left);
  }
  // A clear and a fresh series cost 1 + T(n) codes. The table is left
  // only for strictly fewer codes, so a tie keeps it for later runs.
  if (cost(n) + 1 < reps + extra) {
    clear();
    sendFromClear(pixel, n);
    return;
  }
  raiseClearPoint();
  const uint32_t runCode = m_firstFreeCode + static_cast<uint32_t>(length) - 2;
  for (int64_t i = 0; i < reps; ++i) emitPlain(runCode);
  if (left > 0) {
    // After the limit's clear the table is gone; one pixel has no run code
    // (F - 1 is the end code).
    if (m_justCleared) {
      sendFromClear(pixel, left);
    } else if (left == 1) {
      emitPlain(pixel);
    } else {
      emitPlain(m_firstFreeCode + static_cast<uint32_t>(left) - 2);
    }
  }
  restoreClearPoint();
}

}  // namespace kt::gif
