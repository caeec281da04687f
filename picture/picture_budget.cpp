/*
 * Decides whether a picture may be decoded, given its declared size, its file's length and the
 * caller's budget, and words the errors and warnings that result. Absolute limits on the size come
 * first, then whether the file could hold that many pixels, then the pixel allowance. Memory held
 * during reading has an allowance of its own, which falls back on the pixel allowance for pictures
 * that are not streamed. Nothing is stored between calls: a refusal is an exception, while damage
 * already recorded in the checks becomes warning text.
 */
#include "picture/picture_budget.h"

#include <QDir>
#include <algorithm>
#include <cstdio>

#include "platform/machine.h"
#include "raster/free_space.h"
#include "raster/picture_memory.h"

namespace kt::picture {

using kt::raster::kMaxPicturePixels;
using kt::raster::kMaxPictureSide;

namespace {

// Stands in when the machine's memory is unknown: 268435456 pixels, 1 GiB at 4 bytes each.
constexpr int64_t kUnknownMemoryPixels = int64_t{1} << 28;

std::string shown(const QString& file) { return QDir::toNativeSeparators(file).toStdString(); }

std::string megapixels(int64_t pixels) {
  char text[40];
  const double mega = static_cast<double>(pixels) / 1e6;
  // Below 0.1 one decimal could round to zero, so two significant digits are used: 12000 pixels
  // give "0.012 megapixels", not "0.0".
  std::snprintf(text, sizeof text, mega >= 0.1 ? "%.1f megapixels" : "%.2g megapixels", mega);
  return text;
}

std::string memory(int64_t pixels) { return kt::raster::bytesText(pixels * kBytesPerPixel); }

// "32768 x 32768 pixels (1073.7 megapixels, 4.0 GiB in memory)"
std::string sizeText(int64_t width, int64_t height) {
  // Callers get here only after the absolute limits have passed, so the product is in range.
  const int64_t pixels = width * height;
  return std::to_string(width) + " x " + std::to_string(height) + " pixels (" + megapixels(pixels) +
         ", " + memory(pixels) + " in memory)";
}

}  // namespace

int64_t defaultMaxPixels(uint64_t physicalMemory) {
  if (physicalMemory == 0) return kUnknownMemoryPixels;
  // Half the memory is granted to pixels: 2 GiB gives 1 GiB, or 268435456 pixels, before the
  // clamp.
  const auto half = static_cast<int64_t>(std::min<uint64_t>(physicalMemory / 2, INT64_MAX));
  return std::clamp<int64_t>(half / kBytesPerPixel, 1, kMaxPicturePixels);
}

int64_t defaultMaxPixels() { return defaultMaxPixels(platform::physicalMemory()); }

int64_t allowedPixels(const PictureBudget& budget) {
  // An explicit limit wins even for a streamed picture; the machine's memory counts only when the
  // picture is held whole.
  return budget.maxPixels > 0 ? budget.maxPixels
         : budget.streamed    ? kMaxPicturePixels
                              : defaultMaxPixels();
}

void checkDeclaredSize(const QString& file, int64_t width, int64_t height, int64_t fileBytes,
                       int64_t mostPixels, const PictureBudget& budget) {
  // The sides are tested before they are multiplied, so the product is formed only from bounded
  // values. This precedes the `anyway` test, so that option cannot lift these limits.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height > kMaxPicturePixels) {
    Error error("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is too large");
    error.setHint("the size \"" + shown(file) + "\" claims; at most " +
                  std::to_string(kMaxPicturePixels) + " pixels are taken");
    throw error;
  }
  if (budget.anyway) return;
  const int64_t pixels = width * height;
  // Used only when the caller has no bound on the pixels. An empty file counts as one byte, and
  // dividing the pixels avoids a product that might overflow.
  if (mostPixels == kt::raster::kAnyNumberOfPixels && !budget.sizeVouched &&
      pixels > kFileSizeCheckFrom &&
      pixels / kMostPixelsPerByte >= std::max<int64_t>(fileBytes, 1)) {
    throw PictureTooLarge("The picture \"" + shown(file) + "\" claims " + sizeText(width, height) +
                              " in a file of " + std::to_string(fileBytes) + " bytes, more than " +
                              std::to_string(kMostPixelsPerByte) +
                              " pixels a byte: no picture is coded so tightly but a flat one.",
                          PictureTooLarge::Reason::Proportion);
  }
  if (pixels > kFileSizeCheckFrom && pixels > mostPixels) {
    throw PictureTooLarge("The picture \"" + shown(file) + "\" claims " + sizeText(width, height) +
                              ", more than its file of " + std::to_string(fileBytes) +
                              " bytes can hold.",
                          PictureTooLarge::Reason::FileSize);
  }
  const int64_t allowed = allowedPixels(budget);
  // A picture exactly at the allowance passes.
  if (pixels > allowed) {
    throw PictureTooLarge("The picture \"" + shown(file) + "\" is " + sizeText(width, height) +
                              ", more than the " + megapixels(allowed) + " (" + memory(allowed) +
                              ") allowed.",
                          PictureTooLarge::Reason::Budget);
  }
}

int64_t allowedHeldBytes(const PictureBudget& budget) {
  if (budget.maxHeldBytes > 0) return budget.maxHeldBytes;
  // Raising maxPixels also raises this for an unstreamed picture: 1000000 pixels allow 4000000
  // bytes.
  return budget.streamed ? kDefaultHeldBytes : allowedPixels(budget) * kBytesPerPixel;
}

void checkHeldMemory(const QString& file, int64_t bytes, const char* what,
                     const PictureBudget& budget) {
  if (budget.anyway) return;
  const int64_t allowed = allowedHeldBytes(budget);
  if (bytes <= allowed) return;
  throw PictureTooLarge("The picture \"" + shown(file) + "\" would hold " +
                            kt::raster::bytesText(bytes) + " of memory while it is read (" + what +
                            "), more than the " + kt::raster::bytesText(allowed) + " allowed.",
                        PictureTooLarge::Reason::Memory);
}

QString damageWarning(const QString& file, const PictureChecks& checks) {
  if (checks.damage.empty()) return {};
  const QString name = QDir::toNativeSeparators(file);
  const QString what = QString::fromStdString(checks.damage);
  if (checks.partial) {
    // Both texts go into one arg() call, so a "%1" within a file name is not taken for a
    // placeholder.
    return QStringLiteral(
               "Only part of the picture \"%1\" could be read: %2. The rest of it is %3.")
        .arg(name, what, QString::fromStdString(checks.filler));
  }
  return QStringLiteral("The picture \"%1\" is damaged: %2. Parts of it may look wrong.")
      .arg(name, what);
}

}  // namespace kt::picture
