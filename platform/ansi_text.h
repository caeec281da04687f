#pragma once

#include <QByteArray>
#include <QString>

namespace kt::platform {

// Single-byte text as the page and the cutting files hold it: Windows-1252.
// A character that Windows-1252 cannot hold becomes an HTML numeric
// character reference (&#NNNN;), so that it survives the file and shows
// right in a page.
QByteArray toAnsi(const QString& text);
// Windows-1252 bytes back to text (references are kept as they are).
QString fromAnsi(const QByteArray& bytes);

}  // namespace kt::platform
