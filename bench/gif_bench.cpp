// Time of one GIF piece: an 800x600 equal piece reduced with the octree,
// mapped, run-length coded and written, on a photo-like synthetic picture.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "gif/color_reduction.h"
#include "gif/gif_image.h"
#include "raster/piece_raster.h"

namespace {

using kt::raster::PieceRaster;

// Smooth shading with soft shapes, edges and sensor-like grain: many
// thousands of colours, few long runs, like a photograph.
PieceRaster photoLike(int w, int h) {
  PieceRaster raster(w, h, kt::raster::RasterKind::Direct24);
  // The fixed seed repeats the same grain in every run, so that timings and the reported size can
  // be compared.
  std::mt19937 rng(7);
  std::normal_distribution<double> grain(0.0, 4.0);
  // The limits come before the cast, because converting a double outside the range of uint8_t is
  // undefined; shading plus grain can pass both ends.
  const auto clamp = [](double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double sky = 1.0 - static_cast<double>(y) / h;
      const double hill = std::sin(x * 0.013) * 40 + std::cos(x * 0.031 + y * 0.017) * 25;
      // The border between sky and ground lies at 55 % of the height and swings by at most 40 + 25
      // = 65 rows: for 600 rows, between 265 and 395.
      const bool ground = y > h * 0.55 + hill;
      const double dx = x - w * 0.7, dy = y - h * 0.25;
      // A soft spot that is 1 at its centre, (560, 150) in an 800 x 600 picture, and about 0.37 at
      // a distance of 50 pixels.
      const double sun = std::exp(-(dx * dx + dy * dy) / 2500.0);
      double r, g, b;
      if (ground) {
        const double tex = std::sin(x * 0.21) * std::sin(y * 0.17) * 18;
        r = 70 + tex + 30 * std::sin(y * 0.05);
        g = 110 + tex + 20 * std::cos(x * 0.02);
        b = 40 + tex * 0.5;
      } else {
        r = 90 + 120 * (1 - sky) + 160 * sun;
        g = 140 + 70 * (1 - sky) + 140 * sun;
        b = 210 + 40 * sky + 40 * sun;
      }
      // Each channel draws its own grain, so neighbouring pixels seldom match even where the
      // shading is flat; this is what keeps runs short.
      raster.setPixel(x, y, clamp(r + grain(rng)), clamp(g + grain(rng)), clamp(b + grain(rng)));
    }
  return raster;
}

const PieceRaster& piece() {
  // Built on the first call and shared by the benchmarks after that, so they all work on the same
  // pixels.
  static const PieceRaster raster = photoLike(800, 600);
  return raster;
}

// Returns the address of its own argument so that assign can be chained; nothing is allocated. The
// settings are made before the piece is assigned.
kt::gif::TGIFImage* newPiece(kt::gif::TGIFImage& gif) {
  gif.ReductionMethod = kt::gif::TReductionMethod::OptimizedWithSystemColors;
  gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
  return &gif;
}

void BM_EqualPieceToFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString name = dir.filePath("photo_1_1.GIF");
  for (auto _ : state) {
    // A fresh image in each pass makes every pass repeat the whole way from assigning to writing.
    kt::gif::TGIFImage gif;
    newPiece(gif)->assign(piece());
    gif.saveToFile(name);
  }
}
BENCHMARK(BM_EqualPieceToFile)->Unit(benchmark::kMillisecond);

void BM_EqualPieceToBytes(benchmark::State& state) {
  // Declared outside the loop so that the size from the last pass can be reported as a counter;
  // the input is the same in each pass.
  std::size_t size = 0;
  for (auto _ : state) {
    kt::gif::TGIFImage gif;
    newPiece(gif)->assign(piece());
    size = gif.saveToBytes().size();
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EqualPieceToBytes)->Unit(benchmark::kMillisecond);

void BM_OctreePalette(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kt::gif::optimizedPalette(piece()));
}
BENCHMARK(BM_OctreePalette)->Unit(benchmark::kMillisecond);

void BM_NearestMapping(benchmark::State& state) {
  // The palette is made before the timing starts, so the loop measures only the mapping.
  const auto palette = kt::gif::optimizedPalette(piece());
  // One byte per pixel; the size must match the 800 x 600 of piece().
  std::vector<uint8_t> out(800 * 600);
  for (auto _ : state) {
    kt::gif::mapNearest(piece(), palette, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_NearestMapping)->Unit(benchmark::kMillisecond);

void BM_RunLengthSave(benchmark::State& state) {
  kt::gif::TGIFImage gif;
  // Assigned once before the loop, so only saveToBytes is timed, again and again on the same
  // image.
  newPiece(gif)->assign(piece());
  for (auto _ : state) benchmark::DoNotOptimize(gif.saveToBytes());
}
BENCHMARK(BM_RunLengthSave)->Unit(benchmark::kMillisecond);

void BM_FixedCubePiece(benchmark::State& state) {
  for (auto _ : state) {
    kt::gif::TGIFImage gif;
    // The steps are those of BM_EqualPieceToBytes with another reduction method, so the two times
    // compare the methods.
    gif.ReductionMethod = kt::gif::TReductionMethod::FixedColorCube;
    gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
    gif.assign(piece());
    benchmark::DoNotOptimize(gif.saveToBytes());
  }
}
BENCHMARK(BM_FixedCubePiece)->Unit(benchmark::kMillisecond);

}  // namespace
