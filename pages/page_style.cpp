/*
 * Holds the table of page styles and the lookups into it, and checks the base address for pages
 * that take one. A style is matched by its word alone, so a PageStyle made from a word finds its
 * row just as a named constant does. Each row but Classic's points to the builder that writes its
 * page. An unknown style gives null from findPageStyle but an exception from pageStyle.
 */
#include "pages/page_style.h"

#include <QStringList>
#include <QUrl>
#include <string>

#include "platform/error.h"

namespace kt::pages {

// Each style's file defines its builder.
StyledPage responsivePage(const PageModel& model, const PageOptions& options);
StyledPage emailPage(const PageModel& model, const PageOptions& options);
StyledPage mapPage(const PageModel& model, const PageOptions& options);
StyledPage zoomPage(const PageModel& model, const PageOptions& options);

namespace {

// The styles, in the order of the window's list. A style is one row here
// and its builder's file.
constexpr PageStyleRow kStyles[] = {
    {.style = PageStyle::Classic,
     .caption = "Classic",
     .help = "a fixed table with script rollovers"},
    {.style = PageStyle::Responsive,
     .caption = "Responsive",
     .help = "scales with the window",
     .build = &responsivePage,
     .offersFormats = true},
    {.style = PageStyle::Email,
     .caption = "E-mail",
     .help = "tables for mail, no script",
     .build = &emailPage,
     .takesBaseUrl = true,
     .singleFormat = "mail clients take no <picture> sources and do not show AVIF or WebP"},
    {.style = PageStyle::Map,
     .caption = "Image map",
     .help = "the whole picture with an image map of the rectangles",
     .build = &mapPage,
     .wholePicture = true,
     .offersFormats = true},
    {.style = PageStyle::Zoom,
     .caption = "Zoom",
     .help = "a deep-zoom viewer (OpenSeadragon) over a pyramid of tiles of --tile",
     .build = &zoomPage,
     .pyramid = true,
     .singleFormat = "its viewer reads the tiles of one format"},
};

QString latin1(std::string_view text) {
  // A view need not end in a zero byte, so its length is passed along.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString PageStyleRow::word() const { return latin1(style.id); }

std::span<const PageStyleRow> pageStyles() { return kStyles; }

// Whole words are compared with case, so "Map" does not find "map". The pointer leads into the
// constant table and stays valid.
const PageStyleRow* findPageStyle(QStringView word) {
  for (const PageStyleRow& row : kStyles) {
    if (word == row.word()) return &row;
  }
  return nullptr;
}

const PageStyleRow& pageStyle(PageStyle style) {
  for (const PageStyleRow& row : kStyles) {
    if (row.style == style) return row;
  }
  throw kt::Error("Unknown page style " + std::string(style.id));
}

// Reads the id without a table lookup, so unlike pageStyleCaption it does not throw for a style
// that has no row.
QString pageStyleWord(PageStyle style) { return latin1(style.id); }

QString pageStyleCaption(PageStyle style) { return QString::fromLatin1(pageStyle(style).caption); }

QString pageStyleWords(const QString& separator) {
  QStringList words;
  for (const PageStyleRow& row : kStyles) words.append(row.word());
  return words.join(separator);
}

void checkBaseUrl(const QString& baseUrl) {
  if (baseUrl.isEmpty()) return;
  const QUrl url(baseUrl, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      url.host().isEmpty() || baseUrl.contains(QLatin1Char(' '))) {
    // Joined by concatenation, so percent sequences in the address appear as they were given.
    throw kt::Error(("The base address '" + baseUrl +
                     "' is not an absolute http or https address, such as "
                     "https://example.com/pictures/")
                        .toStdString());
  }
}

}  // namespace kt::pages
