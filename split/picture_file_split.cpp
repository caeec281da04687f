#include "split/picture_file_split.h"

#include <optional>
#include <utility>

#include "pages/page_style.h"
#include "picture/picture_budget.h"
#include "picture/picture_loader.h"
#include "picture/picture_reading.h"
#include "split/earlier_split.h"
#include "split/lossless_source.h"

namespace kt::split {

PictureFileResult splitPictureFile(const QString& path, SplitRequest request,
                                   const PictureLayoutFor& layoutFor,
                                   const PictureFileOptions& options) {
  QStringList warnings;
  QSize pictureSize;
  const auto layoutOfSize = [&](QSize size) {
    pictureSize = size;
    return layoutFor(size, warnings);
  };
  // Lossless JPEG pieces are cut from the picture's compressed data.
  std::optional<SplitLayout> layout;
  const bool pyramid = kt::pages::pageStyle(request.page).pyramid;
  if (losslessJpegPieces(request)) {
    LosslessAsk ask;
    ask.automatic = options.losslessAutomatic;
    ask.orient = options.adjust.orient;
    ask.maxPixels = options.maxPixels;
    ask.sizeVouched = options.sizeVouched;
    ask.maxMemory = options.maxMemory;
    ask.quality = request.quality;
    ask.pictureQuality = options.fallbackAtPictureQuality;
    ask.page = request.page;
    ask.zoomTiles = request.zoomTiles;
    ask.strict = options.strict;
    int fallbackQuality = request.quality;
    request.jpegSource = losslessSource(path, ask, layoutOfSize, warnings, layout, fallbackQuality);
    // The smaller levels of a pyramid are compressed as the fallback would be.
    if (!request.jpegSource || pyramid) {
      request.lossless = request.jpegSource != nullptr;
      request.quality = fallbackQuality;
    }
  }
  // Otherwise the picture is decoded on a thread of its own while the
  // layout is made and the first pieces are encoded; the smaller levels of
  // a pyramid cut from the JPEG data are made from the picture decoded too.
  std::optional<kt::picture::PictureReading> reading;
  if (request.jpegSource && !pyramid) {
    request.pictureName = kt::picture::pictureName(path);
  } else {
    kt::picture::PictureBudget budget;
    budget.maxPixels = options.maxPixels;
    budget.sizeVouched = options.sizeVouched;
    budget.maxHeldBytes = options.maxMemory;
    // A JPEG picture is streamed: only the rows its pieces still need are held.
    reading.emplace(path, budget, options.strict, options.adjust,
                    kt::picture::PictureReading::Hold::Streamed);
    const kt::picture::LoadedPicture& loaded = reading->picture();
    request.pictureName = loaded.name;
    if (!layout) layout = layoutOfSize(reading->size());
    if (kt::raster::StreamedRows* rows = reading->streamedRows()) {
      request.rows = rows;
      request.arrival = rows;
    } else {
      request.picture = loaded.image;
      request.arrival = &*reading;
    }
  }
  request.layout = std::move(*layout);
  if (options.noClobber) refuseToReplace(request);
  PictureFileResult result{runSplit(request), pictureSize, {}};
  // The split waited for the whole picture, so its damage is known.
  const QString damage =
      reading ? reading->warning() : kt::picture::damageWarning(path, request.jpegSource->damage());
  if (!damage.isEmpty()) result.warnings = damage.split(u'\n');
  result.warnings += warnings + result.split.warnings;
  return result;
}

}  // namespace kt::split
