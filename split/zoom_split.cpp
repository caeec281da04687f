#include "split/zoom_split.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <variant>
#include <vector>

#include "pages/page_model.h"
#include "pages/styled_page.h"
#include "pages/zoom_layout.h"
#include "pages/zoom_pyramid.h"
#include "pages/zoom_viewer.h"
#include "platform/error.h"
#include "raster/picture_halves.h"
#include "split/lossless_layout.h"
#include "split/split_run.h"
#include "split/styled_split.h"

namespace kt::split {

using kt::pages::PageModel;
using kt::pages::StyledPage;
using kt::pages::ZoomPyramid;
using kt::pieces::LayoutKind;
using kt::pieces::pieceExtension;
using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;
using kt::raster::PictureArrival;
using kt::raster::PictureHalves;
using kt::raster::PictureRows;
using kt::raster::RasterKind;

namespace {

// The tiles' extension: a browser shows every format the zoom page takes
// whatever the layout.
QString tileExtension(const SplitRequest& request) {
  return pieceExtension(request.format, LayoutKind::EqualPieces);
}

QString viewerFolder(const SplitRequest& request) {
  return request.viewerFolder.isEmpty() ? kt::pages::defaultViewerFolder() : request.viewerFolder;
}

// One piece of the pyramid: a tile, or the page's picture (a whole level).
struct Tile {
  // The rows of the picture it waits for (PictureHalves::rowsWaitedFor).
  // The tiles are cut in this order, so that a half never waits for a tile
  // that is not begun.
  std::int64_t ready = 0;
  int halvings = 0;
  int row = 0;
  int column = 0;
  bool picture = false;  // the page's picture rather than a tile

  friend bool operator<(const Tile& a, const Tile& b) {
    return std::tie(a.ready, a.halvings, a.row, a.column, a.picture) <
           std::tie(b.ready, b.halvings, b.row, b.column, b.picture);
  }
};

// The pyramid's pieces in the order they are cut, and their jobs.
class ZoomPlan {
 public:
  ZoomPlan(const ZoomPyramid& pyramid, QSize size, const QString& pictureName,
           const QString& extension)
      : m_pyramid(pyramid), m_pictureName(pictureName), m_extension(extension) {
    m_tiles.reserve(pyramid.tileCount() + 1);
    for (int level = 0; level <= pyramid.maxLevel(); ++level) {
      const int halvings = pyramid.halvings(level);
      for (int r = 0; r < pyramid.rows(level); ++r) {
        const QRect first = pyramid.tile(level, 0, r);
        const std::int64_t waits =
            PictureHalves::rowsWaitedFor(halvings, first.top() + first.height(), size.height());
        for (int c = 0; c < pyramid.columns(level); ++c) {
          m_tiles.push_back({waits, halvings, r, c, false});
        }
      }
    }
    const int preview = pyramid.previewLevel();
    m_tiles.push_back({size.height(), pyramid.halvings(preview), 0, 0, true});
    std::sort(m_tiles.begin(), m_tiles.end());
  }

  PiecePlan plan() const {
    PiecePlan plan;
    plan.count = m_tiles.size();
    plan.job = [this](std::size_t index) { return job(m_tiles[index]); };
    return plan;
  }

  // The tiles' folders, in the order the tiles are cut.
  QStringList folders() const {
    QStringList folders;
    for (const Tile& tile : m_tiles) {
      if (tile.picture) continue;
      const QString folder = QFileInfo(job(tile).fileName).path();
      if (folders.isEmpty() || folders.last() != folder) folders.append(folder);
    }
    return folders;
  }

  // The areas of the pieces cut from each half, [k]: halved k times.
  std::vector<std::vector<QRect>> areas() const {
    std::vector<std::vector<QRect>> areas(static_cast<std::size_t>(m_pyramid.maxLevel()) + 1);
    for (const Tile& tile : m_tiles) {
      const PieceJob piece = job(tile);
      areas[static_cast<std::size_t>(tile.halvings)].emplace_back(piece.left, piece.top,
                                                                  piece.width, piece.height);
    }
    return areas;
  }

 private:
  PieceJob job(const Tile& tile) const {
    const int level = m_pyramid.maxLevel() - tile.halvings;
    PieceJob job;
    const QRect area = tile.picture ? QRect(QPoint(0, 0), m_pyramid.levelSize(level))
                                    : m_pyramid.tile(level, tile.column, tile.row);
    job.left = area.left();
    job.top = area.top();
    job.width = area.width();
    job.height = area.height();
    job.kind = RasterKind::Direct24;
    job.fileName = tile.picture ? m_pictureName + m_extension
                                : kt::pages::zoomTileFile(m_pyramid, m_pictureName, level,
                                                          tile.column, tile.row, m_extension);
    job.halvings = tile.halvings;
    return job;
  }

  const ZoomPyramid& m_pyramid;
  QString m_pictureName;
  QString m_extension;
  std::vector<Tile> m_tiles;
};

// What the pipeline is told of the rows: the picture's arrival, if any,
// and the halves, whose readers wait for their rows and whose pieces are
// let go with the picture's when the run ends early. Every piece may be
// handed out before its rows are there: a tile of the picture that
// arrives unstreamed waits for its rows itself (PyramidRows below).
class PyramidArrival final : public PictureArrival {
 public:
  PyramidArrival(PictureArrival* picture, PictureHalves& halves, int height)
      : m_picture(picture), m_halves(halves), m_height(height) {}

  int rowCount() const override { return m_picture ? m_picture->rowCount() : m_height; }
  int rowsReady() override { return m_picture ? m_picture->rowsReady() : m_height; }
  void waitForAll() override {
    m_halves.releasePlanned();
    if (m_picture) m_picture->waitForAll();
  }
  bool takesACore() const override { return m_picture && m_picture->takesACore(); }
  bool waitsForRows() const override { return true; }
  void releasePlanned() override {
    m_halves.releasePlanned();
    if (m_picture) m_picture->releasePlanned();
  }

 private:
  PictureArrival* m_picture;
  PictureHalves& m_halves;
  int m_height;
};

// How often a tile of a picture that arrives unstreamed looks for its rows.
constexpr std::chrono::milliseconds kArrivalTick{1};

// Refuses what checkZoom refuses; the viewer's files otherwise.
QStringList checkedViewer(const SplitRequest& request) {
  // A format without a page (BMP) gets the Classic pieces whatever the
  // style, and never comes here.
  const std::string_view format = request.format.id;
  if (format != "jpeg" && format != "png" && format != "webp" && format != "avif") {
    throw kt::Error("The zoom page's tiles are JPEG, PNG, WebP or AVIF pictures, not " +
                    std::string(format));
  }
  kt::pages::checkZoomTiles(request.zoomTiles);
  if (losslessJpegPieces(request)) {
    if (!request.jpegSource) {
      throw kt::Error(
          "The zoom page's full-resolution tiles are cut losslessly from the picture's own JPEG "
          "data, and this picture is not a JPEG file.");
    }
    const QString problem = zoomLosslessProblem(request.zoomTiles, request.jpegSource->size(),
                                                request.jpegSource->grid());
    if (!problem.isEmpty()) throw kt::Error(problem.toStdString());
  }
  return kt::pages::viewerFiles(viewerFolder(request));
}

}  // namespace

void checkZoom(const SplitRequest& request) { checkedViewer(request); }

std::size_t zoomPieceCount(QSize size, const SplitRequest& request) {
  kt::pages::checkZoomTiles(request.zoomTiles);
  return ZoomPyramid(size, request.zoomTiles).tileCount() + 1;
}

SplitResult splitZoom(const PictureRows& picture, QSize size, const SplitRequest& request) {
  const QStringList viewer = checkedViewer(request);
  const std::size_t pieces = zoomPieceCount(size, request);
  if (pieces > request.maxPieces) throw TooManyPieces(pieces, request.maxPieces);
  const QString folder = viewerFolder(request);
  const ZoomPyramid pyramid(size, request.zoomTiles);
  const QString extension = tileExtension(request);
  const ZoomPlan plan(pyramid, size, request.pictureName, extension);

  // The full-resolution tiles cut from the picture's JPEG data read no
  // pixel of it: the picture is read only to be halved.
  const bool lossless = losslessJpegPieces(request);
  if (lossless && request.jpegSource->size() != size) {
    throw std::invalid_argument("the picture's JPEG data are of another size than its pixels");
  }
  std::vector<std::vector<QRect>> areas = plan.areas();
  if (lossless && !request.planOnly) {
    request.jpegSource->expect(areas.front());
    areas.front().clear();
  }

  PictureHalves halves(picture, request.arrival, pyramid.maxLevel());
  PyramidArrival arrival(request.arrival, halves, size.height());
  SplitRequest zoom = request;
  zoom.arrival = &arrival;
  SplitRun run(zoom);
  run.open();
  PageModel model;
  model.pictureName = request.pictureName;
  model.width = size.width();
  model.height = size.height();
  // The rectangles of the rectangle layout lie over the picture as links.
  if (const auto* rects = std::get_if<RectsLayout>(&request.layout)) {
    model.areas = kt::pages::rectAreas(rects->rects, size.width(), size.height());
  }
  StyledPage page = styledPage(model, LayoutKind::EqualPieces, request);
  run.setPage(std::move(page.lines), page.warnings);

  if (!request.planOnly) {
    for (const QString& tiles : plan.folders()) run.makeFolder(tiles);
    halves.start(areas);
  }
  // A tile of a picture that arrives unstreamed is cut once its rows are there.
  const bool waitsForPicture = request.arrival != nullptr && !picture.streams();
  run.savePieces(
      plan.plan(), LayoutKind::EqualPieces,
      [&](const PieceJob& job, std::unique_ptr<PictureRows>& reader) -> const PictureRows& {
        const PictureRows& rows = halves.half(job.halvings);
        if (job.halvings == 0 && lossless) return rows;  // cut from the JPEG data
        if (job.halvings == 0 && waitsForPicture) {
          while (request.arrival->rowsReady() < job.top + job.height) {
            std::this_thread::sleep_for(kArrivalTick);
          }
        }
        reader = rows.pieceRows(QRect(job.left, job.top, job.width, job.height));
        return reader ? *reader : rows;
      });
  halves.stop();

  // The description and the viewer are committed with the page, once
  // every tile is.
  run.saveFile(kt::pages::zoomDescriptionFile(pyramid, request.pictureName),
               kt::pages::zoomDescription(pyramid, request.pictureName, extension), QSize());
  for (const QString& file : viewer) {
    const QString name = QLatin1String(kt::pages::kViewerFolder) + '/' + file;
    QByteArray bytes;
    if (!request.planOnly) {
      run.makeFolder(QFileInfo(name).path());
      QFile in(QDir(folder).filePath(file));
      if (!in.open(QIODevice::ReadOnly)) {
        throw kt::Error("Cannot read the viewer's file " +
                        QDir::toNativeSeparators(in.fileName()).toStdString());
      }
      bytes = in.readAll();
    }
    run.saveFile(name, bytes, QSize());
  }
  return run.finish();
}

}  // namespace kt::split
