#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kt::pages {

// The page buffer: single-byte lines, written with CR LF after every line.
using PageLines = QList<QByteArray>;

// Text for an element or an attribute: & " < > become character
// references, the rest stays as it is.
QString escapeHtml(const QString& text);

// A name as element or attribute text (escapeHtml), as single-byte text.
QByteArray pageText(const QString& text);

// A file name as a relative address in src or href: " & < > # % ? become
// %XX escapes; the rest is single-byte text as it stands.
QByteArray pageAddress(const QString& text);

// The five head lines of every page; the title is the picture name.
PageLines pageHeadLines(const QString& pictureName);

// The two end lines of every page.
PageLines pageEndLines();

// The page file's bytes: every line followed by CR LF.
QByteArray pageFileBytes(const PageLines& lines);

}  // namespace kt::pages
