// The JPEG reader: either refuses the bytes with a message naming the
// library's fault or gives an RGB32 picture of the declared size, with any
// damage named.
#include <cstring>

#include "jpeg/jpeg_reader.h"
#include "picture/picture_budget.h"
#include "raster/picture.h"
#include "tests/fuzz/fuzz_support.h"

using kt::raster::Picture;

using kt::jpeg::decodeJpeg;
using kt::raster::PictureChecks;

using namespace kt::jpeg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PictureChecks checks;
  checks.tolerateDamage = true;
  int64_t declared = -1;
  checks.declared = [&](int64_t width, int64_t height, int64_t mostPixels) {
    KT_FUZZ_CHECK(width >= 0 && height >= 0 && mostPixels >= 0);
    declared = width * height;
    if (declared > kt::fuzz::kFuzzMaxPixels) throw kt::Error("too large for the fuzz run");
  };
  Picture picture;
  try {
    picture =
        decodeJpeg(reinterpret_cast<const uchar*>(data), static_cast<qsizetype>(size), &checks);
  } catch (const kt::Error& e) {
    KT_FUZZ_CHECK(declared > kt::fuzz::kFuzzMaxPixels ||
                  std::strncmp(e.what(), "Cannot read JPEG file", 21) == 0 ||
                  std::strstr(e.what(), "is too large") != nullptr);
    return 0;
  }
  KT_FUZZ_CHECK(picture.format() == Picture::Format::Rgb32);
  KT_FUZZ_CHECK(int64_t{picture.width()} * picture.height() == declared);
  KT_FUZZ_CHECK(!checks.partial || checks.filler == "grey");
  return 0;
}
