#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <functional>

namespace kt::jpeg {

constexpr uint8_t kSos = 0xDA;  // start of scan
constexpr uint8_t kDqt = 0xDB;  // quantisation tables

// Walks the markers of JPEG data from SOI up to EOI as libjpeg reads them:
// fill bytes and the markers without a length are passed over, and a scan's
// coded data (stuffed zeros and restart markers included) after its SOS.
// `visit` is given each marker with a length and its segment (the length
// bytes left out) and returns false to stop. False when the data do not
// start with SOI or their markers cannot be walked to EOI or their end, or
// when `visit` stopped; the markers before that were visited.
bool walkMarkers(QByteArrayView data,
                 const std::function<bool(uint8_t code, QByteArrayView segment)>& visit);

}  // namespace kt::jpeg
