// The rectangle cutting file: whatever a file holds loads (or is refused
// with a message), and the rectangles saved and loaded again come back
// unchanged, texts included.
#include <tuple>

#include "cutfiles/rect_file.h"
#include "tests/fuzz/fuzz_support.h"

using kt::workspace::TMRect;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString file = kt::fuzz::scratchFile(QStringLiteral("in.tvr"));
  kt::fuzz::writeFile(file, kt::fuzz::bytesOf(data, size));
  std::vector<TMRect> rects;
  try {
    rects = kt::cutfiles::loadRectangleFile(file).rects;
  } catch (const kt::Error&) {
    return 0;
  }
  const QString copy = kt::fuzz::scratchFile(QStringLiteral("copy.tvr"));
  QFile::remove(copy);
  kt::cutfiles::saveRectangleFile(copy, rects);
  const std::vector<TMRect> again = kt::cutfiles::loadRectangleFile(copy).rects;
  KT_FUZZ_CHECK(again.size() == rects.size());
  for (size_t i = 0; i < rects.size(); ++i) {
    const TMRect& a = rects[i];
    const TMRect& b = again[i];
    KT_FUZZ_CHECK(std::tie(a.x1, a.y1, a.x2, a.y2) == std::tie(b.x1, b.y1, b.x2, b.y2));
    KT_FUZZ_CHECK(a.url == b.url && a.MOImg == b.MOImg && a.ALT == b.ALT);
  }
  return 0;
}
