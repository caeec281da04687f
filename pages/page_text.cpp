/*
 * Turns names into the single-byte text of a page, and the page's lines into the file's bytes.
 * pageText and pageAddress both escape first, while the text is still Unicode, and convert with
 * toAnsi last. The head lines leave the head element open for the body's start lines to close.
 */
#include "pages/page_text.h"

#include "platform/ansi_text.h"

namespace kt::pages {

QString escapeHtml(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  // One pass over the source, so the "&" of a reference just added is not escaped again.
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
  return escaped;
}

QByteArray pageText(const QString& text) { return kt::platform::toAnsi(escapeHtml(text)); }

QByteArray pageAddress(const QString& text) {
  static const QString kEscaped = QStringLiteral("\"&<>#%?");
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    if (kEscaped.contains(c)) {
      // "#" is hexadecimal 23 and becomes "%23"; toUpper touches the escape alone and turns "%3c"
      // into "%3C".
      escaped += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    } else {
      escaped += c;
    }
  }
  return kt::platform::toAnsi(escaped);
}

PageLines pageHeadLines(const QString& pictureName) {
  return {
      "<HTML><head>",
      "<meta name=\"AUTHOR\" content=\"Tavin Orsk\">",
      "<meta name=\"KeyWords\" content=\"Splited image\">",
      "<meta name=\"Author\" content=\"Tavin Orsk\">",
      "<title>" + pageText(pictureName) + "</title>",
  };
}

PageLines pageEndLines() { return {"</table></center>", "</HTML>"}; }

QByteArray pageFileBytes(const PageLines& lines) {
  QByteArray bytes;
  for (const QByteArray& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace kt::pages
