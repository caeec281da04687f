// Saving and loading a full rectangle list (1000 rectangles, 7001 keys) and
// a long line cutting file.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <vector>

#include "cutfiles/line_file.h"
#include "cutfiles/rect_file.h"

namespace {

// Fills the list to kMaxRects. Rectangle 10 runs from (10, 20) to (50, 50), and its number goes
// into all three texts, so no two entries are alike.
std::vector<kt::workspace::TMRect> fullList() {
  std::vector<kt::workspace::TMRect> rects(kt::workspace::kMaxRects);
  for (size_t i = 0; i < rects.size(); ++i) {
    auto& r = rects[i];
    r.x1 = static_cast<int32_t>(i);
    r.y1 = static_cast<int32_t>(2 * i);
    r.x2 = r.x1 + 40;
    r.y2 = r.y1 + 30;
    r.url = QStringLiteral("http://example.com/page%1.html").arg(i);
    r.MOImg = QStringLiteral("over%1.gif").arg(i);
    r.ALT = QStringLiteral("Piece number %1").arg(i);
  }
  return rects;
}

void BM_SaveRectangleFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath("full.tvr");
  // Built before the loop, so that only the saving is timed. Each pass writes to the same file
  // name.
  const auto rects = fullList();
  for (auto _ : state) kt::cutfiles::saveRectangleFile(file, rects);
}
BENCHMARK(BM_SaveRectangleFile)->Unit(benchmark::kMillisecond);

void BM_LoadRectangleFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath("full.tvr");
  // The file is written once, outside the timing; the loop measures loading alone.
  kt::cutfiles::saveRectangleFile(file, fullList());
  // The result is not used otherwise, and DoNotOptimize keeps the compiler from dropping it.
  for (auto _ : state) benchmark::DoNotOptimize(kt::cutfiles::loadRectangleFile(file));
}
BENCHMARK(BM_LoadRectangleFile)->Unit(benchmark::kMillisecond);

void BM_LoadLineFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath("lines.tvl");
  QStringList lines;
  // Letters alternate with the number: y0, x1, y2, x3 and so on up to x9999.
  for (int i = 0; i < 10000; ++i)
    lines.append(QStringLiteral("%1%2").arg(i % 2 ? 'x' : 'y').arg(i));
  kt::cutfiles::saveLineFile(file, lines);
  for (auto _ : state) benchmark::DoNotOptimize(kt::cutfiles::loadLineFile(file));
}
BENCHMARK(BM_LoadLineFile)->Unit(benchmark::kMillisecond);

}  // namespace
