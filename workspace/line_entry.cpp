/*
 * Converts cut lines to and from their text entries. parseLineEntry takes the direction from the
 * whole entry and the number from the text after the first character. What horizontalEntry and
 * verticalEntry write, it reads back unchanged.
 */
#include "workspace/line_entry.h"

#include <limits>

#include "platform/error.h"

namespace kt::workspace {

namespace {

// Writes *out only on success. Blanks are refused, even leading ones, which wholeNumber in
// line_cuts.cpp accepts.
bool parseDecimal(const QString& text, int* out) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  if (i == text.size()) return false;
  // Accumulate as a negative number so that the lowest 32-bit value fits.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int>::max()} + 1;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
    if (value > kLimit) return false;
  }
  // The magnitude 2147483648 needs the minus sign: "-2147483648" passes, "2147483648" does not.
  if (!negative && value == kLimit) return false;
  *out = static_cast<int>(negative ? -value : value);
  return true;
}

}  // namespace

bool isHorizontalEntry(const QString& entry) { return entry.contains(u'x', Qt::CaseSensitive); }

QString positionText(const QString& entry) { return entry.mid(1); }

LineEntry parseLineEntry(const QString& entry) {
  LineEntry result;
  result.horizontal = isHorizontalEntry(entry);
  const QString text = positionText(entry);
  if (!parseDecimal(text, &result.position)) {
    throw Error(formatMessage("'%s' is not a valid integer value", text.toStdString()));
  }
  return result;
}

QString horizontalEntry(int y) { return QStringLiteral("x") + QString::number(y); }

// Reading does not look for the "y"; it is the missing "x" that makes the line vertical.
QString verticalEntry(int x) { return QStringLiteral("y") + QString::number(x); }

}  // namespace kt::workspace
