#pragma once

#include <string>

#include "platform/error.h"

namespace kt::gif {

// Failure of the GIF writer: colour reduction, stream writing and encoding.
class GIFException : public kt::Error {
 public:
  explicit GIFException(const std::string& message) : kt::Error(message) {}
};

// A device raster holds more than 256 colours.
class ColorTableOverflow : public GIFException {
 public:
  ColorTableOverflow() : GIFException("Color table overflow") {}
};

}  // namespace kt::gif
