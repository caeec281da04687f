// The BMP reader, strict and tolerant of damaged data: either refuses the
// bytes with its one message or gives an RGB32 picture of the declared
// size; the tolerant reading gives the strict one's picture whenever that
// one succeeds, and names the damage whenever it alone succeeds.
#include <cstring>

#include "picture/bmp_reader.h"
#include "picture/picture_budget.h"
#include "raster/picture.h"
#include "raster/picture_memory.h"
#include "tests/fuzz/fuzz_support.h"

using kt::raster::Picture;

using kt::picture::decodeBmp;
using kt::picture::kInvalidBitmap;
using kt::raster::PictureChecks;

using namespace kt::picture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* bytes = reinterpret_cast<const uchar*>(data);
  const auto length = static_cast<qsizetype>(size);
  PictureChecks checks;
  checks.tolerateDamage = true;
  int64_t declared = 0;
  checks.declared = [&](int64_t width, int64_t height, int64_t mostPixels) {
    KT_FUZZ_CHECK(width > 0 && height > 0 && mostPixels >= 0);
    declared = width * height;
    if (declared > kt::fuzz::kFuzzMaxPixels) throw kt::Error("too large for the fuzz run");
  };
  Picture tolerant;
  try {
    tolerant = decodeBmp(bytes, length, &checks);
  } catch (const kt::Error& e) {
    if (declared > kt::fuzz::kFuzzMaxPixels) return 0;
    KT_FUZZ_CHECK(std::strcmp(e.what(), kInvalidBitmap) == 0 ||
                  std::strstr(e.what(), "is too large") != nullptr);
    return 0;
  }
  KT_FUZZ_CHECK(tolerant.format() == Picture::Format::Rgb32);
  KT_FUZZ_CHECK(int64_t{tolerant.width()} * tolerant.height() == declared);
  KT_FUZZ_CHECK(checks.damage.empty() || !checks.partial || !checks.filler.empty());

  try {
    const Picture strict = decodeBmp(bytes, length);
    KT_FUZZ_CHECK(checks.damage.empty());
    KT_FUZZ_CHECK(strict == tolerant);
  } catch (const kt::Error& e) {
    KT_FUZZ_CHECK(std::strcmp(e.what(), kInvalidBitmap) == 0);
    KT_FUZZ_CHECK(!checks.damage.empty());
  }
  return 0;
}
