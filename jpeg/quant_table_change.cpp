// A walk over the markers of JPEG data that follows their quantisation
// tables as libjpeg does: each component takes its table's values at its
// first scan, and a table defined again later replaces only the values
// that later components take.
#include "jpeg/quant_table_change.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace kt::jpeg {

namespace {

constexpr int kTables = 4;
constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSos = 0xDA;
constexpr uint8_t kDqt = 0xDB;

// The start of frame markers: C0 to CF but for DHT (C4), JPG (C8) and DAC (CC).
bool isFrameStart(uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers without a length: TEM and the restart markers.
bool standsAlone(uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

class Walk {
 public:
  explicit Walk(QByteArrayView data) : m_data(data) {}

  std::optional<int> changedTable() {
    if (m_data.size() < 2 || byte(0) != kMarker || byte(1) != kSoi) return std::nullopt;
    qsizetype at = 2;
    while (at + 1 < m_data.size()) {
      if (byte(at) != kMarker) return std::nullopt;
      const uint8_t code = byte(at + 1);
      if (code == kMarker) {  // a fill byte
        ++at;
        continue;
      }
      at += 2;
      if (code == kEoi) break;
      if (standsAlone(code)) continue;
      if (at + 2 > m_data.size()) return std::nullopt;
      const qsizetype length = qsizetype{byte(at)} << 8 | byte(at + 1);
      if (length < 2 || at + length > m_data.size()) return std::nullopt;
      const QByteArrayView segment = m_data.sliced(at + 2, length - 2);
      at += length;
      if (code == kDqt && !defineTables(segment)) return std::nullopt;
      if (isFrameStart(code) && !takeFrame(segment)) return std::nullopt;
      if (code == kSos) {
        if (!startScan(segment)) return std::nullopt;
        at = afterScanData(at);
      }
    }
    for (const auto& [component, values] : m_taken) {
      const int table = m_tableOf[component];
      if (values != m_tables[static_cast<std::size_t>(table)]) return table;
    }
    return -1;
  }

 private:
  using Values = std::array<uint16_t, 64>;

  uint8_t byte(qsizetype at) const { return static_cast<uint8_t>(m_data[at]); }

  bool defineTables(QByteArrayView segment) {
    qsizetype at = 0;
    while (at < segment.size()) {
      const auto head = static_cast<uint8_t>(segment[at++]);
      const int table = head & 0x0F;
      const bool wide = (head >> 4) != 0;
      if (table >= kTables || at + (wide ? 128 : 64) > segment.size()) return false;
      Values& values = m_tables[static_cast<std::size_t>(table)];
      for (std::size_t i = 0; i < values.size(); ++i) {
        const auto high = static_cast<uint8_t>(segment[at]);
        values[i] =
            wide ? static_cast<uint16_t>(high << 8 | static_cast<uint8_t>(segment[at + 1])) : high;
        at += wide ? 2 : 1;
      }
    }
    return true;
  }

  bool takeFrame(QByteArrayView segment) {
    if (segment.size() < 6) return false;
    const int count = static_cast<uint8_t>(segment[5]);
    if (segment.size() < 6 + 3 * count) return false;
    for (int i = 0; i < count; ++i) {
      const int table = static_cast<uint8_t>(segment[6 + 3 * i + 2]);
      if (table >= kTables) return false;
      m_tableOf[static_cast<uint8_t>(segment[6 + 3 * i])] = table;
    }
    return true;
  }

  bool startScan(QByteArrayView segment) {
    if (segment.isEmpty()) return false;
    const int count = static_cast<uint8_t>(segment[0]);
    if (segment.size() < 1 + 2 * count) return false;
    for (int i = 0; i < count; ++i) {
      const int component = static_cast<uint8_t>(segment[1 + 2 * i]);
      const auto table = m_tableOf.find(component);
      if (table == m_tableOf.end()) return false;
      m_taken.try_emplace(component, m_tables[static_cast<std::size_t>(table->second)]);
    }
    return true;
  }

  // The next marker after a scan's coded data (stuffed zeros and restart
  // markers are part of the data).
  qsizetype afterScanData(qsizetype at) const {
    for (; at + 1 < m_data.size(); ++at) {
      if (byte(at) != kMarker) continue;
      const uint8_t next = byte(at + 1);
      if (next != 0 && next != kMarker && !(next >= 0xD0 && next <= 0xD7)) return at;
    }
    return m_data.size();
  }

  QByteArrayView m_data;
  std::array<Values, kTables> m_tables{};
  std::map<int, int> m_tableOf;   // a component's table, by its id
  std::map<int, Values> m_taken;  // the values a component took at its first scan
};

}  // namespace

int changedQuantTable(QByteArrayView data) { return Walk(data).changedTable().value_or(-1); }

}  // namespace kt::jpeg
