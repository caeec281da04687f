#include "platform/browser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace kt::platform {

namespace {

const QString kPageType = QStringLiteral("text/html");

// An XDG folder variable: its value when that is an absolute path, else the
// fallback below the home folder.
QString xdgHome(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  return QDir::isAbsolutePath(value) ? value : QDir::homePath() + QLatin1Char('/') + fallback;
}

// An XDG folder list: its absolute entries, or the defaults when it is unset or empty.
QStringList xdgDirs(const char* variable, const QStringList& fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (value.isEmpty()) return fallback;
  QStringList dirs;
  for (const QString& dir : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    if (QDir::isAbsolutePath(dir)) dirs.append(dir);
  }
  return dirs;
}

QStringList dataDirs() {
  return QStringList{xdgHome("XDG_DATA_HOME", QStringLiteral(".local/share"))} +
         xdgDirs("XDG_DATA_DIRS",
                 {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
}

// Key files (desktop entries, mimeapps.list) are UTF-8 with case-sensitive
// names; a value's escapes \s \n \t \r \\ stand for their characters.
QString unescape(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != QLatin1Char('\\') || i + 1 == value.size()) {
      out.append(c);
      continue;
    }
    const QChar next = value[++i];
    switch (next.unicode()) {
      case 's':
        out.append(QLatin1Char(' '));
        break;
      case 'n':
        out.append(QLatin1Char('\n'));
        break;
      case 't':
        out.append(QLatin1Char('\t'));
        break;
      case 'r':
        out.append(QLatin1Char('\r'));
        break;
      case '\\':
        out.append(QLatin1Char('\\'));
        break;
      default:
        out.append(c).append(next);
    }
  }
  return out;
}

// The value of the first key of that name in the first group of that name;
// empty when the file, the group or the key is missing.
QString keyFileValue(const QString& file, const QString& group, const QString& key) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QString header = QLatin1Char('[') + group + QLatin1Char(']');
  bool inGroup = false;
  while (!in.atEnd()) {
    const QString line = QString::fromUtf8(in.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      if (inGroup) return {};
      inGroup = line == header;
      continue;
    }
    if (!inGroup || line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals > 0 && line.left(equals).trimmed() == key) {
      return unescape(line.mid(equals + 1).trimmed());
    }
  }
  return {};
}

// The first installed entry that a group of the mimeapps.list files names for the type.
QString firstInstalled(const QStringList& files, const QString& group, const QString& mimeType) {
  for (const QString& file : files) {
    const QStringList ids =
        keyFileValue(file, group, mimeType).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& listed : ids) {
      QString id = listed.trimmed();
      if (!desktopEntryFile(id).isEmpty()) return id;
    }
  }
  return {};
}

}  // namespace

QString browserPathFromCommand(const QString& command) {
  if (command.startsWith(QLatin1Char('"'))) {
    const qsizetype close = command.indexOf(QLatin1Char('"'), 1);
    return command.mid(1, close < 0 ? -1 : close - 1);
  }
  QString path = command.left(command.indexOf(QLatin1Char(' ')));
  return path.remove(QLatin1Char('"'));
}

QStringList mimeAppsFiles() {
  QStringList desktops;
  for (const QString& name :
       qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    desktops.append(name.toLower());
  }
  QStringList folders = QStringList{xdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"))} +
                        xdgDirs("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
  for (const QString& dir : dataDirs()) folders.append(dir + QStringLiteral("/applications"));

  QStringList files;
  for (const QString& folder : folders) {
    for (const QString& desktop : desktops) {
      files.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
    }
    files.append(folder + QStringLiteral("/mimeapps.list"));
  }
  return files;
}

QString desktopEntryFile(const QString& id) {
  if (id.isEmpty() || id.contains(QLatin1Char('/'))) return {};
  for (const QString& dir : dataDirs()) {
    QString file = dir + QStringLiteral("/applications/") + id;
    if (QFileInfo(file).isFile()) return file;
  }
  return {};
}

QString defaultDesktopEntry(const QString& mimeType) {
  const QStringList files = mimeAppsFiles();
  QString id = firstInstalled(files, QStringLiteral("Default Applications"), mimeType);
  // The older lists of the data folders, as xdg-mime reads them: each
  // folder's defaults.list, then its cache of the installed entries' types.
  for (const QString& dir : dataDirs()) {
    if (!id.isEmpty()) break;
    const QString applications = dir + QStringLiteral("/applications/");
    id = firstInstalled({applications + QStringLiteral("defaults.list")},
                        QStringLiteral("Default Applications"), mimeType);
    if (id.isEmpty()) {
      id = firstInstalled({applications + QStringLiteral("mimeinfo.cache")},
                          QStringLiteral("MIME Cache"), mimeType);
    }
  }
  if (id.isEmpty()) id = firstInstalled(files, QStringLiteral("Added Associations"), mimeType);
  return id;
}

QString defaultProgram(const QString& mimeType) {
  const QString entry = desktopEntryFile(defaultDesktopEntry(mimeType));
  if (entry.isEmpty()) return {};
  return browserPathFromCommand(
      keyFileValue(entry, QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
}

QString GetBrowserPath() { return defaultProgram(kPageType); }

bool openWithDefault(const QString& mimeType, const QString& target) {
  // The target is one argument, blanks and all, and no shell reads it.
  const QString program = defaultProgram(mimeType);
  if (!program.isEmpty() && QProcess::startDetached(program, {target})) return true;
  return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

void OpenInBrowser(const QString& target) { openWithDefault(kPageType, target); }

void openMailAddress(const QString& address) {
  openWithDefault(QStringLiteral("x-scheme-handler/mailto"), QStringLiteral("mailto:") + address);
}

}  // namespace kt::platform
