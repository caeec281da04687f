#pragma once

#include <QByteArray>
#include <QString>

namespace kt::platform {

// Single-byte text as the page and the cutting files hold it: Windows-1252.
// A character that Windows-1252 cannot hold becomes an HTML numeric
// character reference (&#NNNN;), so that it survives the file and shows
// right in a page. The five bytes that Windows-1252 leaves undefined map to
// U+0081, U+008D, U+008F, U+0090 and U+009D and back, as on Windows, so
// every byte survives fromAnsi and toAnsi.
QByteArray toAnsi(const QString& text);
// Windows-1252 bytes back to text (references are kept as they are).
QString fromAnsi(const QByteArray& bytes);

}  // namespace kt::platform
