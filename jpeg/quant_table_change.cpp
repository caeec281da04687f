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

#include "jpeg/jpeg_markers.h"

namespace kt::jpeg {

namespace {

constexpr int kTables = 4;

// The start of frame markers: C0 to CF but for DHT (C4), JPG (C8) and DAC (CC).
bool isFrameStart(uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

class Walk {
 public:
  explicit Walk(QByteArrayView data) : m_data(data) {}

  std::optional<int> changedTable() {
    // Markers that cannot be walked to the end are compared as far as they
    // go: libjpeg reads past such data, and the tables it met count.
    walkMarkers(m_data, [this](uint8_t code, QByteArrayView segment) {
      if (code == kDqt) return defineTables(segment);
      if (isFrameStart(code)) return takeFrame(segment);
      if (code == kSos) return startScan(segment);
      return true;
    });
    for (const auto& [component, values] : m_taken) {
      const int table = m_tableOf[component];
      if (values != m_tables[static_cast<std::size_t>(table)]) return table;
    }
    return -1;
  }

 private:
  using Values = std::array<uint16_t, 64>;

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

  QByteArrayView m_data;
  std::array<Values, kTables> m_tables{};
  std::map<int, int> m_tableOf;   // a component's table, by its id
  std::map<int, Values> m_taken;  // the values a component took at its first scan
};

}  // namespace

int changedQuantTable(QByteArrayView data) { return Walk(data).changedTable().value_or(-1); }

}  // namespace kt::jpeg
