#include "pages/page_style.h"

#include <QUrl>
#include <array>

#include "platform/error.h"

namespace kt::pages {

namespace {

struct StyleName {
  PageStyle style;
  const char* word;
  const char* caption;
};

constexpr std::array<StyleName, 4> kNames{{
    {PageStyle::Classic, "classic", "Classic"},
    {PageStyle::Responsive, "responsive", "Responsive"},
    {PageStyle::Email, "email", "E-mail"},
    {PageStyle::Map, "map", "Image map"},
}};

constexpr std::array<PageStyle, 4> kStyles{PageStyle::Classic, PageStyle::Responsive,
                                           PageStyle::Email, PageStyle::Map};

const StyleName& nameOf(PageStyle style) {
  for (const StyleName& n : kNames) {
    if (n.style == style) return n;
  }
  return kNames[0];
}

}  // namespace

std::span<const PageStyle> pageStyles() { return kStyles; }

QString pageStyleWord(PageStyle style) { return QString::fromLatin1(nameOf(style).word); }

QString pageStyleCaption(PageStyle style) { return QString::fromLatin1(nameOf(style).caption); }

std::optional<PageStyle> findPageStyle(QStringView word) {
  for (const StyleName& n : kNames) {
    if (word == QLatin1String(n.word)) return n.style;
  }
  return std::nullopt;
}

QString pageStyleWords(const QString& separator) {
  QStringList words;
  for (const StyleName& n : kNames) words.append(QString::fromLatin1(n.word));
  return words.join(separator);
}

void checkBaseUrl(const QString& baseUrl) {
  if (baseUrl.isEmpty()) return;
  const QUrl url(baseUrl, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      url.host().isEmpty() || baseUrl.contains(QLatin1Char(' '))) {
    throw kt::Error(("The base address '" + baseUrl +
                     "' is not an absolute http or https address, such as "
                     "https://example.com/pictures/")
                        .toStdString());
  }
}

}  // namespace kt::pages
