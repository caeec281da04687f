#pragma once

#include "workspace/mark_canvas.h"

namespace kt::workspace {

class LineLayout;
class RectLayout;

// The pages of the layout tab control, in tab order.
enum class LayoutPage { EqualPieces = 0, CustomLines = 1, CustomPieces = 2 };

// The user picked another layout page: shows the marks of the new page and
// hides the others, so that lines are on the picture only on the lines page
// and outlines only on the rectangles page. The equal pieces page takes the
// lines off only once a picture file has been chosen. A page set from code
// does not call this.
void onPageChanged(MarkCanvas picture, LayoutPage newPage, bool pictureChosenOnce,
                   LineLayout& lines, RectLayout& rects);

}  // namespace kt::workspace
