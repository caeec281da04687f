#include "pages/styled_page.h"

#include <QUrl>

#include "pages/page_text.h"

namespace kt::pages {

QByteArray htmlText(const QString& text) {
  QString escaped = escapeHtml(text);
  for (qsizetype i = escaped.size() - 1; i >= 0; --i) {
    const char16_t c = escaped[i].unicode();
    if (c < 0x20 || c == 0x7F) escaped.replace(i, 1, QStringLiteral("&#%1;").arg(int{c}));
  }
  return escaped.toUtf8();
}

// Everything but letters, digits and - . _ ~ is escaped, control characters
// among them, so a name with a line feed or a tab still finds its file.
QByteArray htmlFileAddress(const QString& file) { return QUrl::toPercentEncoding(file); }

PageLines htmlHeadLines(const QString& title) {
  return {
      "<!DOCTYPE html>",
      "<html lang=\"en\">",
      "<head>",
      "<meta charset=\"utf-8\">",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
      "<title>" + htmlText(title) + "</title>",
  };
}

}  // namespace kt::pages
