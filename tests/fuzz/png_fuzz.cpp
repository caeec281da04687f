// The PNG reader, strict and tolerant of damaged data
// (tests/fuzz/picture_reader_fuzz.h).
#include "tests/fuzz/picture_reader_fuzz.h"
#include "workspace/picture_metadata.h"
#include "workspace/png_reader.h"

// Runs decodePng through the shared strict and tolerant check, with a metadata object passed
// along.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kt::fuzz::fuzzPictureReader(data, size, "Cannot read PNG file",
                              [](const uchar* bytes, qsizetype length, auto* checks) {
                                // Made anew for each decode, so the strict pass finds nothing left
                                // by the tolerant one.
                                kt::workspace::PictureMetadata metadata;
                                return kt::workspace::decodePng(bytes, length, checks, &metadata);
                              });
  return 0;
}
