// Split throughput on a large synthetic picture: cutting pieces, encoding
// them, and a whole split with its files.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include "split/bmp_writer.h"
#include "split/jpeg_encoder.h"
#include "split/piece_raster.h"
#include "split/split_command.h"

namespace {

using kt::split::PieceRaster;
using kt::split::RasterKind;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const QImage& bigPicture() {
  static const QImage picture = [] {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < kWidth; ++x) {
        row[x] =
            qRgb((x * 255 / kWidth + (x / 13 % 2) * 40) & 255, y * 255 / kHeight, (x + y) & 255);
      }
    }
    return image;
  }();
  return picture;
}

// Runs `each` on every piece of the picture cut into pieces of the given size.
template <typename Each>
void forEachPiece(int pieceWidth, int pieceHeight, Each each) {
  const QImage& picture = bigPicture();
  for (int top = 0; top < kHeight; top += pieceHeight) {
    for (int left = 0; left < kWidth; left += pieceWidth) {
      each(PieceRaster::cut(picture, left, top, pieceWidth, pieceHeight, RasterKind::Direct24));
    }
  }
}

void setPixels(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel("items = picture pixels");
}

void BM_Cut(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  for (auto _ : state) {
    forEachPiece(w, h, [](const PieceRaster& r) { benchmark::DoNotOptimize(r.row(0)); });
  }
  setPixels(state);
}
BENCHMARK(BM_Cut)->Args({200, 150})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

void BM_CutAndJpeg(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const int quality = static_cast<int>(state.range(2));
  for (auto _ : state) {
    forEachPiece(w, h, [quality](const PieceRaster& r) {
      benchmark::DoNotOptimize(kt::split::encodeJpeg(r, quality));
    });
  }
  setPixels(state);
}
BENCHMARK(BM_CutAndJpeg)
    ->Args({200, 150, 75})
    ->Args({200, 150, 100})
    ->Args({4000, 3000, 75})
    ->Unit(benchmark::kMillisecond);

void BM_CutAndBmp(benchmark::State& state) {
  for (auto _ : state) {
    forEachPiece(200, 150,
                 [](const PieceRaster& r) { benchmark::DoNotOptimize(kt::split::encodeBmp(r)); });
  }
  setPixels(state);
}
BENCHMARK(BM_CutAndBmp)->Unit(benchmark::kMillisecond);

// A whole JPEG split of 400 equal pieces, files and page included.
void BM_RunSplitJpeg(benchmark::State& state) {
  QTemporaryDir dir;
  kt::split::SplitRequest request;
  request.picture = bigPicture();
  request.startDir = dir.path();
  request.pictureName = "big";
  request.quality = 75;
  request.layout = kt::split::EqualLayout{200, 150};
  for (auto _ : state) {
    benchmark::DoNotOptimize(kt::split::runSplit(request));
  }
  setPixels(state);
}
BENCHMARK(BM_RunSplitJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
