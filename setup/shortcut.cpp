#include "setup/shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "setup/uninstall_record.h"

namespace kt::setup {

namespace {

// Escapes a value of type string or localestring: backslash and the control
// characters that would end the line; a leading blank is kept as \s.
QString escapeValue(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    switch (c.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      case ' ':
        out += i == 0 ? QLatin1String("\\s") : QLatin1String(" ");
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One argument of an Exec line: in double quotes, with ", `, $ and \ escaped
// by a backslash and % doubled, as field codes would otherwise take it.
QString quoteArgument(const QString& argument) {
  QString out = QStringLiteral("\"");
  for (QChar c : argument) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
    } else if (c == QLatin1Char('%')) {
      out += QLatin1Char('%');
    }
    out += c;
  }
  return out + QLatin1Char('"');
}

bool isProgram(const QString& target) {
  return target.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

// Returns an empty text when the launcher is written, else the reason.
QString writeLauncher(const QString& path, const QString& text) {
  QSaveFile out(path);
  const auto reason = [&out] {
    const QString why = out.errorString();
    return why.isEmpty() ? QStringLiteral("Unknown error") : why;
  };
  if (!out.open(QIODevice::WriteOnly)) return reason();
  const QByteArray bytes = text.toUtf8();
  if (out.write(bytes) != bytes.size() || !out.commit()) return reason();
  // Desktops start a launcher on the desktop only when it is executable.
  if (!QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner)) {
    return QStringLiteral("its execute permission could not be set");
  }
  return QString();
}

}  // namespace

QString shortcutPath(const QString& target, ShortcutPlace place, const ShortcutFolders& folders) {
  if (place == ShortcutPlace::Desktop) {
    return folders.desktop + QLatin1Char('/') + folders.groupName + QStringLiteral(".desktop");
  }
  return folders.group + QLatin1Char('/') + QFileInfo(target).fileName() +
         QStringLiteral(".desktop");
}

QString desktopEntryText(const QString& target, const QString& name,
                         const ShortcutFolders& folders) {
  const QString command = isProgram(target) ? quoteArgument(target)
                                            : QStringLiteral("xdg-open ") + quoteArgument(target);
  QString text = QStringLiteral("[Desktop Entry]\n") + QStringLiteral("Type=Application\n") +
                 QStringLiteral("Name=") + escapeValue(name) + QLatin1Char('\n') +
                 QStringLiteral("Exec=") + escapeValue(command) + QLatin1Char('\n');
  if (!folders.workingFolder.isEmpty()) {
    text += QStringLiteral("Path=") + escapeValue(folders.workingFolder) + QLatin1Char('\n');
  }
  if (!folders.icon.isEmpty()) {
    text += QStringLiteral("Icon=") + escapeValue(folders.icon) + QLatin1Char('\n');
  }
  return text + QStringLiteral("Categories=Graphics;\n");
}

void MakeShortcut(const QString& target, ShortcutPlace place, const QString& record,
                  const QString& name, const ShortcutFolders& folders, InstallLog& log,
                  const QString& opened) {
  // The menu folder may not exist yet on a new account; an existing group
  // folder is fine.
  if (place == ShortcutPlace::Group) QDir().mkpath(folders.group);
  const QString path = shortcutPath(target, place, folders);
  const QString& shown = place == ShortcutPlace::Desktop ? folders.groupName : name;
  const QString reason =
      writeLauncher(path, desktopEntryText(opened.isEmpty() ? target : opened, shown, folders));
  if (!reason.isEmpty()) {
    log.shortcutFailed(path, reason);
    return;
  }
  if (place == ShortcutPlace::Group) recordValue(QStringLiteral("32"), folders.group, log);
  recordValue(record, path, log);
}

}  // namespace kt::setup
