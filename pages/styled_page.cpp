#include "pages/styled_page.h"

#include <QUrl>

#include "pages/page_text.h"

namespace kt::pages {

QByteArray htmlText(const QString& text) { return escapeHtml(text).toUtf8(); }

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
