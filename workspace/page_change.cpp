#include "workspace/page_change.h"

#include "workspace/line_layout.h"
#include "workspace/rect_layout.h"

namespace kt::workspace {

void onPageChanged(MarkCanvas picture, LayoutPage newPage, bool pictureChosenOnce,
                   LineLayout& lines, RectLayout& rects) {
  if (newPage == LayoutPage::CustomPieces) {
    if (lines.linesShown()) lines.toggleLines(picture);
    rects.showAllOutlines(picture);
    return;
  }
  // Outlines go first: marks are inverted, so the order does not change the
  // picture, and a line entry that cannot be read leaves no outline behind.
  rects.hideAllOutlines(picture);
  if (newPage == LayoutPage::EqualPieces && pictureChosenOnce && lines.linesShown()) {
    lines.toggleLines(picture);
  }
  if (newPage == LayoutPage::CustomLines && !lines.linesShown()) lines.toggleLines(picture);
}

}  // namespace kt::workspace
