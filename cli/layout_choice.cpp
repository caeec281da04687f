/*
 * Turns the parsed options into the layout a split works with. Cut lines and rectangles are read
 * from their files and returned at once, while equal pieces leave the switch and are worked out
 * below it from a grid, a piece size or the picture's own size.
 */
#include "cli/layout_choice.h"

#include <utility>

#include "cutfiles/line_file.h"
#include "cutfiles/rect_file.h"
#include "workspace/equal_pieces.h"

namespace kt::cli {

kt::split::SplitLayout chosenLayout(const SplitOptions& options, QSize picture,
                                    QStringList& warnings) {
  switch (options.layout) {
    case LayoutChoice::Equal:
      break;
    case LayoutChoice::Lines:
      return kt::split::LinesLayout{kt::cutfiles::loadLineFile(options.linesFile)};
    case LayoutChoice::Rects: {
      kt::cutfiles::LoadedRectangles rects = kt::cutfiles::loadRectangleFile(options.rectsFile);
      if (!rects.warning.isEmpty()) warnings << rects.warning;
      return kt::split::RectsLayout{std::move(rects.rects)};
    }
  }
  // A grid wins over a piece size. In Count mode the columns and rows are passed and the sizes
  // stay 0.
  if (options.gridColumns > 0) {
    return kt::split::EqualLayout{0, 0, kt::workspace::EqualMode::Count, options.gridColumns,
                                  options.gridRows};
  }
  // Each side that was not given falls back to the picture's: without --piece, an 800 x 600
  // picture makes one 800 x 600 piece.
  kt::split::EqualLayout layout{options.pieceWidth > 0 ? options.pieceWidth : picture.width(),
                                options.pieceHeight > 0 ? options.pieceHeight : picture.height()};
  if (options.remainder) layout.mode = kt::workspace::EqualMode::Remainder;
  return layout;
}

}  // namespace kt::cli
