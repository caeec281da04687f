// The PNG reader, strict and tolerant of damaged data
// (tests/fuzz/picture_reader_fuzz.h).
#include "picture/png_reader.h"
#include "raster/picture_metadata.h"
#include "tests/fuzz/picture_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Unless a refusal concerns size, its message must begin with this text, so it has to follow the
  // reader's wording. The lambda runs twice per input: tolerant first, then strict.
  kt::fuzz::fuzzPictureReader(data, size, "Cannot read PNG file",
                              [](const uchar* bytes, qsizetype length, auto* checks) {
                                kt::raster::PictureMetadata metadata;
                                return kt::picture::decodePng(bytes, length, checks, &metadata);
                              });
  return 0;
}
