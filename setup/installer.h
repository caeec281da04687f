#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

#include "setup/process_starter.h"

namespace kt::setup {

// What the installer is asked to do: the choices of the destination page
// and the folders it works with.
struct InstallOptions {
  QString sourceFolder;     // the folder that holds setup.exe and its files
  QString destinationText;  // as typed
  QString groupName = QStringLiteral("Korvo Tilvara");
  bool makeGroup = true;            // group shortcuts, "Group" and "32"
  bool makeDesktopShortcut = true;  // the desktop shortcut
  QString desktopFolder;
  QString programsFolder;
  // The program's icon as a PNG file's bytes, drawn by the front; written
  // beside the program for the launchers (none when empty).
  QByteArray icon;
  // Where the launchers and the completion page start the program.
  QString workingFolder;
};

// The icon beside the program and its uninstall record value.
inline constexpr char kIconFile[] = "tilvara.png";
inline constexpr char kIconRecord[] = "10";

// One row of the installed file set, in the order of installation.
struct InstalledFile {
  const char* source;
  const char* installed;
  const char* record;
  const char* desktopRecord;  // desktop shortcut's record value, or nullptr
  const char* groupRecord;    // group shortcut's record value, or nullptr
  const char* launcherName;   // the group shortcut's name in the menu
  bool program;               // the program: the uninstall entry starts it
  // The installed file (of an earlier row) that the group shortcut opens
  // instead, once it is installed: the manual's launcher opens the manual
  // as a web page, as the desktop types a ".hlp" file as a Windows help
  // file that nothing opens. nullptr: the file itself.
  const char* launcherOpens = nullptr;
};
const std::array<InstalledFile, 6>& installedFileSet();

// The options for a run of the installer from sourceFolder, with the
// default destination, the user's shell folders and pictures folder.
InstallOptions defaultInstallOptions(const QString& sourceFolder);

// Throws a kt::Error naming the problem when the group name cannot name a
// folder while a shortcut needs it.
void checkGroupName(const InstallOptions& options);

// Installs: makes the destination folder, records "33", writes the icon
// (record "10"), then copies each file of the set that the source folder
// holds, with its shortcuts, the uninstall entry for the program and its
// record value. A step that fails does not stop the others. Returns the
// failed steps, one line each (empty when the installation is complete). Throws, before doing
// anything, when the destination or the group name is unusable. A missing
// desktop folder is made first; when it cannot be made the desktop launcher
// is skipped, and that is a failed step.
QStringList install(const InstallOptions& options);

// What install() did: the failed steps and, in the same order, their causes
// (the step, the file or folder, the system's reason).
struct InstallOutcome {
  QStringList failures;
  QStringList causes;
};
InstallOutcome installWithCauses(const InstallOptions& options);

// The completion page's title and message for the failures of install().
QString completionTitle(const QStringList& failures);
QString completionText(const QStringList& failures);
// The message with the causes of the failures after the failed steps.
QString completionMessage(const InstallOutcome& outcome);

// The completion page's Yes: starts the installed program in workingFolder,
// as its launchers do. Returns whether it started.
bool runInstalledProgram(const QString& destinationText, const QString& workingFolder,
                         const ProcessStarter& start);

}  // namespace kt::setup
