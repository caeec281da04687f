#include <benchmark/benchmark.h>

#include <vector>

#include "raster/picture.h"
#include "workspace/rect_layout.h"

using kt::raster::Picture;

namespace {

// One drag step of a rectangle while the list is full: every step checks
// the overlap rule over all corners of all rectangles.
void BM_MoveStepWithFullList(benchmark::State& state) {
  Picture picture(1600, 1200, Picture::Format::Rgb32);
  picture.fill(0xFFA0A0A4u);  // Qt::gray
  kt::workspace::RectLayout rects;
  std::vector<kt::workspace::TMRect> list;
  for (int i = 0; i < kt::workspace::kMaxRects; ++i) {
    kt::workspace::TMRect r;
    r.x1 = i % 40 * 40;
    r.y1 = i / 40 * 40;
    r.x2 = r.x1 + 30;
    r.y2 = r.y1 + 30;
    list.push_back(r);
  }
  rects.replaceList(picture, list);
  rects.showAllOutlines(picture);
  rects.hover(15, 15);
  rects.press(15, 15, true);
  int dx = 0;
  for (auto _ : state) {
    dx = (dx + 1) % 4;
    rects.move(picture, 15 + dx, 15, true);
  }
  rects.release(picture);
}
BENCHMARK(BM_MoveStepWithFullList)->Unit(benchmark::kMillisecond);

}  // namespace
