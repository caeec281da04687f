/*
 * Turns a page model from picture pixels into CSS pixels and names a piece's file at each density.
 * densityModel rounds edges and takes the cells' sizes from them. densityFile and densityAddress
 * put the level before the extension by the same rule, so file and address agree, and srcsetValue
 * joins the addresses of all levels for srcsetAttribute.
 */
#include "pages/page_density.h"

#include <QStringList>
#include <algorithm>

#include "pages/styled_page.h"
#include "platform/error.h"

namespace kt::pages {

namespace {

std::vector<int> edgesToCss(const std::vector<int>& edges, int density) {
  std::vector<int> out;
  out.reserve(edges.size());
  for (const int x : edges) out.push_back(cssPixels(x, density));
  return out;
}

}  // namespace

PageModel densityModel(const PageModel& model, int density) {
  if (density <= 1) return model;
  PageModel css = model;
  css.width = cssPixels(model.width, density);
  css.height = cssPixels(model.height, density);
  css.xs = edgesToCss(model.xs, density);
  css.ys = edgesToCss(model.ys, density);
  for (PageCell& c : css.cells) {
    // Both far edges are read before left and top are overwritten. Sizes come from rounded edges
    // so that neighbours share them: at density 2, left 1 and width 3 give edges 1 and 2, so width
    // 1, where rounding 3 by itself would give 2 and overlap the next piece.
    const int right = cssPixels(c.left + c.width, density);
    const int bottom = cssPixels(c.top + c.height, density);
    c.left = cssPixels(c.left, density);
    c.top = cssPixels(c.top, density);
    c.width = right - c.left;
    c.height = bottom - c.top;
    if (c.width <= 0 || c.height <= 0) {
      // The file name is filled in last, so a "%1" within it is not taken for a placeholder.
      throw kt::Error(QStringLiteral("At density %1 the piece %2 would be less than one CSS pixel "
                                     "wide or high: make it at least %1 pixels on each side.")
                          .arg(density)
                          .arg(c.file)
                          .toStdString());
    }
  }
  for (PageArea& a : css.areas) {
    a.x1 = cssPixels(a.x1, density);
    a.y1 = cssPixels(a.y1, density);
    a.x2 = cssPixels(a.x2, density);
    a.y2 = cssPixels(a.y2, density);
  }
  return css;
}

QString densityFile(const QString& file, int level) {
  if (level <= 1) return file;
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  const QString suffix = QStringLiteral("@%1x").arg(level);
  return dot < 0 ? file + suffix : file.left(dot) + suffix + file.mid(dot);
}

QByteArray densityAddress(const QString& file, int level) {
  if (level <= 1) return htmlFileAddress(file);
  // "@" may stand in an address as it is.
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot < 0 ? file : file.left(dot);
  const QString extension = dot < 0 ? QString() : file.mid(dot);
  return htmlFileAddress(stem) + '@' + QByteArray::number(level) + 'x' + htmlFileAddress(extension);
}

QByteArray srcsetValue(const QString& base, const QString& file, int density) {
  if (density <= 1) return htmlText(base) + htmlFileAddress(file);
  QByteArray set;
  for (int level = 1; level <= density; ++level) {
    if (!set.isEmpty()) set += ", ";
    set += htmlText(base) + densityAddress(file, level) + ' ' + QByteArray::number(level) + 'x';
  }
  return set;
}

QByteArray srcsetAttribute(const QString& base, const QString& file, int density) {
  if (density <= 1) return {};
  return " srcset=\"" + srcsetValue(base, file, density) + "\"";
}

}  // namespace kt::pages
