/*
 * Turns a picture's size into the cut positions between its pieces, either from one piece size or
 * from a list of stored cut lines. Both ways give each axis as an ascending list without repeats
 * that starts at 0 and ends at the picture's edge, so neighbouring entries bound a band at least
 * one pixel wide. Bad input throws kt::Error before a grid is returned.
 */
#include "split/grid_layout.h"

#include <algorithm>
#include <string>

#include "platform/error.h"

namespace kt::split {

namespace {

void requirePicture(int width, int height) {
  if (width <= 0 || height <= 0) throw kt::Error("There is no picture to split");
}

// Bands of the given size across the whole length: 0, size, 2 size, ... length.
std::vector<int> equalCuts(int length, int size, const char* what) {
  if (size <= 0) throw kt::Error(std::string("No piece ") + what + " is selected");
  if (size > length || length % size != 0) {
    throw kt::Error("The piece " + std::string(what) + " " + std::to_string(size) +
                    " does not divide the picture " + what + " " + std::to_string(length));
  }
  std::vector<int> cuts;
  for (int at = 0; at <= length; at += size) {
    cuts.push_back(at);
    // Stops before another step could overflow int when length is near its maximum.
    if (at == length) break;
  }
  return cuts;
}

// A whole decimal number with an optional sign; leading blanks are allowed.
bool parseWholeNumber(const QString& text, long long& value) {
  int i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i].unicode() - '0');
    // Checked at each digit so v cannot overflow; 2147483648 passes here for the sake of
    // -2147483648, and the last line refuses it when positive.
    if (v > 0x7FFFFFFFLL + 1) return false;
  }
  value = negative ? -v : v;
  return value >= -0x80000000LL && value <= 0x7FFFFFFFLL;
}

void sortUnique(std::vector<int>& cuts) {
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
}

}  // namespace

Grid equalGrid(int pictureWidth, int pictureHeight, int pieceWidth, int pieceHeight) {
  requirePicture(pictureWidth, pictureHeight);
  return {equalCuts(pictureWidth, pieceWidth, "width"),
          equalCuts(pictureHeight, pieceHeight, "height")};
}

Grid linesGrid(int pictureWidth, int pictureHeight, const QStringList& store) {
  requirePicture(pictureWidth, pictureHeight);
  Grid grid{{0, pictureWidth}, {0, pictureHeight}};
  for (const QString& entry : store) {
    const QString number = entry.mid(1);
    long long position = 0;
    if (!parseWholeNumber(number, position)) {
      throw kt::Error("'" + number.toStdString() + "' is not a valid integer value (cut line '" +
                      entry.toStdString() + "')");
    }
    // The number has parsed by now, so an x can only be the first character; an entry with any
    // other first character cuts vertically.
    const bool horizontal = entry.contains('x');
    const long long limit = horizontal ? pictureHeight : pictureWidth;
    // In a picture 300 high, x500 becomes 300 and then merges with the bottom edge.
    const int clamped = static_cast<int>(std::clamp<long long>(position, 0, limit));
    (horizontal ? grid.ys : grid.xs).push_back(clamped);
  }
  sortUnique(grid.xs);
  sortUnique(grid.ys);
  return grid;
}

}  // namespace kt::split
