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

// The limits a reading and a split are held to, in one place (each with
// its default and what raises it):
// - the pixels of a picture held whole: defaultMaxPixels(), half the
//   machine's memory; --max-pixels N, the window's "MaxPixels" or its
//   question (`anyway`);
// - the pixels of a streamed picture: kMaxPicturePixels (2^30); --max-pixels;
// - the memory a streamed reading holds beyond the rows its pieces need
//   (kDefaultHeldBytes, 1 GiB): --max-memory N; a reading held whole counts
//   it against its pixel budget's memory;
// - the pixels a file's bytes can describe: the coding's own bound where it
//   has one (JPEG's Huffman coding, PNG's deflate, lossy WebP, bitmaps);
//   for a coding that describes any size in a few bytes (arithmetic-coded
//   JPEG, lossless WebP) kMostPixelsPerByte a byte, as no real picture is
//   coded so tightly; a --max-pixels given or the window's question lift it;
// - a JPEG's scans (kt::jpeg::kMostScans, 1000), each a pass over the
//   whole picture;
// - the pieces a split writes (kt::split::kDefaultMaxPieces, 100,000):
//   --max-pieces N or the window's question; and the bytes it writes where
//   they are known before (lossless JPEG and BMP pieces, a turned picture's
//   spill) against the free space of their folder (kt::raster::checkFreeSpace);
// - the free space a split keeps on its output's file system while it
//   writes (kt::raster::keptFreeBytes: kKeptFree, 64 MiB, or an eighth of a
//   file system smaller than 512 MiB):
//   every file is claimed before it is written, and a split that would go
//   below it stops and takes back its files (kt::raster::FreeSpaceGuard);
//   nothing raises it but more room (the tests set it, setKeptFree);
// - a cutting file's bytes (kt::cutfiles::kMaxCuttingFileSize, 16 MiB).
// The time a reading takes follows its pixels and scans, so these bound it
// too.

// What a streamed reading may hold beyond its rows by default.
constexpr int64_t kDefaultHeldBytes = int64_t{1} << 30;

// The most pixels a byte of a file describes, for a coding that can
// describe any size in a few bytes: a flat picture takes about the same
// bytes at any size, so the best ratio grows with the size, and this bounds
// it. cjpeg -arithmetic codes a flat 8000 x 8000 in 212 bytes (0.3 million
// pixels a byte) and cwebp -lossless a flat 6000 x 6000 in 44 (0.8
// million), both within; a flat 32767 x 32767 in 206 (5.2 million) and a
// lossless WebP header of 16383 x 16383 in 34 (7.9 million) are beyond.
constexpr int64_t kMostPixelsPerByte = int64_t{1} << 20;

// How large a picture may be loaded.
struct PictureBudget {
  int64_t maxPixels = 0;  // 0: defaultMaxPixels()
  // The user chose to load it anyway: only the program's hard limits stay.
  bool anyway = false;
  // The picture is read while it is cut and never held whole: the memory
  // does not limit it, only maxPixels when set (and the hard limits, and
  // what its file can hold).
  bool streamed = false;
  // A picture beyond the budget is read as a reduced preview instead
  // (picture_preview.h), when a reduction brings it within and its reader
  // hands its rows on from the top.
  bool preview = false;
  // The memory a streamed reading may hold beyond its rows; 0:
  // kDefaultHeldBytes.
  int64_t maxHeldBytes = 0;
  // The user gave maxPixels: a file of a coding without a bound of its own
  // may describe that many pixels in however few bytes.
  bool sizeVouched = false;
  // The picture is held whole where it would be streamed (a streamed split
  // of a file that is read whole): its pixels count against the memory the
  // reading may hold, with what the reader holds besides.
  bool wholeCountsAsHeld = false;
};

// The memory a reading may hold beyond its rows: maxHeldBytes when set,
// else kDefaultHeldBytes streamed and the pixel budget's memory when whole.
int64_t allowedHeldBytes(const PictureBudget& budget);

// Checks the memory a reading will hold beyond its rows (`what` says what
// it is) before it is allocated: beyond allowedHeldBytes it throws
// PictureTooLarge (Reason::Memory) naming the file, the memory and the limit.
void checkHeldMemory(const QString& file, int64_t bytes, const char* what,
                     const PictureBudget& budget);

// The most pixels the budget lets a picture have (before `anyway`).
int64_t allowedPixels(const PictureBudget& budget);

// A picture whose declared size is beyond the budget, or beyond what its
// file's data can describe (a file of a few hundred bytes claiming a
// gigapixel). Thrown before any pixel memory is allocated; the window asks
// whether to load it anyway, tilvara-split refuses it.
class PictureTooLarge : public kt::Error {
 public:
  enum class Reason { Budget, FileSize, Proportion, Memory };
  PictureTooLarge(const std::string& message, Reason reason)
      : kt::Error(message), m_reason(reason) {}
  Reason reason() const { return m_reason; }

 private:
  Reason m_reason;
};

// Checks a picture's declared size before its pixels are allocated: beyond
// the program's hard limits it throws kt::Error ("A picture of W x H pixels
// is too large", the file named in its hint); beyond what `fileBytes` of data can describe
// (mostPixels, from the format's best compression; kAnyNumberOfPixels for a coding without a bound,
// held to kMostPixelsPerByte unless sizeVouched) or beyond the budget it throws PictureTooLarge
// naming the file, the size in pixels and in memory.
void checkDeclaredSize(const QString& file, int64_t width, int64_t height, int64_t fileBytes,
                       int64_t mostPixels, const PictureBudget& budget);

// The warning for a picture that was loaded with damaged data, naming the
// file and the fault; empty when the data were whole.
QString damageWarning(const QString& file, const PictureChecks& checks);

}  // namespace kt::picture
