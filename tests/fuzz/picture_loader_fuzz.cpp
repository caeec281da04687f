// The whole picture loader, as Load and tilvara-split use it: the first
// byte picks the file's extension (every format's), the rest is the file. The picture is
// loaded or refused with a kt::Error; the background reading of
// tilvara-split gives the loader's picture and warning, or its refusal.
#include <iterator>

#include "picture/picture_loader.h"
#include "picture/picture_reading.h"
#include "raster/picture.h"
#include "tests/fuzz/fuzz_support.h"

using kt::raster::Picture;

using kt::picture::LoadedPicture;
using kt::picture::loadPicture;
using kt::picture::PictureBudget;
using kt::picture::pictureExtension;
using kt::picture::pictureName;
using kt::picture::PictureReading;

using namespace kt::picture;

namespace {

// Every format by its extension, and a name that says none (read as a bitmap).
const char* const kNames[] = {"p.bmp",     "p.jpg", "P.JPEG", "p",
                              "p.bmp.jpg", "p.png", "p.webp", "p.GIF"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QString path = kt::fuzz::scratchFile(QLatin1String(kNames[data[0] % std::size(kNames)]));
  kt::fuzz::writeFile(path, kt::fuzz::bytesOf(data + 1, size - 1));
  PictureBudget budget;
  budget.maxPixels = kt::fuzz::kFuzzMaxPixels;

  LoadedPicture loaded;
  std::string refusal;
  try {
    loaded = loadPicture(path, budget);
  } catch (const kt::Error& e) {
    refusal = e.what();
    KT_FUZZ_CHECK(!refusal.empty());
  }
  if (refusal.empty()) {
    KT_FUZZ_CHECK(loaded.image.format() == Picture::Format::Rgb32 ||
                  loaded.image.format() == Picture::Format::Argb32);
    KT_FUZZ_CHECK(int64_t{loaded.image.width()} * loaded.image.height() <=
                  kt::fuzz::kFuzzMaxPixels);
    KT_FUZZ_CHECK(loaded.ext == pictureExtension(path) && loaded.name == pictureName(path));
    KT_FUZZ_CHECK(loaded.warning.isEmpty() || loaded.warning.contains(path));
  }

  try {
    PictureReading reading(path, budget);
    reading.waitForAll();
    KT_FUZZ_CHECK(refusal.empty());
    KT_FUZZ_CHECK(reading.picture().image == loaded.image);
    KT_FUZZ_CHECK(reading.warning() == loaded.warning);
  } catch (const kt::Error& e) {
    KT_FUZZ_CHECK(refusal == e.what());
  }
  return 0;
}
