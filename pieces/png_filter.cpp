// The row filters of PNG pieces, 16 bytes at a time with SSE2 where the
// processor has it (every x86-64 one does), else a byte at a time; both
// give the same bytes.
#include "pieces/png_filter.h"

#include <array>
#include <cstdlib>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kt::pieces {

namespace {

constexpr int kSub = 1;
constexpr int kUp = 2;
constexpr int kPaeth = 4;

uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// How far a filtered byte is from zero, read as a signed byte.
uint32_t magnitude(uint8_t x) { return x < 128 ? x : 256u - x; }

// The filtered byte at i of each filter; a and c are 0 left of the first
// pixel.
struct Neighbours {
  int x, a, b, c;
};
Neighbours at(const uint8_t* above, const uint8_t* row, std::size_t i, std::size_t bpp) {
  const bool inside = i >= bpp;
  return {row[i], inside ? row[i - bpp] : 0, above[i], inside ? above[i - bpp] : 0};
}

// Sums of the magnitudes of Sub, Up and Paeth over bytes [from, to).
void addScalar(const uint8_t* above, const uint8_t* row, std::size_t from, std::size_t to,
               std::size_t bpp, std::array<uint64_t, 3>& sums) {
  for (std::size_t i = from; i < to; ++i) {
    const Neighbours n = at(above, row, i, bpp);
    sums[0] += magnitude(static_cast<uint8_t>(n.x - n.a));
    sums[1] += magnitude(static_cast<uint8_t>(n.x - n.b));
    sums[2] += magnitude(static_cast<uint8_t>(n.x - paeth(n.a, n.b, n.c)));
  }
}

void filterScalar(const uint8_t* above, const uint8_t* row, std::size_t from, std::size_t to,
                  std::size_t bpp, int filter, uint8_t* out) {
  for (std::size_t i = from; i < to; ++i) {
    const Neighbours n = at(above, row, i, bpp);
    const int predicted = filter == kSub ? n.a : filter == kUp ? n.b : paeth(n.a, n.b, n.c);
    out[i] = static_cast<uint8_t>(n.x - predicted);
  }
}

#if defined(__SSE2__)
__m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// (m & x) | (~m & y)
__m128i choose(__m128i m, __m128i x, __m128i y) {
  return _mm_or_si128(_mm_and_si128(m, x), _mm_andnot_si128(m, y));
}

__m128i abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// The Paeth predictor of 8 bytes widened to 16 bits.
__m128i paeth8(__m128i a, __m128i b, __m128i c) {
  const __m128i pa = abs16(_mm_sub_epi16(b, c));
  const __m128i pb = abs16(_mm_sub_epi16(a, c));
  const __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
  const __m128i bOrC = choose(_mm_cmpgt_epi16(pb, pc), c, b);
  const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  return choose(notA, bOrC, a);
}

// The Paeth predictor of 16 bytes.
__m128i paeth16(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low =
      paeth8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
  const __m128i high =
      paeth8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
  return _mm_packus_epi16(low, high);
}

// The magnitudes of 16 filtered bytes, added up into two 64-bit lanes.
__m128i magnitudes(__m128i x) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_sad_epu8(_mm_min_epu8(x, _mm_sub_epi8(zero, x)), zero);
}

uint64_t lanes(__m128i v) {
  alignas(16) std::array<uint64_t, 2> two{};
  _mm_store_si128(reinterpret_cast<__m128i*>(two.data()), v);
  return two[0] + two[1];
}
#endif

}  // namespace

void filterPngRow(const uint8_t* above, const uint8_t* row, std::size_t length, int bytesPerPixel,
                  uint8_t* out) {
  const auto bpp = static_cast<std::size_t>(bytesPerPixel);
  if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 128)) {
    out[0] = 0;
    for (std::size_t i = 0; i < length; ++i) out[i + 1] = row[i];
    return;
  }
  std::array<uint64_t, 3> sums{};
  const std::size_t head = length < bpp ? length : bpp;
  addScalar(above, row, 0, head, bpp, sums);
  std::size_t i = head;
#if defined(__SSE2__)
  __m128i sub = _mm_setzero_si128();
  __m128i up = _mm_setzero_si128();
  __m128i pae = _mm_setzero_si128();
  for (; i + 16 <= length; i += 16) {
    const __m128i x = load(row + i);
    const __m128i a = load(row + i - bpp);
    const __m128i b = load(above + i);
    const __m128i c = load(above + i - bpp);
    sub = _mm_add_epi64(sub, magnitudes(_mm_sub_epi8(x, a)));
    up = _mm_add_epi64(up, magnitudes(_mm_sub_epi8(x, b)));
    pae = _mm_add_epi64(pae, magnitudes(_mm_sub_epi8(x, paeth16(a, b, c))));
  }
  sums[0] += lanes(sub);
  sums[1] += lanes(up);
  sums[2] += lanes(pae);
#endif
  addScalar(above, row, i, length, bpp, sums);

  // The first of the least sums, in the order of the filter types.
  int filter = kSub;
  uint64_t best = sums[0];
  if (sums[1] < best) {
    filter = kUp;
    best = sums[1];
  }
  if (sums[2] < best) filter = kPaeth;

  out[0] = static_cast<uint8_t>(filter);
  uint8_t* filtered = out + 1;
  filterScalar(above, row, 0, head, bpp, filter, filtered);
  i = head;
#if defined(__SSE2__)
  for (; i + 16 <= length; i += 16) {
    const __m128i x = load(row + i);
    const __m128i a = load(row + i - bpp);
    const __m128i b = load(above + i);
    __m128i predicted = filter == kSub ? a : b;
    if (filter == kPaeth) predicted = paeth16(a, b, load(above + i - bpp));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(filtered + i), _mm_sub_epi8(x, predicted));
  }
#endif
  filterScalar(above, row, i, length, bpp, filter, filtered);
}

}  // namespace kt::pieces
