#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/error.h"

namespace kt::workspace {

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

// The most pixels a file's data can describe, for a coding that allows any
// number (arithmetic-coded JPEG).
constexpr int64_t kAnyNumberOfPixels = std::numeric_limits<int64_t>::max();

// How large a picture may be loaded.
struct PictureBudget {
  int64_t maxPixels = 0;  // 0: defaultMaxPixels()
  // The user chose to load it anyway: only the program's hard limits stay.
  bool anyway = false;
};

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

// What a reader checks and reports while it reads a picture file.
struct PictureChecks {
  // Called once the header is read, before pixel memory is allocated, with
  // the declared size and the most pixels the file's data can describe;
  // throws to refuse the picture. May be empty.
  std::function<void(int64_t width, int64_t height, int64_t mostPixels)> declared;
  // Whether damaged pixel data are read as far as they go (else they fail).
  bool tolerateDamage = false;

  // Filled by the reader: what was wrong with the data (empty when
  // nothing), whether part of the picture could not be read at all, and
  // what that part shows instead ("grey").
  std::string damage;
  bool partial = false;
  std::string filler;

  void noteDamage(std::string what, bool unread, std::string shownAs) {
    if (!damage.empty()) return;  // the first fault is the one to name
    damage = std::move(what);
    partial = unread;
    filler = std::move(shownAs);
  }
};

// A damaged picture refused by a strict reading; the message is the
// warning that a tolerant reading gives.
class PictureDamaged : public kt::Error {
 public:
  using kt::Error::Error;
};

// The warning for a picture that was loaded with damaged data, naming the
// file and the fault; empty when the data were whole.
QString damageWarning(const QString& file, const PictureChecks& checks);

}  // namespace kt::workspace
