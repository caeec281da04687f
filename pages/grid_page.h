#pragma once

#include <QByteArray>
#include <QString>

#include "pages/page_text.h"
#include "pieces/piece_format.h"

namespace kt::pages {

using kt::pieces::LayoutKind;

// The three lines that open the body of a grid page: the background is red
// for equal pieces and yellow for custom lines.
PageLines gridBodyStartLines(LayoutKind layout);

// Name of the piece in grid row `row` and column `column` (both from 1):
// pictureName_column_row for equal pieces, pictureName_row_column for
// custom lines.
QString gridPieceName(LayoutKind layout, const QString& pictureName, int row, int column);

// The table cell of one piece: the piece's picture, linked to its own file.
QByteArray gridCellLine(const QString& pieceName, const QString& extension, int width, int height);

}  // namespace kt::pages
