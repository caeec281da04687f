#pragma once

#include <QFile>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kt::cli {

// What became of one picture, as --report writes it.
struct PictureReport {
  QString picture;  // as given
  QSize size;       // invalid when the picture was not read
  QString folder;   // the output folder; empty when nothing was written
  QString page;     // the page; empty when none was written
  QStringList files;
  std::vector<QSize> pixelSizes;  // one for each of files; invalid for the page
  QStringList warnings;
  std::optional<QString> error;  // the failure's message
  double seconds = 0;
  // The exit status the picture alone gives: 0 written, 2 written with
  // warnings, 1 failed.
  int status() const;
};

// The file of --report: one JSON object a picture, one a line (JSON Lines).
// "-" is standard output.
class SplitReport {
 public:
  // Opens the file (replacing it); throws kt::Error naming it when it
  // cannot be written.
  explicit SplitReport(const QString& path);
  // Writes the picture's line, the files' byte counts read from the disk.
  void write(const PictureReport& picture);

 private:
  QFile m_file;
  QString m_path;
};

// The picture's line, without its line feed.
QByteArray reportLine(const PictureReport& picture);

}  // namespace kt::cli
