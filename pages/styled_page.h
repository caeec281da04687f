#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "pages/page_model.h"
#include "pages/page_style.h"
#include "pages/page_text.h"

namespace kt::pages {

// A page of a style other than Classic, with the pieces it shows: the page
// decides which pieces are cut (the image map shows the whole picture as
// one, the e-mail page may cut a merged cell into bands). Each style's
// builder (a PageBuilder) is defined in its own file and listed in the
// table of page_style.cpp.
struct StyledPage {
  PageLines lines;
  std::vector<PageCell> pieces;  // in the order they are saved
  QStringList warnings;          // what the user should know about the page
};

// Pieces lower than this (in picture pixels) are loaded lazily on the
// responsive page: they lie below a first screen.
constexpr int kFirstScreen = 800;

// Some mail clients crop pictures taller than this.
constexpr int kMailPictureHeight = 1728;

// What mail clients show whole, for the e-mail page's warnings: Gmail clips
// a message whose HTML is larger than 102 KB; mail is read in a column of
// about 600 to 640 pixels; a message of pictures heavier than 1 MB loads
// slowly on phones and is often taken for a newsletter to filter.
constexpr qsizetype kMailPageBytes = qsizetype{102} * 1024;
constexpr int kMailWidth = 640;
constexpr qint64 kMailPicturesBytes = qint64{1024} * 1024;

// The e-mail page's warning about its pieces' weight, once they are
// written: empty when they weigh at most kMailPicturesBytes together.
QString mailPicturesWarning(qint64 bytes);

// Text as UTF-8 element or attribute text: & " < > and the ASCII control
// characters (U+0000 to U+001F, U+007F) become character references, so
// that a name with a line feed keeps the page's line one line.
QByteArray htmlText(const QString& text);

// A file name as a relative address, UTF-8 and percent-encoded (control
// characters too).
QByteArray htmlFileAddress(const QString& file);

// A piece's picture: its <img> tag alone, or, where the page offers other
// formats, the tag in <picture> after a <source> of each, most preferred
// first, each with the piece's size ("<picture><source type=\"image/avif\"
// srcset=\"pic_1_1.avif\" width=\"80\" height=\"60\"><img ...></picture>").
// `file` is the piece's own file, whose extension each source replaces.
QByteArray pictureElement(const QByteArray& img, const QString& file, int width, int height,
                          const std::vector<PageSource>& sources, int density = 1);

// The head of every page of the newer styles: doctype, UTF-8 charset,
// viewport and title. The head element is left open for the style's own
// lines.
PageLines htmlHeadLines(const QString& title);

}  // namespace kt::pages
