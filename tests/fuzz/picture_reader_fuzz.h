#pragma once

// The property every reader of a picture format holds, checked by the PNG,
// WebP and GIF harnesses: read strict and tolerant of damaged data, a file
// is refused with a message naming its format, or gives a 32-bit picture of
// the declared size (ARGB32 or RGB32); the tolerant reading refuses only
// what the strict one refuses, gives the strict one's picture whenever that
// one succeeds, and names the damage whenever it alone succeeds.
#include <cstring>
#include <string>

#include "picture/picture_budget.h"
#include "raster/picture.h"
#include "tests/fuzz/fuzz_support.h"

using kt::raster::Picture;

namespace kt::fuzz {

template <typename Decode>
void fuzzPictureReader(const uint8_t* data, size_t size, const char* refusalStart, Decode decode) {
  const auto* bytes = reinterpret_cast<const uchar*>(data);
  const auto length = static_cast<qsizetype>(size);
  int64_t declared = 0;
  const auto checksFor = [&](bool tolerant) {
    kt::raster::PictureChecks checks;
    checks.tolerateDamage = tolerant;
    checks.declared = [&](int64_t width, int64_t height, int64_t mostPixels) {
      KT_FUZZ_CHECK(width > 0 && height > 0 && mostPixels >= 0);
      declared = width * height;
      if (declared > kFuzzMaxPixels) throw kt::Error("too large for the fuzz run");
    };
    return checks;
  };
  const auto refusedRight = [&](const kt::Error& e) {
    return declared > kFuzzMaxPixels ||
           std::strncmp(e.what(), refusalStart, std::strlen(refusalStart)) == 0 ||
           std::strstr(e.what(), "is too large") != nullptr;
  };

  kt::raster::PictureChecks tolerantChecks = checksFor(true);
  Picture tolerant;
  bool tolerantRefused = false;
  try {
    tolerant = decode(bytes, length, &tolerantChecks);
  } catch (const kt::Error& e) {
    KT_FUZZ_CHECK(refusedRight(e));
    tolerantRefused = true;
  }
  if (!tolerantRefused) {
    KT_FUZZ_CHECK(tolerant.format() == Picture::Format::Rgb32 ||
                  tolerant.format() == Picture::Format::Argb32);
    KT_FUZZ_CHECK(int64_t{tolerant.width()} * tolerant.height() == declared);
    KT_FUZZ_CHECK(tolerantChecks.damage.empty() || !tolerantChecks.partial ||
                  !tolerantChecks.filler.empty());
  }

  kt::raster::PictureChecks strictChecks = checksFor(false);
  try {
    const Picture strict = decode(bytes, length, &strictChecks);
    KT_FUZZ_CHECK(!tolerantRefused);
    KT_FUZZ_CHECK(tolerantChecks.damage.empty());
    KT_FUZZ_CHECK(strict == tolerant);
  } catch (const kt::Error& e) {
    KT_FUZZ_CHECK(refusedRight(e));
    KT_FUZZ_CHECK(tolerantRefused || !tolerantChecks.damage.empty());
  }
}

}  // namespace kt::fuzz
