/*
 * Writes and reads a list of x and y cutting positions as text, one entry per line. Saving joins
 * all entries into one byte buffer, without checking them, and hands it over in a single write.
 * Loading takes the whole file into memory, splits it at line endings and passes each non-blank
 * line through plainEntry. The first refused line ends the load with an exception, so a caller
 * gets a full list or none.
 */
#include "cutfiles/line_file.h"

#include <QFile>
#include <QSaveFile>

#include "cutfiles/cutting_file.h"
#include "platform/ansi_text.h"
#include "platform/error.h"

namespace kt::cutfiles {

namespace {

// How much of a refused line the message quotes.
constexpr qsizetype kQuotedLength = 40;

std::string quoted(const QString& file) { return '"' + file.toStdString() + '"'; }

// "x" or "y", an optional sign and decimal digits within int's range, in its
// plain form; empty when the text is no such entry.
QString plainEntry(const QByteArray& text) {
  if (text.size() < 2 || (text[0] != 'x' && text[0] != 'y')) return {};
  const QByteArray number = text.mid(1);
  // The size test above guarantees at least one character here. A sign alone, as in "x+", leaves
  // no digits and is refused.
  const qsizetype firstDigit = number[0] == '+' || number[0] == '-' ? 1 : 0;
  if (firstDigit == number.size()) return {};
  for (qsizetype i = firstDigit; i < number.size(); ++i) {
    if (number[i] < '0' || number[i] > '9') return {};
  }
  bool ok = false;
  const int position = number.toInt(&ok);
  if (!ok) return {};
  // Rebuilding from the number drops a plus sign and leading zeros: "y+07" becomes "y7".
  return QLatin1Char(text[0]) + QString::number(position);
}

}  // namespace

void saveLineFile(const QString& file, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes.append(platform::toAnsi(line)).append("\r\n");
  // Written beside the target and renamed over it only when complete.
  QSaveFile out(file);
  // The order matters: without a successful commit, QSaveFile discards what was written and the
  // old file stays.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    throw Error("Cannot create file " + quoted(file) + ". " + out.errorString().toStdString());
  }
}

QStringList loadLineFile(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    throw Error("Cannot open file " + quoted(file) + ". " + in.errorString().toStdString());
  }
  if (in.size() > kMaxCuttingFileSize) {
    throw Error("The file " + quoted(file) + " is too large to be a line cutting file.");
  }
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) {
    throw Error("Cannot read file " + quoted(file) + ". " + in.errorString().toStdString());
  }

  QStringList entries;
  int lineNumber = 0;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype stop = start;
    while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
    const QByteArray line = bytes.mid(start, stop - start).trimmed();
    // CR LF counts as one ending: in "x5\r\ny7" stop is 2 and start becomes 4. After a last line
    // without an ending, start passes the size and the loop stops.
    start = stop + (bytes.mid(stop, 2) == "\r\n" ? 2 : 1);
    // Counted before blank lines are skipped, so the number in the message matches the line in the
    // file.
    ++lineNumber;
    if (line.isEmpty()) continue;
    const QString entry = plainEntry(line);
    if (entry.isEmpty()) {
      QString shown = platform::fromAnsi(line.left(kQuotedLength));
      if (line.size() > kQuotedLength) shown += QStringLiteral("...");
      throw Error("Line " + std::to_string(lineNumber) + " of " + quoted(file) +
                  " is not a cutting line: \"" + shown.toStdString() +
                  "\". A line holds x or y followed by a whole number.");
    }
    entries.append(entry);
  }
  return entries;
}

}  // namespace kt::cutfiles
