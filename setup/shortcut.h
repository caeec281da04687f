#pragma once

#include <QString>

#include "setup/install_log.h"

namespace kt::setup {

// Shortcuts are freedesktop launchers (.desktop files), named as the
// system's links would be with ".desktop" in place of ".lnk".
enum class ShortcutPlace { Desktop, Group };

struct ShortcutFolders {
  QString desktop;    // the user's desktop folder
  QString group;      // programs folder + "/" + group name
  QString groupName;  // also the name of the desktop shortcut
};

// The launcher's file: desktop + "/" + group name + ".desktop", or
// group + "/" + the target's file name + ".desktop".
QString shortcutPath(const QString& target, ShortcutPlace place, const ShortcutFolders& folders);

// The text of a launcher named name that opens target. A program (a name
// ending in ".exe") is run itself; any other file is handed to the desktop's
// opener, xdg-open. Exec quotes the file as the desktop entry rules ask, and
// Path, the working folder, is the target's folder.
QString desktopEntryText(const QString& target, const QString& name);

// Writes the launcher for target and records its path as the uninstall
// record value record ("5" to "8"); a group launcher first makes the group
// folder and records it as "32". A launcher that cannot be written is noted
// in the log and recorded nowhere, so the uninstaller never removes a file
// that the installer did not make.
void MakeShortcut(const QString& target, ShortcutPlace place, const QString& record,
                  const ShortcutFolders& folders, InstallLog& log);

}  // namespace kt::setup
