#include "picture/picture_preview.h"

#include <QFileInfo>
#include <limits>
#include <utility>

#include "jpeg/jpeg_reader.h"
#include "raster/orientation.h"

namespace kt::picture {

int previewReduction(int64_t width, int64_t height, int64_t allowedPixels) {
  for (const int reduction : kPreviewReductions) {
    const int64_t w = (width + reduction - 1) / reduction;
    const int64_t h = (height + reduction - 1) / reduction;
    if (w * h <= allowedPixels) return reduction;
  }
  return 0;
}

LoadedPicture loadPreview(const QString& path, const PictureBudget& budget,
                          const AdjustOptions& adjust) {
  LoadedPicture loaded;
  loaded.ext = pictureExtension(path);
  loaded.name = pictureName(path);
  const qint64 fileBytes = QFileInfo(path).size();
  // The full size within the hard limits and what the file can hold; the
  // budget counts the preview's pixels.
  PictureBudget full;
  full.streamed = true;
  PictureChecks checks = loadChecks(path, fileBytes, full);
  const kt::jpeg::ReductionFor reductionFor = [&](int width, int height) {
    const int reduction = previewReduction(width, height, allowedPixels(budget));
    if (reduction == 0) {
      checkDeclaredSize(path, width, height, fileBytes, std::numeric_limits<int64_t>::max(),
                        budget);
    }
    return reduction;
  };
  PictureMetadata metadata;
  kt::jpeg::ReducedPicture reduced =
      kt::jpeg::readJpegFileReduced(path, reductionFor, &checks, &metadata);
  loaded.warning = damageWarning(path, checks);
  AdjustedPicture adjusted = adjustPicture(std::move(reduced.picture), metadata, adjust, path);
  loaded.image = std::move(adjusted.image);
  loaded.warning = joinWarnings(loaded.warning, adjusted.warning);
  loaded.reduction = reduced.reduction;
  loaded.fullSize =
      kt::raster::turnedSize(reduced.fullSize, adjust.orient ? exifOrientation(metadata.exif) : 1);
  return loaded;
}

}  // namespace kt::picture
