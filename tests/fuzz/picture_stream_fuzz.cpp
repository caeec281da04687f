// The readers that hand their rows on as they read (streamPictureFile): the
// first byte picks the format, the rest is the file. Read tolerant of
// damaged data and strict, a file whose rows are handed on gives the whole
// reading's picture, damage and metadata, and a refusal is the whole
// reading's, word for word.
#include <memory>
#include <string>

#include "picture/picture_loader.h"
#include "raster/picture.h"
#include "raster/picture_memory.h"
#include "raster/row_sink.h"
#include "tests/fuzz/fuzz_support.h"

using kt::raster::Picture;

using kt::picture::PictureFormat;
using kt::raster::PictureChecks;
using kt::raster::PictureMetadata;

namespace {

const struct {
  const char* name;
  PictureFormat format;
} kFiles[] = {{"p.png", PictureFormat::Png},
              {"p.bmp", PictureFormat::Bitmap},
              {"p.gif", PictureFormat::Gif},
              {"p.webp", PictureFormat::Webp},
              {"p.jpg", PictureFormat::Jpeg}};

struct Reading {
  std::string refusal;
  Picture image;
  PictureChecks checks;
  PictureMetadata metadata;
};

PictureChecks checksFor(bool tolerant) {
  PictureChecks checks;
  checks.tolerateDamage = tolerant;
  checks.declared = [](int64_t width, int64_t height, int64_t) {
    if (width * height > kt::fuzz::kFuzzMaxPixels) throw kt::Error("too large for the fuzz run");
  };
  return checks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& file = kFiles[data[0] % std::size(kFiles)];
  const QString path = kt::fuzz::scratchFile(QLatin1String(file.name));
  kt::fuzz::writeFile(path, kt::fuzz::bytesOf(data + 1, size - 1));
  for (const bool tolerant : {true, false}) {
    Reading whole{{}, {}, checksFor(tolerant), {}};
    try {
      whole.image = kt::picture::readPictureFile(path, file.format, &whole.checks, &whole.metadata);
    } catch (const kt::Error& e) {
      whole.refusal = e.what();
    }
    Reading streamed{{}, {}, checksFor(tolerant), {}};
    bool handedOn = false;
    std::unique_ptr<kt::raster::ImageRows> sink;
    try {
      handedOn = kt::picture::streamPictureFile(
          path, file.format,
          [&](int width, int height, bool alpha) {
            streamed.image = kt::raster::newPicture(width, height, alpha);
            sink = std::make_unique<kt::raster::ImageRows>(streamed.image);
            return sink.get();
          },
          &streamed.checks, &streamed.metadata);
    } catch (const kt::Error& e) {
      streamed.refusal = e.what();
    }
    if (!handedOn && streamed.refusal.empty()) continue;  // read whole
    KT_FUZZ_CHECK(streamed.refusal == whole.refusal);
    if (!whole.refusal.empty()) continue;
    KT_FUZZ_CHECK(streamed.image == whole.image);
    KT_FUZZ_CHECK(streamed.image.format() == whole.image.format());
    KT_FUZZ_CHECK(streamed.checks.damage == whole.checks.damage);
    KT_FUZZ_CHECK(streamed.checks.partial == whole.checks.partial);
    KT_FUZZ_CHECK(streamed.checks.filler == whole.checks.filler);
    KT_FUZZ_CHECK(streamed.metadata.icc == whole.metadata.icc);
    KT_FUZZ_CHECK(streamed.metadata.exif == whole.metadata.exif);
  }
  return 0;
}
