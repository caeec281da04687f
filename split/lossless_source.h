#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "jpeg/lossless_jpeg.h"
#include "pages/page_style.h"
#include "split/split_command.h"

namespace kt::split {

using kt::jpeg::LosslessJpeg;
using kt::pages::PageStyle;

// How lossless JPEG pieces are asked for.
struct LosslessAsk {
  // Fall back to pieces compressed again, with a warning, where the picture
  // or the layout does not allow lossless ones (else that is a failure).
  bool automatic = false;
  bool orient = true;        // cut as the EXIF orientation shows the picture
  qint64 maxPixels = 0;      // the picture budget; 0: the default
  bool sizeVouched = false;  // PictureBudget::sizeVouched
  qint64 maxMemory = 0;      // PictureBudget::maxHeldBytes
  int quality = 50;          // the quality of the fallback, named in its warning
  // The fallback takes the quality the picture was stored at, estimated
  // from its quantisation tables, instead of `quality` where it is known.
  bool pictureQuality = false;
  // Refuse a picture with damaged data (PictureDamaged, nothing written)
  // instead of cutting what could be read.
  bool strict = false;
  PageStyle page = PageStyle::Classic;
  // The tiles of a page that shows a deep-zoom pyramid: its full-resolution
  // level is what is cut from the JPEG data.
  kt::pages::ZoomTiles zoomTiles;
};

// The loaded picture's own JPEG data, kept while the picture is loaded for
// lossless JPEG pieces of it (the window's split reads no file again).
class LoadedJpeg {
 public:
  // What is kept: the whole file, or only its header, for a picture whose
  // split reads the file again (a preview: its file may be far larger than
  // what the window holds of it).
  enum class Keep { Data, Header };

  LoadedJpeg() = default;

  // The JPEG data of the file a picture of `shown` size (as loaded, turned
  // upright when `orient`) was loaded from: kept when the file is a JPEG
  // file of that picture, nothing otherwise (a file that cannot be read, a
  // picture of another format, a file changed since the load).
  static LoadedJpeg read(const QString& path, bool orient, QSize shown, Keep keep = Keep::Data);

  // Why lossless JPEG pieces cannot be cut from the picture; empty when
  // they can.
  QString unavailable() const;
  // Whether the loaded picture is a JPEG file whose data (or header) are
  // kept.
  bool present() const { return m_blocks.has_value(); }
  // The block grid of the picture as it shows (turned upright).
  kt::jpeg::BlockGrid grid() const;
  // The data as a split cuts them; null when none are kept (also when only
  // the header is).
  std::shared_ptr<const LosslessJpeg> source() const;

 private:
  QByteArray m_file;
  std::optional<kt::jpeg::JpegBlocks> m_blocks;
  int m_orientation = 1;
  QString m_path;
};

// Reads a picture file's JPEG data for lossless JPEG pieces, and sets
// `layout` to layoutFor(the picture's size). Throws kt::Error when the file
// cannot be read, or when lossless pieces cannot be cut and the ask is not
// automatic; an automatic ask gives null and a warning instead, and the
// pieces are then compressed again from the decoded picture at
// `fallbackQuality` (the ask's quality, or the picture's own with
// pictureQuality), which the warning names.
// cannot be read, PictureTooLarge for a declared size beyond the budget or
// beyond what the file's bytes can describe, or kt::Error when lossless
// pieces cannot be cut and the ask is not automatic; an automatic ask gives
// null and a warning instead, and the pieces are then compressed again from
// the decoded picture. The source's damage() is that of its data once they
// are read; a strict ask's reading fails on it instead.
std::shared_ptr<const LosslessJpeg> losslessSource(
    const QString& path, const LosslessAsk& ask, const std::function<SplitLayout(QSize)>& layoutFor,
    QStringList& warnings, std::optional<SplitLayout>& layout, int& fallbackQuality);

}  // namespace kt::split
