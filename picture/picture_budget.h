#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/error.h"
#include "raster/picture_checks.h"

namespace kt::picture {

using kt::raster::PictureChecks;
using kt::raster::PictureDamaged;

// A picture in memory takes 4 bytes a pixel.
constexpr int64_t kBytesPerPixel = 4;

// The budget when none is set: half the machine's memory in pixels, never
// beyond kMaxPicturePixels (picture_memory.h). A machine of 2 GB or more
// takes a 200-megapixel photo. A system that does not say how much memory
// it has gets 2^28 pixels (1 GiB).
int64_t defaultMaxPixels();
int64_t defaultMaxPixels(uint64_t physicalMemory);

// Pictures up to this many pixels (64 MiB in memory) are read whatever
// their file's size: they load at once, damaged or not.
constexpr int64_t kFileSizeCheckFrom = int64_t{1} << 24;

// How large a picture may be loaded.
struct PictureBudget {
  int64_t maxPixels = 0;  // 0: defaultMaxPixels()
  // The user chose to load it anyway: only the program's hard limits stay.
  bool anyway = false;
  // The picture is read while it is cut and never held whole: the memory
  // does not limit it, only maxPixels when set (and the hard limits, and
  // what its file can hold).
  bool streamed = false;
  // A JPEG picture beyond the budget is read as a reduced preview instead
  // (picture_preview.h), when a reduction brings it within.
  bool preview = false;
};

// The most pixels the budget lets a picture have (before `anyway`).
int64_t allowedPixels(const PictureBudget& budget);

// A picture whose declared size is beyond the budget, or beyond what its
// file's data can describe (a file of a few hundred bytes claiming a
// gigapixel). Thrown before any pixel memory is allocated; the window asks
// whether to load it anyway, tilvara-split refuses it.
class PictureTooLarge : public kt::Error {
 public:
  enum class Reason { Budget, FileSize };
  PictureTooLarge(const std::string& message, Reason reason)
      : kt::Error(message), m_reason(reason) {}
  Reason reason() const { return m_reason; }

 private:
  Reason m_reason;
};

// Checks a picture's declared size before its pixels are allocated: beyond
// the program's hard limits it throws kt::Error ("A picture of W x H pixels
// is too large"); beyond what `fileBytes` of data can describe (mostPixels,
// from the format's best compression) or beyond the budget it throws
// PictureTooLarge naming the file, the size in pixels and in memory.
void checkDeclaredSize(const QString& file, int64_t width, int64_t height, int64_t fileBytes,
                       int64_t mostPixels, const PictureBudget& budget);

// The warning for a picture that was loaded with damaged data, naming the
// file and the fault; empty when the data were whole.
QString damageWarning(const QString& file, const PictureChecks& checks);

}  // namespace kt::picture
