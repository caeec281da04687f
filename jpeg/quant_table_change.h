#pragma once

#include <QByteArrayView>

namespace kt::jpeg {

// The quantisation table that JPEG data define anew, with other values,
// after a component coded with it has had its first scan: that component's
// blocks keep the table it was coded with, which the data no longer hold
// at their end, so its pieces cannot be written with one table a
// component (libjpeg refuses to transcode it). -1 when there is none, and
// for data whose markers cannot be walked (the reading names their fault).
// Only a picture of several scans can change a table in use.
int changedQuantTable(QByteArrayView data);

}  // namespace kt::jpeg
