/*
 * Holds the state behind the equal-pieces form and answers from it. fill derives both size lists
 * from the picture and resets their selections; the select methods then move within those lists
 * and are refused before the first fill. choice packs sizes, counts and mode into one EqualChoice,
 * from which the functions of equal_cuts.h work out the piece count and the problem text.
 */
#include "workspace/equal_pieces.h"

namespace kt::workspace {
namespace {

QStringList texts(const std::vector<int>& sizes) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(sizes.size()));
  for (int s : sizes) out << QString::number(s);
  return out;
}

int lastIndex(const std::vector<int>& list) { return static_cast<int>(list.size()) - 1; }

// A selection that names no entry falls back to the last one (-1 when the
// list is empty).
int snapped(int index, const std::vector<int>& list) {
  return index >= 0 && index < static_cast<int>(list.size()) ? index : lastIndex(list);
}

}  // namespace

std::vector<int> exactDivisors(int n) {
  // Divisors come in pairs d, n / d around the square root of n.
  std::vector<int> small;
  std::vector<int> large;
  // Comparing d with n / d avoids the overflow d * d could run into. For n below 1 the loop never
  // starts and both lists stay empty.
  for (int d = 1; d <= n / d; ++d) {
    if (n % d != 0) continue;
    small.push_back(d);
    // The root of a square number is its own partner and must be listed once.
    if (d != n / d) large.push_back(n / d);
  }
  // Drops the leading 1. For 12, small is 1, 2, 3 and large is 12, 6, 4, so the result is 2, 3, 4,
  // 6, 12.
  std::vector<int> out(small.begin() + (small.empty() ? 0 : 1), small.end());
  out.insert(out.end(), large.rbegin(), large.rend());
  return out;
}

void EqualPieces::fill(int pictureWidth, int pictureHeight) {
  m_pictureWidth = pictureWidth;
  m_pictureHeight = pictureHeight;
  m_widths = exactDivisors(pictureWidth);
  m_heights = exactDivisors(pictureHeight);
  // Old indexes would point into the replaced lists, so both selections start over; the counts and
  // the mode are kept.
  m_widthIndex = lastIndex(m_widths);
  m_heightIndex = lastIndex(m_heights);
  m_filled = true;
}

QStringList EqualPieces::widthEntries() const { return texts(m_widths); }
QStringList EqualPieces::heightEntries() const { return texts(m_heights); }

bool EqualPieces::selectWidth(int index) {
  if (!m_filled) return false;
  m_widthIndex = snapped(index, m_widths);
  return true;
}

bool EqualPieces::selectHeight(int index) {
  if (!m_filled) return false;
  m_heightIndex = snapped(index, m_heights);
  return true;
}

// Testing for -1 is enough, because fill and snapped store either -1 or an index within the list.
int EqualPieces::pieceWidth() const { return m_widthIndex < 0 ? 0 : m_widths[m_widthIndex]; }
int EqualPieces::pieceHeight() const { return m_heightIndex < 0 ? 0 : m_heights[m_heightIndex]; }

void EqualPieces::setCounts(int columns, int rows) {
  m_columns = columns;
  m_rows = rows;
}

EqualChoice EqualPieces::choice() const {
  EqualChoice c;
  c.mode = m_byCount ? EqualMode::Count : EqualMode::Divisors;
  c.pieceWidth = pieceWidth();
  c.pieceHeight = pieceHeight();
  c.columns = m_columns;
  c.rows = m_rows;
  return c;
}

int64_t EqualPieces::count() const { return equalPieceCount(pictureSize(), choice()); }

QString EqualPieces::countProblem() const {
  // The qualified name is needed because the member hides the free function. Before the first fill
  // the picture is 0 x 0, and any count would be reported as not fitting.
  return m_filled ? kt::workspace::countProblem(pictureSize(), choice()) : QString();
}

QString EqualPieces::counterText() const {
  return QString::number(count()) + QStringLiteral(" piece(s)");
}

QString EqualPieces::widthLabel() const {
  return QStringLiteral("Width: ") + QString::number(m_pictureWidth);
}

QString EqualPieces::heightLabel() const {
  return QStringLiteral("Height: ") + QString::number(m_pictureHeight);
}

}  // namespace kt::workspace
