/*
 * Makes the HTML pieces the page builders share: escaped text, encoded file addresses, a picture
 * with its other formats and the opening of the head.
 */
#include "pages/styled_page.h"

#include <QUrl>

#include "pages/page_density.h"
#include "pages/page_text.h"

namespace kt::pages {

QByteArray htmlText(const QString& text) {
  // This comes first, since escaping afterwards would turn the & of the references added below
  // into &amp;.
  QString escaped = escapeHtml(text);
  // Runs from the end, so a replacement longer than its character shifts no position still to be
  // visited; a line feed becomes &#10;.
  for (qsizetype i = escaped.size() - 1; i >= 0; --i) {
    const char16_t c = escaped[i].unicode();
    if (c < 0x20 || c == 0x7F) escaped.replace(i, 1, QStringLiteral("&#%1;").arg(int{c}));
  }
  return escaped.toUtf8();
}

// Everything but letters, digits and - . _ ~ is escaped, control characters
// among them, so a name with a line feed or a tab still finds its file.
QByteArray htmlFileAddress(const QString& file) { return QUrl::toPercentEncoding(file); }

QByteArray pictureElement(const QByteArray& img, const QString& file, int width, int height,
                          const std::vector<PageSource>& sources, int density) {
  if (sources.empty()) return img;
  // Only the last dot counts: "pic_1_1.png" leaves the stem "pic_1_1", and a name without a dot is
  // kept whole.
  const qsizetype dot = file.lastIndexOf(u'.');
  const QString stem = dot < 0 ? file : file.left(dot);
  QByteArray element = "<picture>";
  for (const PageSource& source : sources) {
    element += "<source type=\"" + source.type + "\" srcset=\"" +
               srcsetValue({}, stem + source.extension, density) + "\" width=\"" +
               QByteArray::number(width) + "\" height=\"" + QByteArray::number(height) + "\">";
  }
  // The <img> closes the list as the fallback, because a browser takes the first <source> it can
  // show.
  return element + img + "</picture>";
}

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
