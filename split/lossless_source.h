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
  bool orient = true;    // cut as the EXIF orientation shows the picture
  qint64 maxPixels = 0;  // the picture budget; 0: the default
  int quality = 50;      // the quality of the fallback, named in its warning
  PageStyle page = PageStyle::Classic;
};

// Reads a picture file's JPEG data for lossless JPEG pieces, and sets
// `layout` to layoutFor(the picture's size). Throws kt::Error when the file
// cannot be read, or when lossless pieces cannot be cut and the ask is not
// automatic; an automatic ask gives null and a warning instead, and the
// pieces are then compressed again from the decoded picture.
std::shared_ptr<const LosslessJpeg> losslessSource(
    const QString& path, const LosslessAsk& ask, const std::function<SplitLayout(QSize)>& layoutFor,
    QStringList& warnings, std::optional<SplitLayout>& layout);

}  // namespace kt::split
