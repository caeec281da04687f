/*
 * Cuts the picture along the edges of the rectangles and writes the result as an HTML table with
 * rollover images. buildRectGrid takes the edges from rectEdgeLists, makes a cell for each row and
 * column band, then merges neighbours of one owner. A cell merged away stays in the list with its
 * corners at zero, so an index still gives a cell's band and file number. rectTableLines needs the
 * same rectangles the grid was built from and writes each live cell through rectCellLine, whose
 * handlers call the functions of rectScriptLines.
 */
#include "pages/rect_page.h"

#include <algorithm>
#include <cstdint>

#include "pages/page_model.h"
#include "platform/error.h"
#include "workspace/rect_queries.h"

namespace kt::pages {

using workspace::TMRect;

namespace {

// A negative limit counts as 0, since std::clamp needs its bounds in order.
int clampTo(int32_t v, int limit) { return std::clamp<int32_t>(v, 0, std::max(limit, 0)); }

void sortUnique(std::vector<int>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

void makeCells(RectGrid& grid) {
  for (int i = 1; i <= grid.rows(); ++i) {
    for (int j = 1; j <= grid.columns(); ++j) {
      TMRect cell;
      cell.x1 = grid.xs[static_cast<std::size_t>(j - 1)];
      cell.x2 = grid.xs[static_cast<std::size_t>(j)];
      cell.y1 = grid.ys[static_cast<std::size_t>(i - 1)];
      cell.y2 = grid.ys[static_cast<std::size_t>(i)];
      cell.row = i;
      cell.col = j;
      cell.rowSpan = 1;
      cell.colSpan = 1;
      grid.cells.push_back(cell);
    }
  }
}

// Marks the cell as merged away. No live cell has these corners, since the edges are distinct and
// every cell is made with a width and height above 0.
void clearCell(TMRect& cell) { cell.x1 = cell.y1 = cell.x2 = cell.y2 = 0; }

// One merge pass over every pair a < b of live cells, in cell order. `fits`
// tells whether b lies against a on the pass's side, `grow` takes b into a.
// Owners are those of the cells as they are at the moment of the test, so
// a's owner is taken again after each growth; b's only when it fits.
template <typename Fits, typename Grow>
void mergePass(std::vector<TMRect>& cells, std::span<const TMRect> rects, Fits fits, Grow grow) {
  // Written as a + 1 < size because size() - 1 would wrap round for an empty list.
  for (std::size_t a = 0; a + 1 < cells.size(); ++a) {
    if (isCleared(cells[a])) continue;
    int ownerA = workspace::rectAtCentre(rects, cells[a]);
    // The search goes on after a growth, so one pass can take in a whole run of neighbours.
    for (std::size_t b = a + 1; b < cells.size(); ++b) {
      if (isCleared(cells[b]) || !fits(cells[a], cells[b])) continue;
      if (workspace::rectAtCentre(rects, cells[b]) != ownerA) continue;
      grow(cells[a], cells[b]);
      clearCell(cells[b]);
      // Growth moves the centre, which may now lie in another rectangle.
      ownerA = workspace::rectAtCentre(rects, cells[a]);
    }
  }
}

QByteArray number(qint64 n) { return QByteArray::number(n); }

// Pieces are numbered from 1, so 0 is free for the spacer.
QByteArray spacerName(const QString& extension) { return "0" + extension.toLatin1(); }

}  // namespace

bool isCleared(const TMRect& cell) {
  return cell.x1 == 0 && cell.y1 == 0 && cell.x2 == 0 && cell.y2 == 0;
}

void rectEdgeLists(std::span<const TMRect> rects, int width, int height, std::vector<int>& xs,
                   std::vector<int>& ys) {
  xs.clear();
  ys.clear();
  if (rects.empty()) return;
  for (const TMRect& r : rects) {
    xs.push_back(clampTo(std::min(r.x1, r.x2), width));
    xs.push_back(clampTo(std::max(r.x1, r.x2), width));
    ys.push_back(clampTo(std::min(r.y1, r.y2), height));
    ys.push_back(clampTo(std::max(r.y1, r.y2), height));
  }
  // The picture's borders go in so that the cells cover all of it: one rectangle from x 80 to 20
  // in a width of 100 gives xs 0, 20, 80, 100.
  xs.push_back(0);
  xs.push_back(std::max(width, 0));
  ys.push_back(0);
  ys.push_back(std::max(height, 0));
  sortUnique(xs);
  sortUnique(ys);
}

RectGrid buildRectGrid(std::span<const TMRect> rects, int width, int height) {
  RectGrid grid;
  rectEdgeLists(rects, width, height, grid.xs, grid.ys);
  // Multiplied in 64 bits, and checked before makeCells so that a refused layout makes no cells.
  const int64_t needed = int64_t{grid.columns()} * grid.rows();
  if (needed > kMaxRectCells) {
    throw kt::Error("This layout needs " + std::to_string(needed) + " cells; at most " +
                    std::to_string(kMaxRectCells) + " can be written.");
  }
  makeCells(grid);

  // Sideways first, then down, and the order shapes the result: a cell grown to the right merges
  // down only with one of the same left and right edges. A single rectangle in the middle of the
  // picture gives 9 cells; 1 takes in 2 and 3, 7 takes in 8 and 9, and 1, 4, 5, 6 and 7 remain.
  mergePass(
      grid.cells, rects,
      [](const TMRect& a, const TMRect& b) { return a.x2 == b.x1 && a.y1 == b.y1 && a.y2 == b.y2; },
      [](TMRect& a, const TMRect& b) {
        a.x2 = b.x2;
        // Adding one is enough: b comes later in the list, so it has not grown in this pass and
        // still spans one column.
        ++a.colSpan;
      });
  mergePass(
      grid.cells, rects,
      [](const TMRect& a, const TMRect& b) { return a.y2 == b.y1 && a.x1 == b.x1 && a.x2 == b.x2; },
      [](TMRect& a, const TMRect& b) {
        a.y2 = b.y2;
        ++a.rowSpan;
      });

  // Taken after both passes, since merging moves centres; owners runs parallel to cells.
  grid.owners.reserve(grid.cells.size());
  for (const TMRect& cell : grid.cells) {
    grid.owners.push_back(isCleared(cell) ? 0 : workspace::rectAtCentre(rects, cell));
  }
  return grid;
}

// F_loadRollover runs when an image loads and keeps it in loaded under its name, where F_roll
// finds it. Changing src loads the image again, so the test of image.out lets only the first load
// set the pair; otherwise the mouse-over picture would be stored as the normal one.
PageLines rectScriptLines() {
  return {
      "<SCRIPT>",
      "<!--",
      "// Handles rollover images for NN3+ and IE4+",
      "var loaded = new Array();",
      "function F_loadRollover(image,imageName) {",
      "\tif (image && image.src &&",
      "\t\t(null == image.out || typeof(image.out) == typeof(void(0)))) {",
      "\t\ts = image.src;",
      "\t\timage.out = new Image();",
      "\t\timage.out.src = s;",
      "\t\timage.over = new Image();",
      "\t\tif (imageName.lastIndexOf(' / ') >= 0 || imageName.lastIndexOf(' \\\\ ') >=0) {",
      "\t\t\ts = imageName;",
      "\t\t} else {",
      "\t\t\ti = s.lastIndexOf(' / ');",
      "\t\t\tif (i<0) i = s.lastIndexOf(' \\\\ ');",
      "\t\t\tif (i<0) { s = imageName; }",
      "\t\t\telse\t { s = s.substring(0,i+1) + imageName; }",
      "\t\t}",
      "\t\timage.over.src = s;",
      "\t\tloaded[image.name] = image;",
      "\t}",
      "}",
      "function F_roll(imageName,over) {",
      "\tif (document.images) {",
      "\tif (over) { imageObject = \"over\"; }",
      "\telse\t  { imageObject = \"out\"; }",
      "\timage = loaded[imageName];",
      "\tif (image) {",
      "\t\tref = eval(\"image.\"+imageObject);",
      "\t\tif (ref) image.src = eval(\"image.\"+imageObject+\".src\");",
      "\t}",
      "\tif (window.event)",
      "\t\twindow.event.cancelBubble = true;",
      "\t}",
      "}",
      "//-->",
      "</SCRIPT>",
  };
}

PageLines rectBodyStartLines(int pictureWidth) {
  return {
      "</head><body bgcolor=blue>",
      "<BR>",
      "<center><table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"" +
          number(pictureWidth) + "\">",
  };
}

// The first row holds a spacer for each column and fixes the column widths, which cells with spans
// need not do by themselves. Each later row ends in a spacer that holds up its height.
PageLines rectTableLines(const RectGrid& grid, std::span<const TMRect> rects,
                         const QString& extension) {
  const QByteArray spacer = spacerName(extension);
  PageLines lines;
  lines.append("<TR>");
  for (int c = 1; c <= grid.columns(); ++c) {
    const int width =
        grid.xs[static_cast<std::size_t>(c)] - grid.xs[static_cast<std::size_t>(c - 1)];
    lines.append("<td><img src=\"" + spacer + "\" width=\"" + number(width) +
                 "\" height=\"1\" border=\"0\"></td>");
  }
  lines.append("</TR>");

  // Cells keep their band's row and column, and are made row by row, so the
  // cell starting in band (r, c) is the one at (r - 1) * columns + c.
  for (int r = 1; r <= grid.rows(); ++r) {
    lines.append("<TR>");
    for (int c = 1; c <= grid.columns(); ++c) {
      const std::size_t index = static_cast<std::size_t>(r - 1) * grid.columns() + (c - 1);
      const TMRect& cell = grid.cells[index];
      // The span of the cell that took it in covers this place; a cell written here would push the
      // rest of the row aside.
      if (isCleared(cell)) continue;
      const int owner = grid.owners[index];
      const TMRect* rect = owner > 0 ? &rects[static_cast<std::size_t>(owner - 1)] : nullptr;
      lines.append(rectCellLine(cell, static_cast<int>(index) + 1, extension, rect));
    }
    const int height =
        grid.ys[static_cast<std::size_t>(r)] - grid.ys[static_cast<std::size_t>(r - 1)];
    lines.append("<td><img src=\"" + spacer + "\" width=\"1\" height=\"" + number(height - 1) +
                 "\" border=\"0\"></td>");
    lines.append("</TR>");
  }
  return lines;
}

QByteArray rectCellLine(const TMRect& cell, int number, const QString& extension,
                        const TMRect* owner) {
  // Serves as file name, as the image's name and as the key the script looks up, so the three must
  // stay equal.
  const QByteArray name = QByteArray::number(number) + extension.toLatin1();
  // A link that leads nowhere (empty or just "http://") is left out, and so
  // are the rollover handlers of an empty mouse-over image; the texts go in
  // as attribute text, the mouse-over image also as a script string.
  const bool link = owner && rectLink(*owner).has_value();
  const bool rollover = owner && !owner->MOImg.isEmpty();
  // Starts with a blank so that it can follow an attribute directly, and ends with a quote, which
  // the case without a link cuts off again.
  const QByteArray handlers =
      " onMouseOver = \"F_roll('" + name + "', 1)\" onMouseOut = \"F_roll('" + name + "', 0)\"";
  QByteArray line;
  line += "<TD rowspan=\"" + QByteArray::number(cell.rowSpan) + "\" colspan=\"" +
          QByteArray::number(cell.colSpan) + "\">";
  if (link) {
    line += "<A HREF=\"" + pageText(owner->url) + "\"";
    if (rollover) line += handlers;
    line += ">";
  }
  line += "<img name=\"" + name + "\" src=\"" + name + "\" alt=\"";
  if (owner) line += pageText(owner->ALT.isEmpty() ? owner->url : owner->ALT);
  // Widened before the subtraction so that 32-bit coordinates far apart cannot overflow. The
  // width's closing quote is left for later.
  line += "\" border=\"0\" height=\"" + QByteArray::number(int64_t{cell.y2} - cell.y1) +
          "\" width=\"" + QByteArray::number(int64_t{cell.x2} - cell.x1);
  if (rollover) {
    QString script = owner->MOImg;
    // The name goes into a script string in single quotes, which pageText leaves as they are:
    // it's.gif becomes it\'s.gif.
    script.replace(QLatin1Char('\''), QLatin1String("\\'"));
    line += "\" onLoad = \"F_loadRollover(this, '" + pageText(script) + "')";
    // Without a link, the picture itself takes the pointer.
    if (!link) line += "\"" + handlers.mid(0, handlers.size() - 1);
  }
  // Closes whichever attribute came last, the width, onLoad or onMouseOut, so each branch above
  // must end with its value still open.
  line += "\">";
  if (link) line += "</A>";
  line += "</TD>";
  return line;
}

}  // namespace kt::pages
