#pragma once

#include <QString>

namespace kt::cli {

// What tilvara-split prints, one line for each path and each message, also
// for a file name that holds a line feed, a tab or another control
// character (U+0000 to U+001F, U+007F to U+009F).

// A path as it is printed on a line of its own: as it stands when it holds
// no control character; otherwise quoted as bash's $'...' quotes it, with
// \n, \t and the other C escapes, \xHH and \u00HH for the other control
// characters, and \\ and \' for a backslash and a single quote. A script
// reads it back with bash's `eval "path=$line"` or by undoing the escapes;
// a printed path is absolute, so only a quoted one starts with $'.
QString printedPath(const QString& path);

// A message as it is printed on a line of its own: its control characters
// as the same escapes, the rest as it stands.
QString printedMessage(const QString& message);

}  // namespace kt::cli
