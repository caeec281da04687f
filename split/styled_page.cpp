/*
 * Escapes text and file names for HTML and builds a page's opening lines.
 */
#include "split/styled_page.h"

#include <QUrl>

namespace kt::split {

QByteArray htmlText(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  // A single pass keeps added ampersands from being escaped again: a<b gives a&lt;b.
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&':
        escaped += QStringLiteral("&amp;");
        break;
      case '"':
        escaped += QStringLiteral("&quot;");
        break;
      case '<':
        escaped += QStringLiteral("&lt;");
        break;
      case '>':
        escaped += QStringLiteral("&gt;");
        break;
      default:
        escaped += c;
    }
  }
  return escaped.toUtf8();
}

// Slashes become %2F too, so pass a bare name, not a path.
QByteArray htmlFileAddress(const QString& file) { return QUrl::toPercentEncoding(file); }

PageLines htmlHeadLines(const QString& title) {
  // The head element stays open; the lines that follow must close it.
  return {
      "<!DOCTYPE html>",
      "<html lang=\"en\">",
      "<head>",
      "<meta charset=\"utf-8\">",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
      "<title>" + htmlText(title) + "</title>",
  };
}

}  // namespace kt::split
