// Split throughput: cutting pieces, encoding them, and whole splits with
// their files, on one thread and on all cores; and the marks on a very large
// picture.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include "jpeg/jpeg_encoder.h"
#include "picture/picture_loader.h"
#include "pieces/bmp_writer.h"
#include "raster/picture.h"
#include "raster/picture_memory.h"
#include "raster/piece_raster.h"
#include "split/file_output.h"
#include "split/piece_pipeline.h"
#include "split/split_command.h"
#include "workspace/line_layout.h"
#include "workspace/page_change.h"
#include "workspace/rect_layout.h"

using kt::raster::Picture;

namespace {

using kt::raster::PieceRaster;
using kt::raster::RasterKind;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const Picture& bigPicture() {
  static const Picture picture = [] {
    Picture image(kWidth, kHeight, Picture::Format::Rgb32);
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<kt::raster::Argb*>(image.scanLine(y));
      for (int x = 0; x < kWidth; ++x) {
        row[x] = kt::raster::rgb((x * 255 / kWidth + (x / 13 % 2) * 40) & 255, y * 255 / kHeight,
                                 (x + y) & 255);
      }
    }
    return image;
  }();
  return picture;
}

// Runs `each` on every piece of the picture cut into pieces of the given size.
template <typename Each>
void forEachPiece(int pieceWidth, int pieceHeight, Each each) {
  const kt::raster::WholePicture picture(bigPicture());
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
      benchmark::DoNotOptimize(kt::jpeg::encodeJpeg(r, quality));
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
                 [](const PieceRaster& r) { benchmark::DoNotOptimize(kt::pieces::encodeBmp(r)); });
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

// Whole splits of an 8000 x 6000 picture (48 million pixels), files and page
// included, on one thread and on one thread per core. The picture is the
// JPEG named by KT_BENCH_JPEG when set (bench/split.sh makes one from a
// photo), else a synthetic photo-like picture.
namespace {

constexpr int kBigWidth = 8000;
constexpr int kBigHeight = 6000;

const Picture& photo48() {
  static const Picture picture = [] {
    const QByteArray file = qgetenv("KT_BENCH_JPEG");
    if (!file.isEmpty()) return kt::picture::loadPicture(QString::fromLocal8Bit(file)).image;
    Picture image = kt::raster::newPicture(kBigWidth, kBigHeight);
    uint32_t noise = 12345;
    for (int y = 0; y < kBigHeight; ++y) {
      auto* row = reinterpret_cast<kt::raster::Argb*>(image.scanLine(y));
      for (int x = 0; x < kBigWidth; ++x) {
        noise = noise * 1103515245u + 12345u;
        const int grain = static_cast<int>((noise >> 16) & 15);
        row[x] = kt::raster::rgb((x * 255 / kBigWidth + (x / 13 % 2) * 40 + grain) & 255,
                                 (y * 255 / kBigHeight + grain) & 255, ((x + y) / 3 + grain) & 255);
      }
    }
    return image;
  }();
  return picture;
}

// The formats a benchmark argument picks, by their index here.
constexpr kt::pieces::Format kFormats[] = {kt::pieces::Format::Jpeg, kt::pieces::Format::Bmp,
                                           kt::pieces::Format::Gif};
constexpr int kJpeg = 0;
constexpr int kBmp = 1;
constexpr int kGif = 2;

const char* formatName(kt::pieces::Format format) {
  if (format == kt::pieces::Format::Jpeg) return "JPEG q75";
  if (format == kt::pieces::Format::Bmp) return "BMP";
  return "GIF";
}

void runSplits(benchmark::State& state, const Picture& picture, kt::pieces::Format format,
               int pieceWidth, int pieceHeight, int threads) {
  QTemporaryDir dir;
  kt::split::SplitRequest request;
  request.picture = picture;
  request.startDir = dir.path();
  request.pictureName = "photo";
  request.format = format;
  request.quality = 75;
  request.layout = kt::split::EqualLayout{pieceWidth, pieceHeight};
  request.threads = threads;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kt::split::runSplit(request));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(picture.width()) *
                          picture.height());
  state.SetLabel(QStringLiteral("%1, %2 pieces, %3 thread(s), items = pixels")
                     .arg(formatName(format))
                     .arg((picture.width() / pieceWidth) * (picture.height() / pieceHeight))
                     .arg(kt::split::workerThreadCount(threads))
                     .toStdString());
}

// Arguments: format, pieces (100 or 10000), threads (0: one per core).
void BM_Split48MP(benchmark::State& state) {
  const kt::pieces::Format format = kFormats[state.range(0)];
  const int across = state.range(1) == 100 ? 10 : 100;
  const Picture& picture = photo48();
  runSplits(state, picture, format, picture.width() / across, picture.height() / across,
            static_cast<int>(state.range(2)));
}
BENCHMARK(BM_Split48MP)
    ->ArgNames({"format", "pieces", "threads"})
    ->Args({kJpeg, 100, 1})
    ->Args({kJpeg, 100, 0})
    ->Args({kJpeg, 10000, 1})
    ->Args({kJpeg, 10000, 0})
    ->Args({kBmp, 100, 1})
    ->Args({kBmp, 100, 0})
    ->Args({kGif, 100, 1})
    ->Args({kGif, 100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// One 800 x 600 GIF piece: the whole split of a picture of that size.
void BM_GifPiece800x600(benchmark::State& state) {
  static const Picture piece = photo48().copy(2000, 1500, 800, 600);
  runSplits(state, piece, kt::pieces::Format::Gif, 800, 600, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GifPiece800x600)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The marks on a 10000 x 10000 picture with 1000 rectangles and 20 lines:
// drawing and taking off every outline, and the page switches that do so.
// They run in the window's event handlers and must stay instant.
struct MarkedPicture {
  Picture picture = kt::raster::newPicture(10000, 10000);
  kt::workspace::RectLayout rects;
  kt::workspace::LineLayout lines;

  MarkedPicture() {
    picture.fill(0xFFA0A0A4u);  // Qt::gray
    std::vector<kt::workspace::TMRect> list;
    for (int i = 0; i < kt::workspace::kMaxRects; ++i) {
      kt::workspace::TMRect r;
      r.x1 = i % 40 * 250 + 10;
      r.y1 = i / 40 * 400 + 10;
      r.x2 = r.x1 + 200;
      r.y2 = r.y1 + 350;
      list.push_back(r);
    }
    rects.replaceList(picture, list);
    QStringList store;
    for (int i = 1; i <= 10; ++i) store << QStringLiteral("x%1").arg(i * 900);
    for (int i = 1; i <= 10; ++i) store << QStringLiteral("y%1").arg(i * 900);
    lines.replaceStore(picture, store);
  }
};

MarkedPicture& markedPicture() {
  static MarkedPicture marked;
  return marked;
}

void BM_AllOutlinesOnAndOff(benchmark::State& state) {
  MarkedPicture& m = markedPicture();
  for (auto _ : state) {
    m.rects.showAllOutlines(m.picture);
    m.rects.hideAllOutlines(m.picture);
  }
  state.SetLabel("1000 rectangles shown and hidden, 10000x10000 picture");
}
BENCHMARK(BM_AllOutlinesOnAndOff)->Unit(benchmark::kMillisecond);

// Lines page, custom pieces page, equal pieces page and back to the lines.
void BM_PageSwitches(benchmark::State& state) {
  using kt::workspace::LayoutPage;
  MarkedPicture& m = markedPicture();
  kt::workspace::onPageChanged(m.picture, LayoutPage::CustomLines, true, m.lines, m.rects);
  for (auto _ : state) {
    for (LayoutPage page :
         {LayoutPage::CustomPieces, LayoutPage::EqualPieces, LayoutPage::CustomLines}) {
      kt::workspace::onPageChanged(m.picture, page, true, m.lines, m.rects);
    }
  }
  state.SetLabel("3 switches per iteration, 1000 rectangles and 20 lines, 10000x10000");
}
BENCHMARK(BM_PageSwitches)->Unit(benchmark::kMillisecond);

}  // namespace

// Saving files into one folder as a split does: a temporary file renamed
// over the target. The second and later rounds replace the files of the
// first. The same through QSaveFile, which also waits for each file to
// reach the disk, for comparison.
namespace {

void saveRound(const QDir& folder, int count, const QByteArray& bytes, bool syncEach) {
  for (int i = 0; i < count; ++i) {
    const QString path = folder.filePath(QStringLiteral("piece_%1.jpg").arg(i));
    if (syncEach) {
      QSaveFile file(path);
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qFatal("cannot save %s", qPrintable(path));
      }
    } else {
      kt::split::saveFileAtomically(path, bytes);
    }
  }
}

// Arguments: files per round, bytes per file, whether each file is synced.
void BM_SaveFiles(benchmark::State& state) {
  QTemporaryDir dir;
  const int count = static_cast<int>(state.range(0));
  const QByteArray bytes(static_cast<qsizetype>(state.range(1)), 'x');
  const bool sync = state.range(2) != 0;
  for (auto _ : state) saveRound(QDir(dir.path()), count, bytes, sync);
  state.SetItemsProcessed(state.iterations() * count);
  state.SetLabel(sync ? "QSaveFile, synced, items = files"
                      : "temporary file and rename, items = files");
}
BENCHMARK(BM_SaveFiles)
    ->ArgNames({"files", "bytes", "sync"})
    ->Args({10000, 2000, 0})
    ->Args({100, 150000, 0})
    ->Args({100, 150000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
