/*
 * Builds the advice for a piece size that does not divide the picture evenly. pieceSizeHint checks
 * width and height separately, asks nearestDivisors for sizes that fit each failing side, then
 * adds two other ways out, one of them a grid counted by countOf. An empty string means there is
 * nothing to suggest.
 */
#include "cli/size_hint.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "workspace/equal_pieces.h"

namespace kt::cli {

namespace {

// "the nearest widths that divide 4272 are 89 and 178": the largest
// divisor below `size` and the smallest above it, as there are.
QString nearestDivisors(const char* side, int length, int size) {
  std::vector<int> divisors = kt::workspace::exactDivisors(length);
  divisors.insert(divisors.begin(), 1);
  // The search needs the divisors in ascending order. For length 4272 and size 100 it stops at
  // 178, and the entry before it is 89. A size above every divisor leaves only the one below.
  const auto above = std::lower_bound(divisors.begin(), divisors.end(), size);
  QStringList sizes;
  if (above != divisors.begin()) sizes << QString::number(*(above - 1));
  if (above != divisors.end()) sizes << QString::number(*above);
  if (sizes.size() == 1) {
    return QStringLiteral("the nearest %1 that divides %2 is %3")
        .arg(QLatin1String(side))
        .arg(length)
        .arg(sizes[0]);
  }
  return QStringLiteral("the nearest %1s that divide %2 are %3 and %4")
      .arg(QLatin1String(side))
      .arg(length)
      .arg(sizes[0], sizes[1]);
}

bool divides(int size, int length) { return size <= length && length % size == 0; }

// About as many pieces of `size` as `length` holds, at least one.
int countOf(int length, int size) {
  // 4272 / 100 is 42.72 and rounds to 43; 100 / 300 rounds to 0 and is raised to 1.
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(length) / size)));
}

}  // namespace

QString pieceSizeHint(const SplitOptions& options, QSize picture) {
  // A positive pieceWidth stands for the whole pair, so pieceHeight must be positive with it: both
  // serve as divisors below.
  if (options.layout != LayoutChoice::Equal || options.pieceWidth <= 0 || options.remainder ||
      picture.isEmpty()) {
    return {};
  }
  const int width = picture.width();
  const int height = picture.height();
  QStringList nearest;
  if (!divides(options.pieceWidth, width)) {
    nearest << nearestDivisors("width", width, options.pieceWidth);
  }
  if (!divides(options.pieceHeight, height)) {
    nearest << nearestDivisors("height", height, options.pieceHeight);
  }
  if (nearest.isEmpty()) return {};
  const QString piece = QStringLiteral("%1x%2").arg(options.pieceWidth).arg(options.pieceHeight);
  const int columns = countOf(width, options.pieceWidth);
  const int rows = countOf(height, options.pieceHeight);
  return nearest.join(QStringLiteral(", ")) +
         QStringLiteral(
             "; --piece %1 --remainder keeps that size with smaller pieces in the last column "
             "and row; --grid %2x%3 cuts %2 by %3 pieces of about that size")
             .arg(piece)
             .arg(columns)
             .arg(rows);
}

}  // namespace kt::cli
