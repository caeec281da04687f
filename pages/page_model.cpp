/*
 * Describes a page as data, whether a grid or a list of rectangles made its pieces. gridPageModel
 * reads the cells straight from the band edges. rectPageModel copies the live cells of a RectGrid,
 * gives each the link, text and mouse-over image of its owner, and adds the areas that rectAreas
 * makes from the same rectangles. rectLink decides for both cells and areas what counts as a link.
 */
#include "pages/page_model.h"

#include <algorithm>

#include "pages/grid_page.h"

namespace kt::pages {

using kt::pieces::LayoutKind;
using kt::workspace::Grid;

using workspace::TMRect;

std::optional<QString> rectLink(const TMRect& rect) {
  const QString trimmed = rect.url.trimmed();
  if (trimmed.isEmpty() || trimmed.compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0) {
    return std::nullopt;
  }
  // The address goes out as it was entered; trimming serves only the test above.
  return rect.url;
}

QString rectAlt(const TMRect& rect) {
  return rect.ALT.isEmpty() ? rectLink(rect).value_or(QString()) : rect.ALT;
}

PageModel gridPageModel(const Grid& grid, LayoutKind layout, const QString& pictureName,
                        const QString& extension) {
  PageModel model;
  model.pictureName = pictureName;
  model.xs = grid.xs;
  model.ys = grid.ys;
  // The last edge is the picture's size, so both edge lists must hold at least one value.
  model.width = grid.xs.back();
  model.height = grid.ys.back();
  for (int r = 1; r <= grid.rows(); ++r) {
    for (int c = 1; c <= grid.columns(); ++c) {
      PageCell cell;
      cell.left = grid.xs[static_cast<std::size_t>(c - 1)];
      cell.top = grid.ys[static_cast<std::size_t>(r - 1)];
      cell.width = grid.xs[static_cast<std::size_t>(c)] - cell.left;
      cell.height = grid.ys[static_cast<std::size_t>(r)] - cell.top;
      cell.row = r;
      cell.column = c;
      cell.file = gridPieceName(layout, pictureName, r, c) + extension;
      model.cells.push_back(cell);
    }
  }
  return model;
}

std::vector<PageArea> rectAreas(std::span<const TMRect> rects, int width, int height) {
  std::vector<PageArea> areas;
  // In list order: where rectangles overlap, the first one listed takes the
  // click, as it takes the cell.
  for (const TMRect& r : rects) {
    const std::optional<QString> link = rectLink(r);
    if (!link && r.MOImg.isEmpty()) continue;
    PageArea area;
    // Corners may come in either order and lie outside the picture: x1 120 and x2 -10 in a width
    // of 100 give 0 and 100. std::clamp needs width and height to be at least 0.
    area.x1 = std::clamp(std::min(r.x1, r.x2), 0, width);
    area.x2 = std::clamp(std::max(r.x1, r.x2), 0, width);
    area.y1 = std::clamp(std::min(r.y1, r.y2), 0, height);
    area.y2 = std::clamp(std::max(r.y1, r.y2), 0, height);
    // A rectangle from x 120 to 150 in a width of 100 is clamped to 100 and 100, and dropped here.
    if (area.x1 == area.x2 || area.y1 == area.y2) continue;
    area.link = link.value_or(QString());
    area.alt = rectAlt(r);
    area.mouseOver = r.MOImg;
    areas.push_back(area);
  }
  return areas;
}

PageModel rectPageModel(const RectGrid& grid, std::span<const TMRect> rects, int width, int height,
                        const QString& pictureName, const QString& extension) {
  PageModel model;
  model.pictureName = pictureName;
  model.xs = grid.xs;
  model.ys = grid.ys;
  model.width = width;
  model.height = height;
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    const TMRect& c = grid.cells[i];
    if (isCleared(c)) continue;
    PageCell cell;
    cell.left = c.x1;
    cell.top = c.y1;
    cell.width = c.x2 - c.x1;
    cell.height = c.y2 - c.y1;
    cell.row = c.row;
    cell.column = c.col;
    cell.rowSpan = c.rowSpan;
    cell.colSpan = c.colSpan;
    // Numbered by place in the grid, cleared cells counted, so the numbers match those of
    // rectTableLines.
    cell.file = QString::number(i + 1) + extension;
    cell.rect = grid.owners[i];
    if (cell.rect > 0) {
      // Owners count from 1 in the list the grid was built from, so rects must be that list in the
      // same order.
      const TMRect& owner = rects[static_cast<std::size_t>(cell.rect - 1)];
      cell.link = rectLink(owner).value_or(QString());
      cell.alt = rectAlt(owner);
      cell.mouseOver = owner.MOImg;
    }
    model.cells.push_back(cell);
  }
  model.areas = rectAreas(rects, width, height);
  return model;
}

}  // namespace kt::pages
