/*
 * Converts between the core's Picture and QImage, with 32-bit pixels on both sides. The way out
 * has a borrowing view and a copy made from that view, so the format is chosen in one place; the
 * way in copies row by row.
 */
#include "widgets/picture_image.h"

#include <cstring>
#include <new>

namespace kt::widgets {

using kt::raster::Picture;

QImage imageView(const Picture& picture) {
  if (picture.isNull()) return {};
  return {picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(),
          picture.hasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32};
}

QImage toImage(const Picture& picture) { return imageView(picture).copy(); }

Picture toPicture(const QImage& image) {
  if (image.isNull()) return {};
  const QImage::Format format =
      image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  // Format_ARGB32_Premultiplied is not one of the two accepted formats, so such an image is
  // converted too.
  const QImage pixels =
      image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
          ? image
          : image.convertToFormat(format);
  Picture picture(
      pixels.width(), pixels.height(),
      pixels.format() == QImage::Format_ARGB32 ? Picture::Format::Argb32 : Picture::Format::Rgb32);
  // The image held pixels, so a null picture here means the memory was not obtained.
  if (picture.isNull()) throw std::bad_alloc();
  const auto bytes = static_cast<std::size_t>(pixels.width()) * 4;
  // Each side gives its own row address, so their strides may differ.
  for (int y = 0; y < pixels.height(); ++y) {
    std::memcpy(picture.scanLine(y), pixels.constScanLine(y), bytes);
  }
  return picture;
}

}  // namespace kt::widgets
