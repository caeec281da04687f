// The GIF reader, strict and tolerant of damaged data
// (tests/fuzz/picture_reader_fuzz.h).
#include "picture/gif_reader.h"
#include "tests/fuzz/picture_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kt::fuzz::fuzzPictureReader(data, size, "Cannot read GIF file",
                              [](const uchar* bytes, qsizetype length, auto* checks) {
                                return kt::picture::decodeGif(bytes, length, checks);
                              });
  return 0;
}
