/*
 * Keeps a picture as RGB32 or ARGB32, converting any other format to RGB32, so row() yields
 * 0xAARRGGBB pixels.
 */
#include "raster/picture_rows.h"

#include <utility>

namespace kt::raster {

WholePicture::WholePicture(QImage picture) : m_picture(std::move(picture)) {
  if (m_picture.format() != QImage::Format_RGB32 && m_picture.format() != QImage::Format_ARGB32) {
    m_picture = m_picture.convertToFormat(QImage::Format_RGB32);
  }
}

}  // namespace kt::raster
