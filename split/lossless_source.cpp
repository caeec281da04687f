/*
 * Gets hold of a JPEG picture's compressed data for cutting pieces without recompression, in two
 * ways. LoadedJpeg keeps the file's bytes, or only its header facts, beside a loaded picture and
 * builds a LosslessJpeg from the bytes on request. losslessSource starts from a path and runs its
 * checks from cheap to costly: header, size budget, data, orientation and memory, and only then
 * builds the source and tests the layout against its block grid. Where a check allows a fallback,
 * an automatic ask gets a warning and null, and any other ask gets an exception.
 */
#include "split/lossless_source.h"

#include <QDir>
#include <QFile>

#include "jpeg/block_grid.h"
#include "jpeg/jpeg_header.h"
#include "picture/picture_adjust.h"
#include "picture/picture_budget.h"
#include "platform/error.h"
#include "raster/orientation.h"
#include "raster/picture_checks.h"
#include "split/lossless_layout.h"

namespace kt::split {

using kt::jpeg::JpegBlocks;
using kt::jpeg::LosslessJpeg;
using kt::jpeg::orientationProblem;
using kt::jpeg::readJpegBlocksOfFile;
using kt::pages::pageStyle;

// The members are filled together after the last check, so each early return hands back a default
// object for which present() is false.
LoadedJpeg LoadedJpeg::read(const QString& path, bool orient, QSize shown, Keep keep) {
  LoadedJpeg loaded;
  QByteArray bytes;
  std::optional<JpegBlocks> blocks;
  if (keep == Keep::Header) {
    blocks = readJpegBlocksOfFile(path);
  } else {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return loaded;
    bytes = f.readAll();
    blocks = kt::jpeg::readJpegBlocks(bytes);
  }
  if (!blocks) return loaded;
  // The pieces are cut as the picture shows: turned by its EXIF orientation
  // when the load turned it.
  const int orientation = orient ? kt::picture::exifOrientation(blocks->exif) : 1;
  // The header gives the size as stored while `shown` is upright, so `shown` is turned back before
  // comparing: a file stored as 4000 x 3000 with orientation 6 shows as 3000 x 4000 and still
  // matches.
  if (blocks->size != kt::raster::turnedSize(shown, orientation)) return loaded;
  // With Keep::Header nothing was read into `bytes`, and the empty m_file is what makes source()
  // return null later.
  loaded.m_file = std::move(bytes);
  loaded.m_blocks = std::move(blocks);
  loaded.m_orientation = orientation;
  loaded.m_path = path;
  return loaded;
}

QString LoadedJpeg::unavailable() const {
  return kt::jpeg::losslessUnavailable(m_blocks, m_orientation, m_path);
}

kt::jpeg::BlockGrid LoadedJpeg::grid() const {
  return m_blocks ? kt::jpeg::uprightGrid(m_blocks->grid, m_orientation) : kt::jpeg::BlockGrid{};
}

// Each call builds a new LosslessJpeg from the kept bytes, so hold on to one result for all the
// pieces of a split.
std::shared_ptr<const LosslessJpeg> LoadedJpeg::source() const {
  if (!m_blocks || m_file.isEmpty()) return nullptr;
  return std::make_shared<const LosslessJpeg>(m_file, m_orientation);
}

std::shared_ptr<const LosslessJpeg> losslessSource(
    const QString& path, const LosslessAsk& ask, const std::function<SplitLayout(QSize)>& layoutFor,
    QStringList& warnings, std::optional<SplitLayout>& layout, int& fallbackQuality) {
  // Set before anything can return, and captured by reference below, so a warning names the
  // quality in force when it is written: the ask's own until the header has been read, perhaps the
  // picture's afterwards.
  fallbackQuality = ask.quality;
  const auto fallback = [&fallbackQuality] {
    return QStringLiteral(" The pieces were compressed again at quality %1.").arg(fallbackQuality);
  };
  // Only the header is read here; the coefficients' reading reads the
  // rest in chunks.
  QFile file(path);
  // Opened only to report an unreadable file with the system's reason and to take its size. This
  // failure throws for an automatic ask too.
  if (!file.open(QIODevice::ReadOnly)) {
    throw kt::Error(QStringLiteral("Cannot read %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString())
                        .toStdString());
  }
  const qint64 fileSize = file.size();
  file.close();
  const std::optional<JpegBlocks> blocks = readJpegBlocksOfFile(path);
  if (!blocks) {
    const QString message = QStringLiteral(
                                "%1 is not a JPEG file; lossless JPEG pieces are cut from a JPEG "
                                "picture's own data.")
                                .arg(QDir::toNativeSeparators(path));
    if (!ask.automatic) throw kt::Error(message.toStdString());
    warnings << message + fallback();
    return nullptr;
  }
  // An estimate of 0 counts as unknown and leaves the ask's quality in place.
  if (ask.pictureQuality && blocks->quality > 0) fallbackQuality = blocks->quality;
  kt::picture::PictureBudget budget;
  budget.maxPixels = ask.maxPixels;
  budget.sizeVouched = ask.sizeVouched;
  budget.maxHeldBytes = ask.maxMemory > 0 ? ask.maxMemory : kt::picture::kDefaultHeldBytes;
  kt::picture::checkDeclaredSize(path, blocks->size.width(), blocks->size.height(), fileSize,
                                 kt::jpeg::mostPixelsOf(fileSize, blocks->arithmeticCoding),
                                 budget);
  const QString data = kt::jpeg::dataProblem(*blocks, path);
  if (!data.isEmpty()) {
    if (!ask.automatic) {
      kt::Error error(data.toStdString());
      error.setHint("--lossless=auto compresses the pieces again");
      throw error;
    }
    warnings << data + fallback();
    return nullptr;
  }
  // The pieces are cut from the picture as it shows upright.
  const int orientation = ask.orient ? kt::picture::exifOrientation(blocks->exif) : 1;
  const QString turn = orientationProblem(*blocks, orientation);
  if (!turn.isEmpty()) {
    if (!ask.automatic) throw kt::Error(turn.toStdString());
    warnings << turn + fallback();
    return nullptr;
  }
  // A picture of several scans is held whole while pieces are cut; one that
  // is turned is held whole by the turn, with the file and the turned file.
  if (orientation != 1) {
    // For example, a 10 MB file whose coefficients take 60 MB is counted as 80 MB: the file, its
    // turned copy and the coefficients.
    kt::picture::checkHeldMemory(path, 2 * fileSize + kt::jpeg::coefficientBytes(*blocks),
                                 "its file and coefficients, turned upright", budget);
  } else if (blocks->scans > 1) {
    kt::picture::checkHeldMemory(path, kt::jpeg::coefficientBytes(*blocks),
                                 "the coefficients of its scans", budget);
  }
  LosslessJpeg::FromFile jpegFile{path};
  // A strict ask refuses damaged data as a strict reading of the picture does.
  if (ask.strict) {
    jpegFile.damageCheck = [path](const kt::raster::PictureChecks& damage) {
      throw kt::raster::PictureDamaged(kt::picture::damageWarning(path, damage).toStdString());
    };
  }
  auto source = std::make_shared<const LosslessJpeg>(jpegFile, orientation);
  // Takes the size from the source, which is already upright, not from the header. The null
  // returns above leave `layout` as the caller passed it; those below come after it is set.
  layout = layoutFor(source->size());
  // A pyramid cuts no piece of the layout, only its full-resolution tiles.
  if (pageStyle(ask.page).pyramid) {
    // On a 16-pixel grid, tiles of 256 without overlap pass, while tiles of 250 are refused with
    // 240 or 256 suggested.
    const QString tiles = zoomLosslessProblem(ask.zoomTiles, source->size(), source->grid());
    if (tiles.isEmpty()) return source;
    if (!ask.automatic) {
      kt::Error error(tiles.toStdString());
      error.setHint("--lossless=auto compresses the tiles again");
      throw error;
    }
    warnings << tiles + fallback();
    return nullptr;
  }
  // Only an EqualLayout has its cuts fitted to the block grid, so a LinesLayout cut at x = 100 on
  // a 16-pixel grid (6 x 16 + 4) ends in the fallback here. For an ask that is not automatic, the
  // source is returned without this test.
  if (ask.automatic && !pageStyle(ask.page).wholePicture) {
    if (const auto cut = firstOffGridCut(*layout, source->size(), source->grid())) {
      warnings << kt::jpeg::offGridMessage(*cut, source->grid()) + fallback();
      return nullptr;
    }
  }
  return source;
}

}  // namespace kt::split
