/*
 * Reads a picture too large for its budget at a half, a quarter or an eighth of each side. JPEG
 * files are reduced by their decoder, while rows of other formats pass through a reducing sink
 * into a small picture. Both ways share previewChecks, which judges the full size, and end in
 * adjusted, which turns and converts the small picture and fills in the result.
 */
#include "picture/picture_preview.h"

#include <QFileInfo>
#include <memory>
#include <utility>

#include "jpeg/jpeg_reader.h"
#include "raster/orientation.h"
#include "raster/picture_memory.h"
#include "raster/reduced_rows.h"

namespace kt::picture {

using kt::raster::reducedSide;

// Rounding up can decide the choice: 1001 x 1001 with 250,000 pixels allowed gives 501 x 501 =
// 251,001 at 2, which is too many, and 251 x 251 = 63,001 at 4, so the result is 4.
int previewReduction(int64_t width, int64_t height, int64_t allowedPixels) {
  for (const int reduction : kPreviewReductions) {
    const int64_t w = (width + reduction - 1) / reduction;
    const int64_t h = (height + reduction - 1) / reduction;
    if (w * h <= allowedPixels) return reduction;
  }
  return 0;
}

namespace {

// The checks of a preview: the full size within the hard limits and what
// the file can hold, and a picture that no reduction brings within the
// budget refused by it.
PictureChecks previewChecks(const QString& path, qint64 fileBytes, const PictureBudget& budget) {
  // A fresh budget leaves out the caller's maxPixels, which the full size is known to exceed and
  // which would refuse the picture again.
  PictureBudget full;
  full.streamed = true;
  PictureChecks checks = loadChecks(path, fileBytes, full);
  // The capture copies the earlier check before the assignment replaces it, so the new function
  // calls the old one and not itself.
  checks.declared = [path, fileBytes, budget, fullSize = checks.declared](
                        int64_t width, int64_t height, int64_t mostPixels) {
    fullSize(width, height, mostPixels);
    if (previewReduction(width, height, allowedPixels(budget)) == 0) {
      // Checked against the caller's own budget, so that the refusal is the one a reading without
      // a preview gives.
      checkDeclaredSize(path, width, height, fileBytes, mostPixels, budget);
    }
  };
  return checks;
}

// The preview as read, in the file's own orientation, adjusted; the full
// size turned upright with it.
LoadedPicture adjusted(const QString& path, kt::raster::Picture preview, int reduction,
                       QSize fullSize, const PictureChecks& checks, const PictureMetadata& metadata,
                       const AdjustOptions& adjust) {
  LoadedPicture loaded;
  loaded.ext = pictureExtension(path);
  loaded.name = pictureName(path);
  AdjustedPicture turned = adjustPicture(std::move(preview), metadata, adjust, path);
  loaded.image = std::move(turned.image);
  loaded.warning = joinWarnings(damageWarning(path, checks), turned.warning);
  loaded.reduction = reduction;
  // Turned from the real size, not multiplied back from the preview: a side of 1001 reduced by 2
  // is 501, which would give 1002. The orientation counts only when the pixels were turned by it
  // as well.
  loaded.fullSize =
      kt::raster::turnedSize(fullSize, adjust.orient ? exifOrientation(metadata.exif) : 1);
  return loaded;
}

LoadedPicture jpegPreview(const QString& path, const PictureBudget& budget,
                          const AdjustOptions& adjust) {
  PictureChecks checks = previewChecks(path, QFileInfo(path).size(), budget);
  // The size is known only once the reader has begun on the file, so it gets a function to ask and
  // not a fixed reduction.
  const kt::jpeg::ReductionFor reductionFor = [&budget](int width, int height) {
    return previewReduction(width, height, allowedPixels(budget));
  };
  PictureMetadata metadata;
  kt::jpeg::ReducedPicture reduced =
      kt::jpeg::readJpegFileReduced(path, reductionFor, &checks, &metadata);
  return adjusted(path, std::move(reduced.picture), reduced.reduction, reduced.fullSize, checks,
                  metadata, adjust);
}

}  // namespace

std::optional<LoadedPicture> loadPreview(const QString& path, const PictureBudget& budget,
                                         const AdjustOptions& adjust) {
  const PictureFormat format = pictureFormat(pictureExtension(path));
  if (format == PictureFormat::Jpeg) return jpegPreview(path, budget, adjust);
  PictureChecks checks = previewChecks(path, QFileInfo(path).size(), budget);
  PictureMetadata metadata;
  // These live outside the function below because the reader keeps writing through the returned
  // sink after that function has returned. They are declared in the order they depend on each
  // other, so the reducing sink is destroyed before the rows it writes to.
  kt::raster::Picture preview;
  int reduction = 0;
  QSize fullSize;
  std::unique_ptr<kt::raster::ImageRows> shown;
  std::unique_ptr<kt::raster::ReducedRows> reducing;
  const kt::raster::RowsOfPicture rowsOf = [&](int width, int height, bool alpha) {
    reduction = previewReduction(width, height, allowedPixels(budget));
    // The cast gives both returns the same type, which the lambda's deduced return type needs. No
    // picture is made here, so the null test after the reading sees it.
    if (reduction == 0) return static_cast<kt::raster::RowSink*>(nullptr);
    fullSize = QSize(width, height);
    preview = kt::raster::newPicture(reducedSide(width, reduction), reducedSide(height, reduction),
                                     alpha);
    shown = std::make_unique<kt::raster::ImageRows>(preview);
    // Full-size rows go in here and come out averaged into the rows of the preview; a 6000 x 4000
    // picture at reduction 4 fills 1500 x 1000.
    reducing = std::make_unique<kt::raster::ReducedRows>(width, height, reduction, *shown);
    return static_cast<kt::raster::RowSink*>(reducing.get());
  };
  // Held whole by its reader, or (the declared size refused) nothing read.
  if (!streamPictureFile(path, format, rowsOf, &checks, &metadata) || preview.isNull()) {
    return std::nullopt;
  }
  return adjusted(path, std::move(preview), reduction, fullSize, checks, metadata, adjust);
}

}  // namespace kt::picture
