#include "platform/shell_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <stdlib.h>
#endif

namespace kt::platform {

namespace {

QString homeFolder() { return QDir::homePath(); }

// An XDG base folder: the variable when it holds an absolute path (relative
// ones are to be ignored), else the default below the home folder.
QString xdgBase(const char* variable, const QString& fallbackBelowHome) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return homeFolder() + QLatin1Char('/') + fallbackBelowHome;
}

// The user's folder of that kind as `xdg-user-dir NAME` answers it; empty
// when the tool is missing or gives no absolute path.
QString xdgUserDir(const QString& name) {
  QProcess query;
  query.start(QStringLiteral("xdg-user-dir"), {name}, QIODevice::ReadOnly);
  if (query.waitForStarted(2000) && query.waitForFinished(5000) &&
      query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0) {
    QString answer = QString::fromLocal8Bit(query.readAllStandardOutput());
    while (answer.endsWith(QLatin1Char('\n'))) answer.chop(1);
    if (QDir::isAbsolutePath(answer)) return QDir::cleanPath(answer);
  } else if (query.state() != QProcess::NotRunning) {
    query.kill();
    query.waitForFinished(1000);
  }
  return QString();
}

}  // namespace

QString desktopFolder() {
  const QString folder = xdgUserDir(QStringLiteral("DESKTOP"));
  return folder.isEmpty() ? homeFolder() + QStringLiteral("/Desktop") : folder;
}

QString picturesFolder() {
  const QString folder = xdgUserDir(QStringLiteral("PICTURES"));
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : homeFolder();
}

QString programsFolder() {
  return xdgBase("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/applications");
}

QString programFilesFolder() { return homeFolder() + QStringLiteral("/.local/opt"); }

QString temporaryFolder() { return QDir::cleanPath(QDir::tempPath()); }

QString configFolder() {
  return xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/korvo-tilvara");
}

QString makePrivateTemporaryFolder() {
#ifdef Q_OS_UNIX
  // mkdtemp makes the folder with mode 0700 and fails rather than reuse a
  // name that another user may have planted.
  QByteArray pattern =
      QFile::encodeName(temporaryFolder() + QStringLiteral("/korvo-tilvara-XXXXXX"));
  if (::mkdtemp(pattern.data()) == nullptr) return QString();
  return QFile::decodeName(pattern);
#else
  QTemporaryDir dir(temporaryFolder() + QStringLiteral("/korvo-tilvara-XXXXXX"));
  if (!dir.isValid()) return QString();
  dir.setAutoRemove(false);
  return dir.path();
#endif
}

}  // namespace kt::platform
