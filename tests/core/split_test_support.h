#pragma once

// Small helpers shared by the split tests: a test picture, file reading and
// running the independent tools that judge our files.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <exception>
#include <string>

#include "platform/error.h"
#include "raster/picture.h"
#include "split/split_command.h"
#include "workspace/tmrect.h"

namespace kt::split::testing {

// A picture whose every pixel differs from its neighbours in all three
// channels, so that flips, shifts and red/blue swaps all show.
inline kt::raster::Picture patternPicture(int width, int height) {
  kt::raster::Picture picture(width, height, kt::raster::Picture::Format::Rgb32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.setPixel(x, y,
                       qRgb((x * 7 + y * 3) & 255, (x * 5 ^ y * 9) & 255, (x + y * 13 + 40) & 255));
    }
  }
  return picture;
}

// The picture's pixels as red, green, blue bytes, rows from the top; of a
// Picture or a QImage.
template <typename Image>
QByteArray rgbBytes(const Image& image) {
  QByteArray out;
  out.reserve(image.width() * image.height() * 3);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      out.append(static_cast<char>(qRed(p)));
      out.append(static_cast<char>(qGreen(p)));
      out.append(static_cast<char>(qBlue(p)));
    }
  }
  return out;
}

// A rectangle from (x1, y1) to (x2, y2) that links to "next.htm".
inline kt::workspace::TMRect linkedRect(int x1, int y1, int x2, int y2) {
  kt::workspace::TMRect r;
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;
  r.url = QStringLiteral("next.htm");
  return r;
}

inline QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool toolExists(const QString& program) { return QFileInfo(program).isExecutable(); }

// Runs a tool and returns what it printed; exitCode gets its exit code
// (-1 when it could not start or crashed).
inline QByteArray runTool(const QString& program, const QStringList& args, int& exitCode) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForStarted() || !process.waitForFinished(60000) ||
      process.exitStatus() != QProcess::NormalExit) {
    exitCode = -1;
    return {};
  }
  exitCode = process.exitCode();
  return process.readAllStandardOutput();
}

// The message of the failure a split ends with, or "no error".
inline std::string errorOf(const SplitRequest& r) {
  try {
    runSplit(r);
  } catch (const kt::Error& e) {
    return e.what();
  }
  return "no error";
}

// What the user reads when the split fails; "no error" when it does not.
inline std::string failureOf(const SplitRequest& r) {
  try {
    runSplit(r);
  } catch (const std::exception& e) {
    return kt::userMessage(e);
  }
  return "no error";
}

}  // namespace kt::split::testing
