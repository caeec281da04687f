#include "jpeg/jpeg_markers.h"

namespace kt::jpeg {

namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;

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

bool walkMarkers(QByteArrayView data,
                 const std::function<bool(uint8_t code, QByteArrayView segment)>& visit) {
  if (data.size() < 2 || byteAt(data, 0) != kMarker || byteAt(data, 1) != kSoi) return false;
  qsizetype at = 2;
  while (at + 1 < data.size()) {
    if (byteAt(data, at) != kMarker) return false;
    const uint8_t code = byteAt(data, at + 1);
    if (code == kMarker) {  // a fill byte
      ++at;
      continue;
    }
    at += 2;
    if (code == kEoi) break;
    if (standsAlone(code)) continue;
    if (at + 2 > data.size()) return false;
    const qsizetype length = qsizetype{byteAt(data, at)} << 8 | byteAt(data, at + 1);
    if (length < 2 || at + length > data.size()) return false;
    if (!visit(code, data.sliced(at + 2, length - 2))) return false;
    at += length;
    if (code == kSos) at = afterScanData(data, at);
  }
  return true;
}

}  // namespace kt::jpeg
