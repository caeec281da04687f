#include "picture/picture_adjust.h"

#include <lcms2.h>
#include <libexif/exif-data.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "raster/picture_memory.h"

namespace kt::picture {

using kt::raster::newPicture;

// ---------------------------------------------------------------------------
// Orientation

namespace {

constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

struct ExifFree {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

int exifOrientation(const QByteArray& exif) {
  // libexif reads a block that starts with "Exif\0\0" (JPEG's APP1); PNG
  // and WebP store the TIFF structure alone.
  QByteArray block = exif;
  if (!block.startsWith(QByteArray::fromRawData(kExifHeader, sizeof kExifHeader))) {
    block.prepend(kExifHeader, sizeof kExifHeader);
  }
  if (block.size() <= static_cast<qsizetype>(sizeof kExifHeader) + 8 ||
      block.size() > std::numeric_limits<int>::max()) {
    return 1;
  }
  const std::unique_ptr<ExifData, ExifFree> data(exif_data_new());
  if (!data) return 1;
  // Read as stored: no entries added or mended.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(block.constData()),
                      static_cast<unsigned int>(block.size()));
  // The orientation of the picture itself is in the first directory (the
  // thumbnail's directory may hold one of its own).
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->size < 2 || entry->data == nullptr) {
    return 1;
  }
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

namespace {

void mirrorRows(Picture& picture, int top, int bottom) {
  const int width = picture.width();
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
    std::reverse(row, row + width);
  }
}

void flipTopToBottom(Picture& picture) {
  const int height = picture.height();
  const auto bytes = static_cast<std::size_t>(picture.width()) * 4;
  for (int y = 0; y < height / 2; ++y) {
    std::swap_ranges(picture.scanLine(y), picture.scanLine(y) + bytes,
                     picture.scanLine(height - 1 - y));
  }
}

// Square blocks of this many pixels a side are turned at a time, so that
// the source rows a block reads stay in the first-level cache: 32 rows of
// 32 pixels, 4 KiB, read and written once each.
constexpr int kBlock = 32;

// Orientations 5 to 8: the new picture's pixel (x, y) is the old one's
// (column(y), row(x)), with each taken forwards or backwards.
Picture turnQuarter(const Picture& picture, bool columnsBackwards, bool rowsBackwards) {
  const int width = picture.width();    // becomes the height
  const int height = picture.height();  // becomes the width
  Picture turned = newPicture(height, width, picture.hasAlpha());
  // Source rows in the order the new columns take them.
  std::vector<const uint32_t*> sourceRows(static_cast<std::size_t>(height));
  for (int x = 0; x < height; ++x) {
    const int row = rowsBackwards ? height - 1 - x : x;
    sourceRows[static_cast<std::size_t>(x)] =
        reinterpret_cast<const uint32_t*>(picture.constScanLine(row));
  }
  // Bands of new rows on the machine's cores, each band in blocks. The
  // rows are reached from the start of the pixels, not by scanLine(),
  // which is not for several threads at once.
  uchar* const base = turned.bits();
  const qsizetype stride = turned.bytesPerLine();
  const auto turnRows = [&](int top, int bottom) {
    for (int y0 = top; y0 < bottom; y0 += kBlock) {
      const int y1 = std::min(y0 + kBlock, bottom);
      for (int x0 = 0; x0 < height; x0 += kBlock) {
        const int x1 = std::min(x0 + kBlock, height);
        for (int y = y0; y < y1; ++y) {
          const int column = columnsBackwards ? width - 1 - y : y;
          auto* out = reinterpret_cast<uint32_t*>(base + y * stride);
          const uint32_t* const* rows = sourceRows.data();
          for (int x = x0; x < x1; ++x) out[x] = rows[x][column];
        }
      }
    }
  };
  // Small pictures, and the threads' start, are not worth a band each.
  const int64_t pixels = static_cast<int64_t>(width) * height;
  const int bands = pixels < (int64_t{1} << 20)
                        ? 1
                        : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  const int bandRows = (width / kBlock + bands) / bands * kBlock;
  std::vector<std::thread> helpers;
  for (int band = 1; band < bands && band * bandRows < width; ++band) {
    const int top = band * bandRows, bottom = std::min(width, (band + 1) * bandRows);
    try {
      helpers.emplace_back(turnRows, top, bottom);
    } catch (const std::system_error&) {
      turnRows(top, bottom);  // no thread to be had: this one does it
    }
  }
  turnRows(0, std::min(width, bandRows));
  for (std::thread& helper : helpers) helper.join();
  return turned;
}

}  // namespace

Picture orientPicture(Picture picture, int orientation) {
  switch (orientation) {
    case 2:
      mirrorRows(picture, 0, picture.height());
      return picture;
    case 3:
      flipTopToBottom(picture);
      mirrorRows(picture, 0, picture.height());
      return picture;
    case 4:
      flipTopToBottom(picture);
      return picture;
    case 5:
      return turnQuarter(picture, false, false);
    case 6:
      return turnQuarter(picture, false, true);
    case 7:
      return turnQuarter(picture, true, true);
    case 8:
      return turnQuarter(picture, true, false);
    default:
      return picture;
  }
}

// ---------------------------------------------------------------------------
// Colour

namespace {

// A picture's 32-bit pixels as bytes in memory: blue, green, red, alpha on
// a little-endian machine, alpha, red, green, blue on a big-endian one.
constexpr cmsUInt32Number kPixelType = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;

// Relative colorimetric, without black point compensation: what browsers
// do (Chromium's and Firefox's colour management map embedded profiles to
// the display so), which keeps the pieces and pages the colours a browser
// shows for the original picture. For the matrix-and-curves profiles of
// cameras and phones (Adobe RGB, Display P3) every intent gives the same.
constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;

// The first error lcms reports for a profile, kept for the warning.
void keepError(cmsContext context, cmsUInt32Number, const char* text) {
  auto* message = static_cast<std::string*>(cmsGetContextUserData(context));
  if (message != nullptr && message->empty() && text != nullptr) *message = text;
}

struct Conversion {
  std::string error;
  cmsContext context = nullptr;
  cmsHTRANSFORM transform = nullptr;
  ~Conversion() {
    if (transform != nullptr) cmsDeleteTransform(transform);
    if (context != nullptr) cmsDeleteContext(context);
  }
};

// Colours the sRGB test converts: every level of each primary and of grey,
// and a coarse cube of mixtures.
std::vector<uint32_t> testColours() {
  std::vector<uint32_t> colours;
  for (uint32_t v = 0; v < 256; ++v) {
    colours.push_back(0xFF000000u | v << 16);
    colours.push_back(0xFF000000u | v << 8);
    colours.push_back(0xFF000000u | v);
    colours.push_back(0xFF000000u | v << 16 | v << 8 | v);
  }
  constexpr std::array<uint32_t, 9> kLevels = {0, 32, 64, 96, 128, 160, 192, 224, 255};
  for (uint32_t r : kLevels) {
    for (uint32_t g : kLevels) {
      for (uint32_t b : kLevels) colours.push_back(0xFF000000u | r << 16 | g << 8 | b);
    }
  }
  return colours;
}

// A profile counts as sRGB when converting with it changes no colour by
// more than one level in any channel: then converting would only add
// rounding to the picture, and the picture is left byte for byte. This
// judges what the profile does, not what it is called or how it is built,
// so the many sRGB profiles in circulation (ICC v2 and v4, tables or
// curves, slightly different colorants) all pass, and a profile that
// merely resembles sRGB (a pure 2.2 gamma, another white point) does not.
bool actsAsSrgb(cmsHTRANSFORM transform) {
  const std::vector<uint32_t> colours = testColours();
  std::vector<uint32_t> converted(colours.size());
  cmsDoTransform(transform, colours.data(), converted.data(),
                 static_cast<cmsUInt32Number>(colours.size()));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>(colours[i] >> shift & 0xFF);
      const int b = static_cast<int>(converted[i] >> shift & 0xFF);
      if (std::abs(a - b) > 1) return false;
    }
  }
  return true;
}

}  // namespace

QString unusableProfileWarning(const QString& file, const QString& cause) {
  return QStringLiteral(
             "The colour profile of \"%1\" cannot be used (%2); the picture keeps its colours as "
             "stored.")
      .arg(file, cause);
}

ColourConversion::ColourConversion(const QByteArray& icc, const QString& file) {
  if (icc.isEmpty()) return;
  auto conversion = std::make_unique<Conversion>();
  conversion->context = cmsCreateContext(nullptr, &conversion->error);
  if (conversion->context == nullptr) return;
  cmsSetLogErrorHandlerTHR(conversion->context, keepError);
  auto fail = [&](const char* what) {
    const std::string cause = conversion->error.empty() ? what : conversion->error;
    m_warning = unusableProfileWarning(file, QString::fromStdString(cause));
  };
  const cmsHPROFILE source = cmsOpenProfileFromMemTHR(conversion->context, icc.constData(),
                                                      static_cast<cmsUInt32Number>(icc.size()));
  if (source == nullptr) {
    fail("the profile is damaged");
    return;
  }
  // Grey and CMYK pictures are decoded without their profile, as before.
  if (cmsGetColorSpace(source) != cmsSigRgbData) {
    cmsCloseProfile(source);
    return;
  }
  const cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(conversion->context);
  if (srgb != nullptr) {
    // No cache: the transform is then safe to use from several threads.
    conversion->transform =
        cmsCreateTransformTHR(conversion->context, source, kPixelType, srgb, kPixelType, kIntent,
                              cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA);
    cmsCloseProfile(srgb);
  }
  cmsCloseProfile(source);
  if (conversion->transform == nullptr) {
    fail("the profile cannot be converted to sRGB");
    return;
  }
  if (actsAsSrgb(conversion->transform)) return;
  m_transform = conversion.release();
}

ColourConversion::~ColourConversion() { delete static_cast<Conversion*>(m_transform); }

void ColourConversion::convertRows(uchar* first, qsizetype stride, int width, int rows) const {
  if (m_transform == nullptr || rows <= 0 || width <= 0) return;
  const auto* conversion = static_cast<const Conversion*>(m_transform);
  const auto bytes = static_cast<cmsUInt32Number>(stride);
  cmsDoTransformLineStride(conversion->transform, first, first, static_cast<cmsUInt32Number>(width),
                           static_cast<cmsUInt32Number>(rows), bytes, bytes, 0, 0);
}

// ---------------------------------------------------------------------------

AdjustedPicture adjustPicture(Picture picture, const PictureMetadata& metadata,
                              const AdjustOptions& options, const QString& file) {
  AdjustedPicture adjusted;
  if (options.convertColors && !metadata.iccProblem.isEmpty()) {
    adjusted.warning = unusableProfileWarning(file, metadata.iccProblem);
  }
  if (options.convertColors && !metadata.icc.isEmpty()) {
    const ColourConversion colours(metadata.icc, file);
    adjusted.warning = colours.warning();
    if (colours.active()) {
      colours.convertRows(picture.bits(), picture.bytesPerLine(), picture.width(),
                          picture.height());
    }
  }
  const int orientation = options.orient ? exifOrientation(metadata.exif) : 1;
  adjusted.image = orientPicture(std::move(picture), orientation);
  return adjusted;
}

}  // namespace kt::picture
