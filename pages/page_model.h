#pragma once

#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "pages/rect_page.h"
#include "pieces/piece_format.h"
#include "workspace/grid_layout.h"
#include "workspace/tmrect.h"

namespace kt::pages {

using kt::pieces::LayoutKind;
using kt::workspace::Grid;

// One piece of a page, whatever the page's style: where it lies in the
// picture, the bands it covers and what the page shows with it.
struct PageCell {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // Bands of the layout's grid, from 1, and how many it spans.
  int row = 1;
  int column = 1;
  int rowSpan = 1;
  int colSpan = 1;
  QString file;       // the piece's file in the output folder
  QString link;       // empty: no link
  QString alt;        // alternative text; empty for a plain piece
  QString mouseOver;  // mouse-over image; empty: none
  int rect = 0;       // the rectangle it belongs to (from 1), 0 for none
};

// A rectangle that links somewhere or shows a mouse-over image, for the
// areas of an image map and the zoom page's overlays: its corners in the
// picture, top left and bottom right.
struct PageArea {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  QString link;       // empty: no link
  QString alt;        // alternative text
  QString mouseOver;  // mouse-over image; empty: none
};

// The layout-neutral description of a page: the picture's size, the band
// edges of its grid and the pieces in page order (row by row from the top,
// left to right), with the rectangles that link or show a mouse-over image.
struct PageModel {
  QString pictureName;
  int width = 0;
  int height = 0;
  std::vector<int> xs;
  std::vector<int> ys;
  std::vector<PageCell> cells;
  std::vector<PageArea> areas;
};

// A rectangle's link: its address, or nothing when that is empty or just
// "http://" (blanks around it do not count).
std::optional<QString> rectLink(const workspace::TMRect& rect);

// The alternative text of a rectangle's piece: its ALT, else its link,
// else nothing.
QString rectAlt(const workspace::TMRect& rect);

// The cells of a grid split: every piece under its grid name, no links.
PageModel gridPageModel(const Grid& grid, LayoutKind layout, const QString& pictureName,
                        const QString& extension);

// The rectangles that link or show a mouse-over image, in list order, with
// their corners put in order and clamped to a picture of this size; one with
// no area left inside the picture is left out.
std::vector<PageArea> rectAreas(std::span<const workspace::TMRect> rects, int width, int height);

// The cells of a rectangle split: every live cell, named by its number,
// with its owner's link, alternative text and mouse-over image, and the
// rectangles' areas (rectAreas).
PageModel rectPageModel(const RectGrid& grid, std::span<const workspace::TMRect> rects, int width,
                        int height, const QString& pictureName, const QString& extension);

}  // namespace kt::pages
