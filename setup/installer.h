#pragma once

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
};

// One row of the installed file set, in the order of installation.
struct InstalledFile {
  const char* source;
  const char* installed;
  const char* record;
  const char* desktopRecord;  // desktop shortcut's record value, or nullptr
  const char* groupRecord;    // group shortcut's record value, or nullptr
  bool program;               // the program: the uninstall entry starts it
};
const std::array<InstalledFile, 5>& installedFileSet();

// The options for a run of the installer from sourceFolder, with the
// default destination and the user's shell folders.
InstallOptions defaultInstallOptions(const QString& sourceFolder);

// Throws a kt::Error naming the problem when the group name cannot name a
// folder while a shortcut needs it.
void checkGroupName(const InstallOptions& options);

// Installs: makes the destination folder, records "33", then copies each
// file of the set that the source folder holds, with its shortcuts, the
// uninstall entry for the program and its record value. A step that fails
// does not stop the others. Returns the failed steps, one line each (empty
// when the installation is complete). Throws, before doing anything, when
// the destination or the group name is unusable.
QStringList install(const InstallOptions& options);

// The completion page's title and message for the failures of install().
QString completionTitle(const QStringList& failures);
QString completionText(const QStringList& failures);

// The completion page's Yes: starts the installed program, whose working
// folder is the installation folder. Returns whether it started.
bool runInstalledProgram(const QString& destinationText, const ProcessStarter& start);

}  // namespace kt::setup
