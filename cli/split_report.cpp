/*
 * Turns the outcome of one picture's split into a compact JSON object and writes it, with a line
 * feed, to a file or to standard output. reportLine builds the text from a PictureReport and from
 * the sizes of the files on disk, so the pieces must be written before it runs. SplitReport opens
 * its target once, on construction, and flushes after each line; a failure to open or write is
 * thrown as kt::Error.
 */
#include "cli/split_report.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>

#include "platform/error.h"

namespace kt::cli {

namespace {

QJsonValue pathOrNull(const QString& path) {
  return path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QDir::toNativeSeparators(path));
}

// A default QSize is -1 by -1 and counts as invalid, so an unknown size appears as null instead of
// -1.
QJsonValue numberOrNull(QSize size, int number) {
  return !size.isValid() ? QJsonValue(QJsonValue::Null) : QJsonValue(number);
}

}  // namespace

// An error outranks warnings: a picture with both gives 1.
int PictureReport::status() const {
  if (error) return 1;
  return warnings.isEmpty() ? 0 : 2;
}

QByteArray reportLine(const PictureReport& picture) {
  QJsonArray files;
  for (qsizetype i = 0; i < picture.files.size(); ++i) {
    // pixelSizes may be shorter than files; a file past its end gets an invalid size, and so null
    // for width and height.
    const QSize pixels = static_cast<std::size_t>(i) < picture.pixelSizes.size()
                             ? picture.pixelSizes[static_cast<std::size_t>(i)]
                             : QSize();
    QJsonObject file;
    file.insert(QStringLiteral("path"), QDir::toNativeSeparators(picture.files[i]));
    file.insert(QStringLiteral("width"), numberOrNull(pixels, pixels.width()));
    file.insert(QStringLiteral("height"), numberOrNull(pixels, pixels.height()));
    file.insert(QStringLiteral("bytes"), QFileInfo(picture.files[i]).size());
    files.append(file);
  }
  QJsonObject line;
  line.insert(QStringLiteral("picture"), picture.picture);
  line.insert(QStringLiteral("width"), numberOrNull(picture.size, picture.size.width()));
  line.insert(QStringLiteral("height"), numberOrNull(picture.size, picture.size.height()));
  line.insert(QStringLiteral("folder"), pathOrNull(picture.folder));
  line.insert(QStringLiteral("page"), pathOrNull(picture.page));
  line.insert(QStringLiteral("files"), files);
  line.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(picture.warnings));
  line.insert(QStringLiteral("error"),
              picture.error ? QJsonValue(*picture.error) : QJsonValue(QJsonValue::Null));
  line.insert(QStringLiteral("seconds"), picture.seconds);
  line.insert(QStringLiteral("status"), picture.status());
  return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

SplitReport::SplitReport(const QString& path) : m_path(path) {
  // The comma expression sets the name before opening and yields the result of open, so both
  // branches give one success flag.
  const bool opened = path == QLatin1String("-")
                          ? m_file.open(stdout, QIODevice::WriteOnly)
                          : (m_file.setFileName(path), m_file.open(QIODevice::WriteOnly));
  if (!opened) {
    throw kt::Error(QStringLiteral("--report: cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(path), m_file.errorString())
                        .toStdString());
  }
}

void SplitReport::write(const PictureReport& picture) {
  const QByteArray line = reportLine(picture) + '\n';
  // A full disk may show only when buffered bytes are flushed, so both a short write and a failed
  // flush count as failure.
  if (m_file.write(line) != line.size() || !m_file.flush()) {
    throw kt::Error(QStringLiteral("--report: cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), m_file.errorString())
                        .toStdString());
  }
}

}  // namespace kt::cli
