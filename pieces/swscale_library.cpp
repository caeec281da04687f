/*
 * Looks up three libswscale functions by name and gathers their pointers in a table, which
 * swscale() keeps in one static holder for its callers.
 */
#include "pieces/swscale_library.h"

#include "platform/system_library.h"

namespace kt::pieces {

SwscaleLibrary loadSwscale(const std::string& soname) {
  const kt::platform::SystemLibrary library(soname, "Pieces at several densities");
  // Filled locally, so a bind that throws hands the caller no half-filled table.
  SwscaleLibrary f;
  library.bind(f.sws_getContext, "sws_getContext");
  library.bind(f.sws_freeContext, "sws_freeContext");
  library.bind(f.sws_scale, "sws_scale");
  return f;
}

const SwscaleLibrary& swscale() {
  static kt::platform::LoadedOnce<SwscaleLibrary> library(
      [] { return loadSwscale(KT_SWSCALE_SONAME); });
  return library.get();
}

}  // namespace kt::pieces
