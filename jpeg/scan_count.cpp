/*
 * Tallies the SOS markers met in a single marker walk.
 */
#include "jpeg/scan_count.h"

#include <cstdint>

#include "jpeg/jpeg_markers.h"

namespace kt::jpeg {

int scanCount(QByteArrayView data) {
  int scans = 0;
  walkMarkers(data, [&scans](uint8_t code, QByteArrayView) {
    if (code == kSos) ++scans;
    // Never stops the walk early, so later scans count too.
    return true;
  });
  return scans;
}

}  // namespace kt::jpeg
