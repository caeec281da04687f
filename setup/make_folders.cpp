/*
 * Makes a folder path from the root down, so that a failure can be told by the exact component
 * that stopped it.
 */
#include "setup/make_folders.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace kt::setup {

FolderMaking makeFolders(const QString& directory) {
  FolderMaking result;
  const QStringList components = directory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString reached = QStringLiteral("/");
  qsizetype next = 0;
  // "/home//a/b" with only "/home" present walks one component and makes two. An existing file in
  // the way is not a folder, so the walk stops there and mkdir reports it.
  while (next < components.size() && QFileInfo(reached + components[next]).isDir()) {
    reached += components[next++] + QLatin1Char('/');
  }
  for (; next < components.size(); ++next) {
    const QString folder = reached + components[next];
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
      result.reason = qt_error_string(errno);
      result.failedFolder = folder;
      return result;
    }
    result.made << folder;
    reached = folder + QLatin1Char('/');
  }
  return result;
}

}  // namespace kt::setup
