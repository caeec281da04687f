// Time to resample the pieces of a picture to half their size, as a split
// at --density 2 makes its 1x pieces, for bench/density.sh. The picture is
// KT_BENCH_RESAMPLE; its 800 x 600 pieces (the last column and row what is
// left) are shared out among the threads the argument names.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "picture/picture_loader.h"
#include "pieces/piece_resample.h"
#include "raster/picture.h"
#include "raster/picture_rows.h"

using kt::raster::Picture;

namespace {

void BM_ResampleHalf(benchmark::State& state) {
  const char* path = std::getenv("KT_BENCH_RESAMPLE");
  if (path == nullptr) {
    state.SkipWithError("KT_BENCH_RESAMPLE is not set");
    return;
  }
  const kt::raster::WholePicture picture(
      kt::picture::loadPicture(QString::fromLocal8Bit(path)).image);
  std::vector<kt::pieces::PieceJob> jobs;
  for (int top = 0; top < picture.height(); top += 600) {
    for (int left = 0; left < picture.width(); left += 800) {
      kt::pieces::PieceJob job;
      job.left = left;
      job.top = top;
      job.width = std::min(800, picture.width() - left);
      job.height = std::min(600, picture.height() - top);
      job.outWidth = (job.width + 1) / 2;
      job.outHeight = (job.height + 1) / 2;
      jobs.push_back(job);
    }
  }
  const auto threads = static_cast<int>(state.range(0));
  state.SetLabel(picture.hasAlpha() ? "alpha" : "opaque");
  for (auto _ : state) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
          const Picture piece = kt::pieces::resampledPiece(picture, jobs[i]);
          benchmark::DoNotOptimize(piece.constBits());
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
  }
}

BENCHMARK(BM_ResampleHalf)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
