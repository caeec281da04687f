/*
 * Works out and creates the folder that receives a picture's pieces, named after the picture
 * inside a start folder. The path is built and its name checked first, without touching the disk;
 * then the start folder must exist, a folder already there is reused, and otherwise one is made.
 * Failures throw kt::Error with the path in native separators where one is named.
 */
#include "split/output_folder.h"

#include <QDir>
#include <QFileInfo>

#include "platform/error.h"

namespace kt::split {

namespace {

std::string shown(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

}  // namespace

// Compares against the directory's own listing, so the name must match in case even where the file
// system ignores case. Hidden and system entries count, and so does a link to a directory, since
// isDir() follows links.
bool directoryTest(const QString& folder, const QString& name) {
  const QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    if (entry.fileName() == name && entry.isDir()) return true;
  }
  return false;
}

QString makeOutputFolder(const QString& startDir, const QString& pictureName) {
  bool made = false;
  return makeOutputFolder(startDir, pictureName, made);
}

QString outputFolderPath(const QString& startDir, const QString& pictureName) {
  const QString start = QFileInfo(startDir).absoluteFilePath();
  QString folder = QDir(start).filePath(pictureName);
  if (pictureName.isEmpty()) {
    throw kt::Error("Cannot create the folder for the pieces: the picture name is empty");
  }
  // Keeps the result directly inside the start folder: "..", "a/b" or an absolute path would lead
  // elsewhere. The platform's separator is tested as well, so "a\b" is refused on Windows.
  if (pictureName == "." || pictureName == ".." || pictureName.contains('/') ||
      pictureName.contains(QDir::separator())) {
    throw kt::Error(
        kt::formatMessage("Cannot create the folder %s: the picture name is not a "
                          "usable folder name",
                          shown(folder)));
  }
  return folder;
}

// `made` is cleared first and set only after mkdir succeeds, so it stays false when a folder is
// reused or an exception is thrown.
QString makeOutputFolder(const QString& startDir, const QString& pictureName, bool& made) {
  made = false;
  QString folder = outputFolderPath(startDir, pictureName);
  const QString start = QFileInfo(startDir).absoluteFilePath();
  if (!QFileInfo(start).isDir()) {
    throw kt::Error(kt::formatMessage("The start folder %s does not exist", shown(start)));
  }
  if (directoryTest(start, pictureName)) return folder;
  // A file, or a link that leads nowhere, under the folder's name.
  const QFileInfo inTheWay(folder);
  if ((inTheWay.exists() && !inTheWay.isDir()) || (inTheWay.isSymLink() && !inTheWay.exists())) {
    throw kt::Error(kt::formatMessage(
        "Cannot create the folder %s: a file of that name is in the way", shown(folder)));
  }
  // mkdir also fails if the folder exists by now, for instance one differing only in case on a
  // file system that ignores case, which directoryTest does not match.
  if (!QDir(start).mkdir(pictureName)) {
    throw kt::Error(kt::formatMessage("Cannot create the folder %s", shown(folder)));
  }
  made = true;
  return folder;
}

}  // namespace kt::split
