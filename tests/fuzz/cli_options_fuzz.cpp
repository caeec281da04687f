// tilvara-split's options: the input is the argument list, split at NUL
// bytes. The options are refused with a message or come out within their
// ranges. A picture that is an empty argument is refused before the tool
// splits (checkPictureNames), so it is refused here too.
#include "cli/split_options.h"
#include "split/piece_pipeline.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QStringList args;
  for (const QByteArray& arg : kt::fuzz::bytesOf(data, size).split('\0')) {
    args << QString::fromUtf8(arg);
  }
  kt::cli::SplitOptions o;
  try {
    o = kt::cli::parseSplitOptions(args);
    if (!o.help) kt::cli::checkPictureNames(o);
  } catch (const kt::Error& e) {
    KT_FUZZ_CHECK(e.what()[0] != '\0');
    return 0;
  }
  if (o.help) return 0;
  KT_FUZZ_CHECK(!o.picture.isEmpty() && o.pictures.front() == o.picture);
  KT_FUZZ_CHECK(o.jobs >= 1 && o.jobs <= kt::cli::kMaxJobs);
  KT_FUZZ_CHECK(o.quality >= 10 && o.quality <= 100);
  KT_FUZZ_CHECK(o.threads >= 0 && o.threads <= kt::split::kMaxWorkerThreads);
  KT_FUZZ_CHECK(o.maxPixels >= 0);
  KT_FUZZ_CHECK(o.maxPieces >= 1);
  KT_FUZZ_CHECK((o.pieceWidth == 0) == (o.pieceHeight == 0) && o.pieceWidth >= 0);
  KT_FUZZ_CHECK((o.gridColumns == 0) == (o.gridRows == 0) && o.gridColumns >= 0);
  KT_FUZZ_CHECK(o.gridColumns == 0 ||
                (o.pieceWidth == 0 && o.layout == kt::cli::LayoutChoice::Equal));
  KT_FUZZ_CHECK(!o.remainder || o.pieceWidth > 0);
  KT_FUZZ_CHECK(o.layout != kt::cli::LayoutChoice::Lines || !o.linesFile.isEmpty());
  KT_FUZZ_CHECK(o.layout != kt::cli::LayoutChoice::Rects || !o.rectsFile.isEmpty());
  return 0;
}
