#pragma once

#include <cstdint>

namespace kt::pieces {

// How the image data of truecolour PNG pieces are compressed. Zlib (the
// default): zlib at level 4, a row at a time, the bytes of earlier
// versions. Fast: libdeflate at level 4, a whole piece at a time: the
// pieces of a photo in less than half the time and some 4% fewer bytes,
// the same pixels; a piece whose filtered rows would take more than
// kFastPngLimit bytes (png_writer.h) is compressed by zlib instead.
enum class PngDeflate : uint8_t { Zlib, Fast };

}  // namespace kt::pieces
