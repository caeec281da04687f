// Lossless JPEG pieces of a JPEG file, as tilvara-split --lossless cuts
// them: the file is refused with a kt::Error, or its whole picture is cut
// into a piece that the JPEG reader decodes to the picture's size, and the
// same bytes held in memory give the same piece as the file read in chunks. A
// Huffman-coded picture of more pixels than its bytes can describe is
// refused, and damage that the JPEG reader finds in the file is noted by
// the cut's reading too.
#include <QRect>
#include <cstring>
#include <memory>
#include <optional>

#include "jpeg/jpeg_reader.h"
#include "jpeg/lossless_jpeg.h"
#include "picture/picture_adjust.h"
#include "picture/picture_budget.h"
#include "raster/picture.h"
#include "split/lossless_source.h"
#include "tests/fuzz/fuzz_support.h"

using kt::raster::Picture;

using kt::jpeg::decodeJpeg;
using kt::jpeg::LosslessJpeg;
using kt::raster::PictureChecks;
using kt::split::EqualLayout;
using kt::split::SplitLayout;

namespace {

bool startsWith(const char* text, const char* start) {
  return std::strncmp(text, start, std::strlen(start)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = kt::fuzz::bytesOf(data, size);
  const QString path = kt::fuzz::scratchFile(QStringLiteral("picture.jpg"));
  kt::fuzz::writeFile(path, bytes);
  kt::split::LosslessAsk ask;
  ask.maxPixels = int64_t{1} << 40;  // only the file's bytes bound the size
  QStringList warnings;
  std::optional<SplitLayout> layout;
  std::shared_ptr<const LosslessJpeg> source;
  int fallbackQuality = 0;
  try {
    source = kt::split::losslessSource(
        path, ask,
        [](QSize picture) -> SplitLayout {
          return EqualLayout{picture.width(), picture.height()};
        },
        warnings, layout, fallbackQuality);
  } catch (const kt::Error& e) {
    KT_FUZZ_CHECK(std::strlen(e.what()) > 0);
    return 0;
  }
  KT_FUZZ_CHECK(source != nullptr && warnings.isEmpty());
  const QSize picture = source->size();
  const int64_t pixels = int64_t{picture.width()} * picture.height();
  const std::optional<kt::jpeg::JpegBlocks> blocks = kt::jpeg::readJpegBlocks(bytes);
  KT_FUZZ_CHECK(blocks.has_value());
  KT_FUZZ_CHECK(blocks->arithmeticCoding || pixels <= kt::picture::kFileSizeCheckFrom ||
                pixels <= static_cast<int64_t>(size) * 1024);
  if (pixels > kt::fuzz::kFuzzMaxPixels) return 0;

  QByteArray piece;
  try {
    source->cut(QRect(QPoint(0, 0), picture), piece);
  } catch (const kt::Error& e) {
    // The data themselves fail; a piece that cannot be written is a fault.
    KT_FUZZ_CHECK(startsWith(e.what(), "The picture's JPEG data cannot be read") ||
                  startsWith(e.what(), "The picture cannot be turned upright"));
    return 0;
  }
  PictureChecks pieceChecks;
  pieceChecks.tolerateDamage = true;
  Picture decoded;
  try {
    decoded =
        decodeJpeg(reinterpret_cast<const uchar*>(piece.constData()), piece.size(), &pieceChecks);
  } catch (const kt::Error& e) {
    std::fprintf(stderr, "the piece does not decode: %s\n", e.what());
    KT_FUZZ_CHECK(false);
  }
  KT_FUZZ_CHECK(decoded.size() == picture);
  source->arrival()->waitForAll();

  // The cut from memory (the loaded picture's kept data), of the picture as stored.
  if (kt::picture::exifOrientation(blocks->exif) <= 1) {
    try {
      const LosslessJpeg inMemory(bytes);
      QByteArray again;
      inMemory.cut(QRect(QPoint(0, 0), picture), again);
      KT_FUZZ_CHECK(again == piece);
    } catch (const kt::Error& e) {
      std::fprintf(stderr, "the cut from memory fails: %s\n", e.what());
      KT_FUZZ_CHECK(false);
    }
  }

  PictureChecks checks;
  checks.tolerateDamage = true;
  try {
    decodeJpeg(reinterpret_cast<const uchar*>(data), static_cast<qsizetype>(size), &checks);
  } catch (const kt::Error&) {
    return 0;
  }
  KT_FUZZ_CHECK(checks.damage.empty() || !source->damage().damage.empty());
  return 0;
}
