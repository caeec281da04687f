// Time to load a picture file into memory, for bench/load.sh. The file is
// named by KT_BENCH_JPEG (KT_BENCH_BMP for the bitmap reader, KT_BENCH_PNG
// for the PNG reader).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "picture/picture_loader.h"

namespace {

void loadFromEnvironment(benchmark::State& state, const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr) {
    state.SkipWithError("the picture file is not set");
    return;
  }
  for (auto _ : state) {
    const kt::picture::LoadedPicture picture =
        kt::picture::loadPicture(QString::fromLocal8Bit(path));
    benchmark::DoNotOptimize(picture.image.constBits());
  }
}

void BM_LoadJpeg(benchmark::State& state) { loadFromEnvironment(state, "KT_BENCH_JPEG"); }
void BM_LoadBmp(benchmark::State& state) { loadFromEnvironment(state, "KT_BENCH_BMP"); }
void BM_LoadPng(benchmark::State& state) { loadFromEnvironment(state, "KT_BENCH_PNG"); }

BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
