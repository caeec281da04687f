#pragma once

#include <cstdint>

namespace kt::jpeg {

// One row of a JPEG picture's YCbCr samples (full size, one byte a sample)
// into `width` 32-bit pixels 0xFFRRGGBB, exactly as libjpeg-turbo converts
// them (jdcolor.c: 16 fractional bits, each term rounded as its tables
// round it, the sums clamped to 0..255); its SIMD conversions give the
// same bytes. Reads `width` samples of each row.
void yccToPixels(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t* out, int width);

// The same for one pixel, by the library's formulas as written.
uint32_t yccPixel(int y, int cb, int cr);

}  // namespace kt::jpeg
