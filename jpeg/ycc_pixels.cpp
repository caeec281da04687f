#include "jpeg/ycc_pixels.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kt::jpeg {

namespace {

// The library's fixed point: 16 fractional bits, its factors rounded to the
// nearest (jdcolor.c's FIX(x), x * 65536 + 0.5 cut), a half added before a
// term is cut.
constexpr int kScaleBits = 16;
constexpr std::int64_t kHalf = std::int64_t{1} << (kScaleBits - 1);
constexpr std::int64_t kCrToR = 91881;   // FIX(1.40200)
constexpr std::int64_t kCbToB = 116130;  // FIX(1.77200)
constexpr std::int64_t kCbToG = 22554;   // FIX(0.34414)
constexpr std::int64_t kCrToG = 46802;   // FIX(0.71414)

constexpr uint32_t clamped(std::int64_t value) {
  return static_cast<uint32_t>(std::clamp<std::int64_t>(value, 0, 255));
}

#if defined(__SSE2__)
// The same sums in 16-bit lanes, as the library's SSE2 code makes them:
// the factors above 1 split into a whole part added and a fraction that
// fits a signed 16-bit multiplier, R - Y = Cr + 0.402 Cr and B - Y =
// 2 Cb - 0.228 Cb (each fraction taken twice, cut, and halved rounding
// up, which rounds as the table does), and G - Y = -0.344 Cb + 0.286 Cr
// - Cr in 32 bits.
constexpr std::int64_t kOne = std::int64_t{1} << kScaleBits;
constexpr auto kCrToRPart = static_cast<short>(kCrToR - kOne);      // 0.402
constexpr auto kCbToBPart = static_cast<short>(kCbToB - 2 * kOne);  // -0.228
constexpr auto kCbToGPart = static_cast<short>(-kCbToG);            // -0.344
constexpr auto kCrToGPart = static_cast<short>(kOne - kCrToG);      // 0.286
static_assert(kCrToR - kOne < 32768 && kCbToB - 2 * kOne > -32768 && kOne - kCrToG < 32768);

// Y, Cb and Cr of 8 pixels (16-bit lanes) into R, G and B, not yet clamped.
inline void sums(__m128i y, __m128i cb, __m128i cr, __m128i& r, __m128i& g, __m128i& b) {
  const __m128i center = _mm_set1_epi16(128);
  const __m128i one = _mm_set1_epi16(1);
  cb = _mm_sub_epi16(cb, center);
  cr = _mm_sub_epi16(cr, center);
  const __m128i crR = _mm_mulhi_epi16(_mm_add_epi16(cr, cr), _mm_set1_epi16(kCrToRPart));
  const __m128i cbB = _mm_mulhi_epi16(_mm_add_epi16(cb, cb), _mm_set1_epi16(kCbToBPart));
  r = _mm_add_epi16(y, _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(crR, one), 1), cr));
  b = _mm_add_epi16(
      y, _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(cbB, one), 1), _mm_add_epi16(cb, cb)));
  const __m128i factors = _mm_set_epi16(kCrToGPart, kCbToGPart, kCrToGPart, kCbToGPart, kCrToGPart,
                                        kCbToGPart, kCrToGPart, kCbToGPart);
  const __m128i half = _mm_set1_epi32(static_cast<int>(kHalf));
  const __m128i low = _mm_srai_epi32(
      _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cb, cr), factors), half), kScaleBits);
  const __m128i high = _mm_srai_epi32(
      _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(cb, cr), factors), half), kScaleBits);
  g = _mm_add_epi16(y, _mm_sub_epi16(_mm_packs_epi32(low, high), cr));
}

// 16 pixels.
inline void convert16(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ys = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
  const __m128i cbs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb));
  const __m128i crs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr));
  __m128i r0, g0, b0, r1, g1, b1;
  sums(_mm_unpacklo_epi8(ys, zero), _mm_unpacklo_epi8(cbs, zero), _mm_unpacklo_epi8(crs, zero), r0,
       g0, b0);
  sums(_mm_unpackhi_epi8(ys, zero), _mm_unpackhi_epi8(cbs, zero), _mm_unpackhi_epi8(crs, zero), r1,
       g1, b1);
  // Clamped to 0..255 as they are packed into bytes.
  const __m128i r = _mm_packus_epi16(r0, r1);
  const __m128i g = _mm_packus_epi16(g0, g1);
  const __m128i b = _mm_packus_epi16(b0, b1);
  // Blue, green, red, 0xFF in memory: 0xFFRRGGBB on this little-endian machine.
  const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i bgLow = _mm_unpacklo_epi8(b, g);
  const __m128i bgHigh = _mm_unpackhi_epi8(b, g);
  const __m128i raLow = _mm_unpacklo_epi8(r, opaque);
  const __m128i raHigh = _mm_unpackhi_epi8(r, opaque);
  auto* to = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(to, _mm_unpacklo_epi16(bgLow, raLow));
  _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bgLow, raLow));
  _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
  _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
}
#endif

}  // namespace

uint32_t yccPixel(int y, int cb, int cr) {
  const std::int64_t blue = cb - 128;
  const std::int64_t red = cr - 128;
  // Right shifts of negative sums round down, as the library's RIGHT_SHIFT.
  const std::int64_t r = y + ((kCrToR * red + kHalf) >> kScaleBits);
  const std::int64_t g = y + ((-kCbToG * blue + kHalf - kCrToG * red) >> kScaleBits);
  const std::int64_t b = y + ((kCbToB * blue + kHalf) >> kScaleBits);
  return 0xFF000000u | clamped(r) << 16 | clamped(g) << 8 | clamped(b);
}

void yccToPixels(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= width; x += 16) convert16(y + x, cb + x, cr + x, out + x);
#endif
  for (; x < width; ++x) out[x] = yccPixel(y[x], cb[x], cr[x]);
}

}  // namespace kt::jpeg
