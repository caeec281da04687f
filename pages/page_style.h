#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <span>
#include <string_view>
#include <vector>

#include "pages/zoom_pyramid.h"

namespace kt::pages {

struct PageModel;
struct StyledPage;

// Names a page style, the kind of page a split writes beside its pieces, by
// the word tilvara-split's --page takes and the settings store keeps. The
// styles of the table in page_style.cpp are named here for the code that
// asks for one; others by their word.
struct PageStyle {
  std::string_view id;

  static const PageStyle Classic;
  static const PageStyle Responsive;
  static const PageStyle Email;
  static const PageStyle Map;
  static const PageStyle Zoom;

  friend constexpr bool operator==(const PageStyle&, const PageStyle&) = default;
};
inline constexpr PageStyle PageStyle::Classic{"classic"};
inline constexpr PageStyle PageStyle::Responsive{"responsive"};
inline constexpr PageStyle PageStyle::Email{"email"};
inline constexpr PageStyle PageStyle::Map{"map"};
inline constexpr PageStyle PageStyle::Zoom{"zoom"};

// A format a page offers ahead of the pieces' own: every piece is there in
// it too, under the piece's name with this extension.
struct PageSource {
  QByteArray type;    // its media type, "image/avif"
  QString extension;  // ".avif"
};

// What a style's builder takes from the split request besides the model.
struct PageOptions {
  QString baseUrl;      // put before every picture, by a style that takes a base address
  QString pictureFile;  // the file of the whole picture, for a style that shows it as one
  ZoomTiles zoomTiles;  // how a style that shows a tile pyramid cuts its levels
  // The formats offered ahead of the pieces' own, most preferred first, by
  // a style that offersFormats; empty: the pieces' own alone.
  std::vector<PageSource> sources;
  // Device pixels per CSS pixel of the pieces' picture (1 to 3): the model
  // is in CSS pixels, and each piece has a file at every density up to
  // this (page_density.h).
  int density = 1;
};

// Writes a page of the style and says which pieces it shows.
using PageBuilder = StyledPage (*)(const PageModel& model, const PageOptions& options);

// One row of the table of page styles.
struct PageStyleRow {
  PageStyle style;
  const char* caption;  // the style's name in the window ("Image map")
  const char* help;     // what --help says of it after its word
  // Null for the Classic page, which the layouts' own splits write with
  // its head and end lines; every other style's page comes from its builder.
  PageBuilder build = nullptr;
  // The page shows the whole picture as one file: no pieces of a layout,
  // so no piece need lie on a lossless JPEG block grid either.
  bool wholePicture = false;
  bool takesBaseUrl = false;  // the window's Base URL and --base-url apply
  // The page shows a deep-zoom pyramid of the picture (pages/zoom_pyramid.h)
  // in tiles of PageOptions::zoomTiles, cut by the split whatever the
  // layout; its builder writes the page, and pictureFile is the page's one
  // picture for browsers without script, a level of the pyramid.
  bool pyramid = false;
  // A list of formats (SplitRequest::alsoFormats): the page offers each
  // piece in them all, a <source> each in <picture> ahead of its <img>
  // (PageOptions::sources); or, for a style that does not, why it takes
  // a single format, and the list is refused; neither (Classic): the page
  // shows the last format of the list alone, and only that is written.
  bool offersFormats = false;
  const char* singleFormat = nullptr;

  QString word() const;
  bool classic() const { return build == nullptr; }
};

// Every row, in the order the window and --help list them; Classic first.
std::span<const PageStyleRow> pageStyles();

// The row of the style named by the word; null when no style has it.
const PageStyleRow* findPageStyle(QStringView word);

// The style's row; throws kt::Error naming the style when it is not in the
// table.
const PageStyleRow& pageStyle(PageStyle style);

// The word tilvara-split's --page takes and the settings store keeps
// ("classic", "responsive", "email", "map").
QString pageStyleWord(PageStyle style);

// The style's name in the window ("Classic", "Responsive", "E-mail", "Image map").
QString pageStyleCaption(PageStyle style);

// The words of every style joined by the separator ("classic|responsive|...").
QString pageStyleWords(const QString& separator);

// Checks the e-mail page's base address: empty, or an absolute http or https
// address. Throws kt::Error naming the address otherwise.
void checkBaseUrl(const QString& baseUrl);

}  // namespace kt::pages
