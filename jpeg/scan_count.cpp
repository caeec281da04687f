#include "jpeg/scan_count.h"

#include <cstdint>

namespace kt::jpeg {

namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSos = 0xDA;

// Markers without a length: TEM and the restart markers.
bool standsAlone(uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

uint8_t byteAt(QByteArrayView data, qsizetype at) { return static_cast<uint8_t>(data[at]); }

// The next marker after a scan's coded data (stuffed zeros and restart
// markers are part of the data).
qsizetype afterScanData(QByteArrayView data, qsizetype at) {
  for (; at + 1 < data.size(); ++at) {
    if (byteAt(data, at) != kMarker) continue;
    const uint8_t next = byteAt(data, at + 1);
    if (next != 0 && next != kMarker && !standsAlone(next)) return at;
  }
  return data.size();
}

}  // namespace

int scanCount(QByteArrayView data) {
  if (data.size() < 2 || byteAt(data, 0) != kMarker || byteAt(data, 1) != kSoi) return 0;
  int scans = 0;
  qsizetype at = 2;
  while (at + 1 < data.size() && byteAt(data, at) == kMarker) {
    const uint8_t code = byteAt(data, at + 1);
    if (code == kMarker) {  // a fill byte
      ++at;
      continue;
    }
    at += 2;
    if (code == kEoi) break;
    if (standsAlone(code)) continue;
    if (at + 2 > data.size()) break;
    const qsizetype length = qsizetype{byteAt(data, at)} << 8 | byteAt(data, at + 1);
    if (length < 2 || at + length > data.size()) break;
    at += length;
    if (code == kSos) {
      ++scans;
      at = afterScanData(data, at);
    }
  }
  return scans;
}

}  // namespace kt::jpeg
