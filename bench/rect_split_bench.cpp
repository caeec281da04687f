// Custom-pieces split of a large photo-like picture: building the merged
// grid alone, and whole splits into JPEG and BMP pieces with the spacer and
// (for JPEG) the page.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <vector>

#include "pages/rect_page.h"
#include "raster/picture.h"
#include "split/split_command.h"
#include "workspace/tmrect.h"

using kt::raster::Picture;

namespace {

using kt::workspace::TMRect;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Smooth gradients, fine stripes and a little pseudo-random grain, so the
// encoders see photo-like detail everywhere.
const Picture& photo() {
  static const Picture picture = [] {
    Picture image(kWidth, kHeight, Picture::Format::Rgb32);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<kt::raster::Argb*>(image.scanLine(y));
      for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245u + 12345u;
        const int grain = static_cast<int>((noise >> 16) & 15);
        row[x] = kt::raster::rgb((x * 255 / kWidth + (x / 13 % 2) * 40 + grain) & 255,
                                 (y * 255 / kHeight + grain) & 255, ((x + y) / 3 + grain) & 255);
      }
    }
    return image;
  }();
  return picture;
}

// Twenty rectangles, five across and four down, each with a link.
std::vector<TMRect> twentyRects() {
  std::vector<TMRect> rects;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 5; ++i) {
      TMRect r;
      r.x1 = 100 + i * 780;
      r.y1 = 100 + j * 720;
      r.x2 = r.x1 + 600;
      r.y2 = r.y1 + 500;
      r.url = QStringLiteral("page%1.htm").arg(j * 5 + i + 1);
      r.MOImg = QStringLiteral("over%1.gif").arg(j * 5 + i + 1);
      rects.push_back(r);
    }
  }
  return rects;
}

void BM_RectGrid(benchmark::State& state) {
  const std::vector<TMRect> rects = twentyRects();
  for (auto _ : state) {
    benchmark::DoNotOptimize(kt::pages::buildRectGrid(rects, kWidth, kHeight));
  }
}
BENCHMARK(BM_RectGrid)->Unit(benchmark::kMicrosecond);

void BM_RectSplit(benchmark::State& state) {
  QTemporaryDir dir;
  kt::split::SplitRequest request;
  request.picture = photo();
  request.startDir = dir.path();
  request.pictureName = "photo";
  const bool jpeg = state.range(0) == 0;
  request.format = jpeg ? kt::pieces::Format::Jpeg : kt::pieces::Format::Bmp;
  request.quality = 75;
  request.layout = kt::split::RectsLayout{twentyRects()};
  for (auto _ : state) {
    benchmark::DoNotOptimize(kt::split::runSplit(request));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel(jpeg ? "JPEG q75, items = picture pixels" : "BMP, items = picture pixels");
}
BENCHMARK(BM_RectSplit)->ArgName("bmp")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
