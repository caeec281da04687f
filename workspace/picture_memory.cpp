/*
 * Allocates a 32-bit RGB picture, or throws an Error for a size outside the limits or for lack of
 * memory.
 */
#include "workspace/picture_memory.h"

#include <string>

#include "platform/error.h"

namespace kt::workspace {

QImage newPicture(int64_t width, int64_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  // The sides are tested first, so the product is only taken of sides within kMaxPictureSide.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height > kMaxPicturePixels) {
    throw Error("A picture of " + size + " pixels is too large");
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) throw Error("Not enough memory for a picture of " + size + " pixels");
  return image;
}

}  // namespace kt::workspace
