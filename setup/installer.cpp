#include "setup/installer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/error.h"
#include "platform/shell_folders.h"
#include "setup/copy_one_file.h"
#include "setup/destination.h"
#include "setup/make_folders.h"
#include "setup/shortcut.h"
#include "setup/uninstall_record.h"

namespace kt::setup {

namespace {

// The source file of that name in folder. Names match regardless of letter
// case, as they do on the system the distribution is made for.
QString findSourceFile(const QString& folder, const char* name) {
  QString exact = QDir(folder).filePath(QLatin1String(name));
  if (QFileInfo(exact).isFile()) return exact;
  const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  for (const QString& entry : entries) {
    if (entry.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      return QDir(folder).filePath(entry);
    }
  }
  return QString();
}

void writeUninstallEntry(const QString& programPath, const InstallOptions& options,
                         InstallLog& log) {
  try {
    // Failure can come back in two ways: false is logged as a failed record value, and a kt::Error
    // is logged with its own message, so neither ends the installation.
    if (!WriteUninstallEntry(programPath, options.makeGroup, options.groupName)) {
      log.recordFailed(QStringLiteral("UninstallString"));
    }
  } catch (const kt::Error& e) {
    log.failed(QString::fromStdString(e.what()));
  }
}

// Writes the launchers' icon beside the program and records it, so that the
// uninstaller removes it with the program's files. Returns its path, or an
// empty text when there is no icon.
QString writeIcon(const QString& folder, const QByteArray& png, InstallLog& log) {
  if (png.isEmpty()) return QString();
  QString path = folder + QLatin1String(kIconFile);
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(png) != png.size() || !out.commit()) {
    log.fileFailed(path, out.errorString());
    return QString();
  }
  recordValue(QLatin1String(kIconRecord), path, log);
  return path;
}

// Makes the desktop folder when it is missing, as the desktop does when it
// sets up the user's folders. Returns whether it is there for the launcher;
// when it cannot be made the launcher is skipped, and the log says why.
bool prepareDesktopFolder(const QString& desktop, InstallLog& log) {
  const FolderMaking making = makeFolders(desktop);
  if (making.complete()) return true;
  log.desktopSkipped(desktop, making.failedFolder, making.reason);
  return false;
}

}  // namespace

const std::array<InstalledFile, 6>& installedFileSet() {
  static const std::array<InstalledFile, 6> files = {{
      {"FILE_ID.DIZ", "FILE_ID.DIZ", "1", nullptr, nullptr, nullptr, false},
      {"setup.exe", "tilvara.exe", "2", "6", "5", "Korvo Tilvara", true},
      // The manual as a web page, for its launcher; the same text as the
      // help file F1 shows.
      {"tilvara.html", "tilvara.html", "11", nullptr, nullptr, nullptr, false},
      {"tilvara.hlp", "tilvara.hlp", "3", nullptr, "7", "Korvo Tilvara Manual", false,
       "tilvara.html"},
      {"tvdll.dll", "tvdll.dll", "9", nullptr, nullptr, nullptr, false},
      {"Readme.txt", "Readme.txt", "4", nullptr, "8", "Read Me", false},
  }};
  return files;
}

InstallOptions defaultInstallOptions(const QString& sourceFolder) {
  // The group name and both shortcut choices keep the struct's initial values, and the icon stays
  // empty until the caller fills it in.
  InstallOptions options;
  options.sourceFolder = sourceFolder;
  options.destinationText = defaultDestination(kt::platform::programFilesFolder());
  options.desktopFolder = kt::platform::desktopFolder();
  options.programsFolder = kt::platform::programsFolder();
  options.workingFolder = kt::platform::picturesFolder();
  return options;
}

void checkGroupName(const InstallOptions& options) {
  // The desktop shortcut needs the name as well, because its file is named after the group.
  if (!options.makeGroup && !options.makeDesktopShortcut) return;
  const QString& name = options.groupName;
  // The name is appended to the programs folder as one path component: ".." would lead to the
  // parent folder, and a slash would add another level.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/'))) {
    throw kt::Error(kt::formatMessage(
        "\"%s\" cannot name the program group: enter a name without a slash.", name.toStdString()));
  }
}

QStringList install(const InstallOptions& options) { return installWithCauses(options).failures; }

InstallOutcome installWithCauses(const InstallOptions& options) {
  checkDestination(options.destinationText);
  checkGroupName(options);
  InstallLog log;
  makeDestinationFolders(options.destinationText, log);
  recordValue(QStringLiteral("33"), options.destinationText, log);

  const QString folder = destinationFolder(options.destinationText);
  const QString icon = writeIcon(folder, options.icon, log);
  const ShortcutFolders shortcuts{options.desktopFolder,
                                  options.programsFolder + QLatin1Char('/') + options.groupName,
                                  options.groupName, icon, options.workingFolder};
  const bool desktopWanted =
      options.makeDesktopShortcut && prepareDesktopFolder(options.desktopFolder, log);
  QStringList installedFiles;
  for (const InstalledFile& file : installedFileSet()) {
    const QString source = findSourceFile(options.sourceFolder, file.source);
    if (source.isEmpty()) continue;
    const QString installed = folder + QLatin1String(file.installed);
    QString reason;
    const bool copied = CopyOneFile(source, installed, &reason);
    if (copied) installedFiles.append(installed);
    if (!copied) log.fileFailed(installed, reason);
    QString opened = installed;
    if (file.launcherOpens != nullptr &&
        installedFiles.contains(folder + QLatin1String(file.launcherOpens))) {
      opened = folder + QLatin1String(file.launcherOpens);
    }
    if (file.desktopRecord != nullptr && desktopWanted) {
      MakeShortcut(installed, ShortcutPlace::Desktop, QLatin1String(file.desktopRecord),
                   options.groupName, shortcuts, log);
    }
    if (file.groupRecord != nullptr && options.makeGroup) {
      MakeShortcut(installed, ShortcutPlace::Group, QLatin1String(file.groupRecord),
                   QLatin1String(file.launcherName), shortcuts, log, opened);
    }
    if (file.program) writeUninstallEntry(installed, options, log);
    // Only a file that the installer wrote is recorded for removal.
    if (copied) recordValue(QLatin1String(file.record), installed, log);
  }
  return {log.failures(), log.causes()};
}

QString completionTitle(const QStringList& failures) {
  return failures.isEmpty() ? QStringLiteral("Installation Complete!")
                            : QStringLiteral("Installation Incomplete!");
}

// With failures, the message lists them one per line below its heading, in the order they were
// logged.
QString completionText(const QStringList& failures) {
  if (failures.isEmpty()) return QStringLiteral("Korvo Tilvara has been succesfully installed.");
  return QStringLiteral("Korvo Tilvara could not be installed completely:\n") +
         failures.join(QLatin1Char('\n'));
}

QString completionMessage(const InstallOutcome& outcome) {
  QString text = completionText(outcome.failures);
  if (outcome.failures.isEmpty() || outcome.causes.isEmpty()) return text;
  return text + QStringLiteral("\n\n") + outcome.causes.join(QLatin1Char('\n'));
}

bool runInstalledProgram(const QString& destinationText, const QString& workingFolder,
                         const ProcessStarter& start) {
  // Building the path with destinationFolder(), as install() does, finds the same file whether or
  // not the text ends in a separator.
  return start(destinationFolder(destinationText) + QStringLiteral("tilvara.exe"), {},
               workingFolder);
}

}  // namespace kt::setup
