/*
 * Fills a table of function pointers from libavif at run time: loadAvif() builds a new one for any
 * soname, avif() shares the one for the build's soname.
 */
#include "pieces/avif_library.h"

#include "platform/system_library.h"

namespace kt::pieces {

AvifLibrary loadAvif(const std::string& soname) {
  // The returned pointers outlive this local object, so they need the library to stay loaded after
  // it.
  const kt::platform::SystemLibrary library(soname, "AVIF pieces");
  AvifLibrary f;
  // A member added to AvifLibrary stays null until it is bound here.
  library.bind(f.avifResultToString, "avifResultToString");
  library.bind(f.avifImageCreate, "avifImageCreate");
  library.bind(f.avifImageDestroy, "avifImageDestroy");
  library.bind(f.avifImageAllocatePlanes, "avifImageAllocatePlanes");
  library.bind(f.avifRGBImageSetDefaults, "avifRGBImageSetDefaults");
  library.bind(f.avifImageRGBToYUV, "avifImageRGBToYUV");
  library.bind(f.avifEncoderCreate, "avifEncoderCreate");
  library.bind(f.avifEncoderDestroy, "avifEncoderDestroy");
  library.bind(f.avifEncoderWrite, "avifEncoderWrite");
  library.bind(f.avifRWDataFree, "avifRWDataFree");
  return f;
}

const AvifLibrary& avif() {
  static kt::platform::LoadedOnce<AvifLibrary> library([] { return loadAvif(KT_AVIF_SONAME); });
  return library.get();
}

}  // namespace kt::pieces
