/*
 * Turns stored line entries into sorted cut positions along both axes and counts the pieces they
 * make. Both public functions go through collectCuts and differ in what an unreadable number does:
 * lineCuts throws, linePieceCount skips the entry, so a count is still given for a store that
 * lineCuts refuses. No state is kept between calls.
 */
#include "workspace/line_cuts.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/error.h"
#include "workspace/line_entry.h"

namespace kt::workspace {

namespace {

// A whole decimal number with an optional sign; leading blanks are allowed.
std::optional<long long> wholeNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    v = v * 10 + (text[i].unicode() - u'0');
    // Checked after each digit, so v stays far too small to overflow. 2147483648 passes here
    // because it is valid after a minus sign; the range check below refuses it without one.
    if (v > 0x7FFFFFFFLL + 1) return std::nullopt;
  }
  const long long value = negative ? -v : v;
  if (value < -0x80000000LL || value > 0x7FFFFFFFLL) return std::nullopt;
  return value;
}

void sortUnique(std::vector<int>& cuts) {
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
}

// The cuts of the readable entries; the first unreadable one throws when
// strict, else it is left out.
LineCuts collectCuts(int width, int height, const QStringList& store, bool strict) {
  // Both picture edges go in first, so n distinct inner cuts leave n + 1 bands. At width 100, y30,
  // y30 and y250 give 0, 100, 30, 30, 100, which sortUnique reduces to 0, 30, 100.
  LineCuts cuts{{0, width}, {0, height}};
  for (const QString& entry : store) {
    const QString number = positionText(entry);
    const std::optional<long long> position = wholeNumber(number);
    if (!position) {
      if (!strict) continue;
      throw kt::Error("'" + number.toStdString() + "' is not a valid integer value (cut line '" +
                      entry.toStdString() + "')");
    }
    const bool horizontal = isHorizontalEntry(entry);
    const long long limit = horizontal ? height : width;
    (horizontal ? cuts.ys : cuts.xs)
        .push_back(static_cast<int>(std::clamp<long long>(*position, 0, limit)));
  }
  sortUnique(cuts.xs);
  sortUnique(cuts.ys);
  return cuts;
}

}  // namespace

LineCuts lineCuts(int pictureWidth, int pictureHeight, const QStringList& store) {
  return collectCuts(pictureWidth, pictureHeight, store, true);
}

int64_t linePieceCount(int pictureWidth, int pictureHeight, const QStringList& store) {
  // A zero size would merge both edges into one cut and make the product 0.
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
  const LineCuts cuts = collectCuts(pictureWidth, pictureHeight, store, false);
  return static_cast<int64_t>(cuts.xs.size() - 1) * static_cast<int64_t>(cuts.ys.size() - 1);
}

}  // namespace kt::workspace
