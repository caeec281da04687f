/*
 * Picks a reader by the file's extension and reads the picture through it, whole or row by row
 * into a sink. loadPicture runs the full path: it builds the checks, reads, falls back to a
 * reduced preview when the pixel budget refuses the size, then adjusts the pixels and joins the
 * warnings. A streaming caller shares the same checks and choice of reader, and has to read the
 * file whole when streamPictureFile returns false.
 */
#include "picture/picture_loader.h"

#include <QFileInfo>
#include <memory>
#include <optional>
#include <utility>

#include "jpeg/jpeg_reader.h"
#include "picture/bmp_reader.h"
#include "picture/gif_reader.h"
#include "picture/picture_preview.h"
#include "picture/png_reader.h"
#include "picture/webp_reader.h"

namespace kt::picture {

using kt::jpeg::readJpegFile;

QString pictureExtension(const QString& path) {
  const QString file = QFileInfo(path).fileName();
  const qsizetype dot = file.lastIndexOf(u'.');
  return dot < 0 ? QString() : file.mid(dot);
}

QString pictureName(const QString& path) {
  QString file = QFileInfo(path).fileName();
  const QString ext = pictureExtension(path);
  if (ext.isEmpty()) return file;
  // The extension was cut from this same name, so the search always finds it. "a.b." has the
  // extension "." and gives "a"; ".png" gives an empty name.
  return file.left(file.indexOf(ext));
}

bool isJpegExtension(const QString& ext) {
  return ext.compare(u".jpg", Qt::CaseInsensitive) == 0 ||
         ext.compare(u".jpeg", Qt::CaseInsensitive) == 0;
}

PictureFormat pictureFormat(const QString& ext) {
  if (isJpegExtension(ext)) return PictureFormat::Jpeg;
  if (ext.compare(u".png", Qt::CaseInsensitive) == 0) return PictureFormat::Png;
  if (ext.compare(u".webp", Qt::CaseInsensitive) == 0) return PictureFormat::Webp;
  if (ext.compare(u".gif", Qt::CaseInsensitive) == 0) return PictureFormat::Gif;
  // A name without a dot ends here too, with its empty extension.
  return PictureFormat::Bitmap;
}

Picture readPictureFile(const QString& path, PictureFormat format, PictureChecks* checks,
                        PictureMetadata* metadata) {
  switch (format) {
    case PictureFormat::Jpeg:
      return readJpegFile(path, nullptr, checks, metadata);
    case PictureFormat::Png:
      return readPngFile(path, checks, metadata);
    case PictureFormat::Webp:
      return readWebpFile(path, checks, metadata);
    case PictureFormat::Gif:
      // Neither this reader nor the bitmap one is given the metadata, so the caller's object stays
      // as it was passed in.
      return readGifFile(path, checks);
    case PictureFormat::Bitmap:
      break;
  }
  return readBmpFile(path, checks);
}

bool streamPictureFile(const QString& path, PictureFormat format,
                       const kt::raster::RowsOfPicture& rowsOf, PictureChecks* checks,
                       PictureMetadata* metadata) {
  // What is not a file of its own (a pipe) is read whole: the readers that
  // hand their rows on read the file where they need it.
  if (!QFileInfo(path).isFile()) return false;
  switch (format) {
    case PictureFormat::Jpeg:
      // A failure leaves this branch only as an exception: a JPEG file is never handed back to be
      // read whole.
      kt::jpeg::streamJpegFile(path, rowsOf, checks, metadata);
      return true;
    case PictureFormat::Png:
      return streamPngFile(path, rowsOf, checks, metadata);
    case PictureFormat::Bitmap:
      return streamBmpFile(path, rowsOf, checks);
    case PictureFormat::Gif:
      return streamGifFile(path, rowsOf, checks);
    case PictureFormat::Webp:
      return streamWebpFile(path, rowsOf, checks, metadata);
  }
  return false;
}

PictureChecks loadChecks(const QString& path, qint64 fileBytes, const PictureBudget& budget) {
  PictureChecks checks;
  checks.tolerateDamage = true;
  // The picture's own bytes, when they count as held.
  auto pictureBytes = std::make_shared<int64_t>(0);
  // Both functions capture by value, so they stay usable after this call returns, and their copies
  // share the one count behind the pointer.
  checks.declared = [path, fileBytes, budget, pictureBytes](int64_t width, int64_t height,
                                                            int64_t mostPixels) {
    // Comes first, so that the product below is taken only of a size that passed.
    checkDeclaredSize(path, width, height, fileBytes, mostPixels, budget);
    if (budget.wholeCountsAsHeld) {
      *pictureBytes = width * height * kBytesPerPixel;
      checkHeldMemory(path, *pictureBytes, "the whole picture", budget);
    }
  };
  // The count is zero until the declared size has been checked, so that check has to run first.
  // With a 1000 x 1000 picture counted as held, a request for 1,000,000 bytes is checked as
  // 5,000,000.
  checks.holds = [path, budget, pictureBytes](int64_t bytes, const char* what) {
    checkHeldMemory(path, bytes + *pictureBytes, what, budget);
  };
  return checks;
}

QString joinWarnings(const QString& first, const QString& second) {
  if (first.isEmpty()) return second;
  if (second.isEmpty()) return first;
  return first + u'\n' + second;
}

LoadedPicture loadPicture(const QString& path, const PictureBudget& budget,
                          const AdjustOptions& adjust) {
  LoadedPicture loaded;
  loaded.ext = pictureExtension(path);
  loaded.name = pictureName(path);
  PictureChecks checks = loadChecks(path, QFileInfo(path).size(), budget);
  PictureMetadata metadata;
  const PictureFormat format = pictureFormat(loaded.ext);
  try {
    loaded.image = readPictureFile(path, format, &checks, &metadata);
  } catch (const PictureTooLarge& e) {
    // Refused before any pixel was allocated: read it again, reduced,
    // unless its reader would hold it whole.
    if (!budget.preview || e.reason() != PictureTooLarge::Reason::Budget) throw;
    std::optional<LoadedPicture> preview = loadPreview(path, budget, adjust);
    // Rethrows the refusal caught above, with its own message; an exception thrown by loadPreview
    // itself replaces it.
    if (!preview) throw;
    // The preview already has its names, warning and adjusted pixels, so the steps below must not
    // run on it again.
    return std::move(*preview);
  }
  loaded.warning = damageWarning(path, checks);
  AdjustedPicture adjusted = adjustPicture(std::move(loaded.image), metadata, adjust, path);
  loaded.image = std::move(adjusted.image);
  // Taken after the adjustment, since turning a picture upright can swap its width and height.
  loaded.fullSize = loaded.image.size();
  loaded.warning = joinWarnings(loaded.warning, adjusted.warning);
  return loaded;
}

}  // namespace kt::picture
