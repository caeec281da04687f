#pragma once

#include <QByteArrayView>

namespace kt::jpeg {

// The most scans a JPEG picture is read in. Each scan of a progressive
// picture passes over all of its blocks (some 6 ms for 4000 x 3000), and
// coders write a few dozen at most (libjpeg's own scripts about ten), so
// data of more are refused before the time is spent, as decoders' scan
// limits do.
constexpr int kMostScans = 1000;

// The scans of JPEG data, counted from their markers up to the end of the
// picture (EOI) as libjpeg reads them; as far as the markers can be walked
// when they are damaged (the reading then names the fault).
int scanCount(QByteArrayView data);

}  // namespace kt::jpeg
