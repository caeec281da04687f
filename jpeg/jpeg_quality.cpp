#include "jpeg/jpeg_quality.h"

#include <algorithm>
#include <cstdlib>

namespace kt::jpeg {

namespace {

// The luminance table of the JPEG standard (Annex K), natural order.
constexpr QuantTable kStandardLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// libjpeg's jpeg_quality_scaling: a percentage of the standard table.
long scaleOf(int quality) { return quality < 50 ? 5000L / quality : 200L - 2L * quality; }

// How far the table is from the standard one scaled for `quality`, with
// every entry limited to `most` as libjpeg limits it.
long distance(const QuantTable& table, int quality, long most) {
  const long scale = scaleOf(quality);
  long sum = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const long scaled = std::clamp((kStandardLuminance[i] * scale + 50L) / 100L, 1L, most);
    sum += std::labs(static_cast<long>(table[i]) - scaled);
  }
  return sum;
}

}  // namespace

int estimatedQuality(const QuantTable& luminance) {
  int best = 1;
  long bestDistance = -1;
  for (int quality = 1; quality <= 100; ++quality) {
    const long d =
        std::min(distance(luminance, quality, 255L), distance(luminance, quality, 32767L));
    if (bestDistance < 0 || d < bestDistance) {
      best = quality;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace kt::jpeg
