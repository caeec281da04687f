#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "platform/error.h"

namespace kt::raster {

// The most pixels a file's data can describe, for a coding that allows any
// number (arithmetic-coded JPEG).
constexpr int64_t kAnyNumberOfPixels = std::numeric_limits<int64_t>::max();

// What a reader checks and reports while it reads a picture file.
struct PictureChecks {
  // Called once the header is read, before pixel memory is allocated, with
  // the declared size and the most pixels the file's data can describe;
  // throws to refuse the picture. May be empty.
  std::function<void(int64_t width, int64_t height, int64_t mostPixels)> declared;
  // Called before the reader allocates memory that it holds beyond the
  // picture's rows (a JPEG of several scans: its coefficients; a lossless
  // WebP: libwebp's picture), with its bytes and what it is; throws to
  // refuse the picture. May be empty.
  std::function<void(int64_t bytes, const char* what)> holds;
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

}  // namespace kt::raster
