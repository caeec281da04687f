#include "cli/printed_text.h"

#include <algorithm>

namespace kt::cli {

namespace {

bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

// The escape of a control character as bash's $'...' reads it.
QString escaped(QChar c) {
  switch (c.unicode()) {
    case '\a':
      return QStringLiteral("\\a");
    case '\b':
      return QStringLiteral("\\b");
    case '\t':
      return QStringLiteral("\\t");
    case '\n':
      return QStringLiteral("\\n");
    case '\v':
      return QStringLiteral("\\v");
    case '\f':
      return QStringLiteral("\\f");
    case '\r':
      return QStringLiteral("\\r");
    case 0x1B:
      return QStringLiteral("\\E");
    default:
      break;
  }
  // Two hexadecimal digits at most belong to \x; the C1 controls are
  // characters of their own, not bytes.
  return c.unicode() < 0x80 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                            : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

}  // namespace

QString printedPath(const QString& path) {
  if (std::none_of(path.begin(), path.end(), isControl)) return path;
  QString quoted = QStringLiteral("$'");
  for (const QChar c : path) {
    if (isControl(c)) {
      quoted += escaped(c);
    } else if (c == QLatin1Char('\\') || c == QLatin1Char('\'')) {
      quoted += QLatin1Char('\\') + c;
    } else {
      quoted += c;
    }
  }
  return quoted + QLatin1Char('\'');
}

QString printedMessage(const QString& message) {
  if (std::none_of(message.begin(), message.end(), isControl)) return message;
  QString text;
  for (const QChar c : message) text += isControl(c) ? escaped(c) : QString(c);
  return text;
}

}  // namespace kt::cli
