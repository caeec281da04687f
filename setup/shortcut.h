#pragma once

#include <QString>

#include "setup/install_log.h"

namespace kt::setup {

// Shortcuts are freedesktop launchers (.desktop files), named as the
// system's links would be with ".desktop" in place of ".lnk".
enum class ShortcutPlace { Desktop, Group };

struct ShortcutFolders {
  QString desktop;        // the user's desktop folder
  QString group;          // programs folder + "/" + group name
  QString groupName;      // also the name of the desktop shortcut
  QString icon;           // the launchers' icon file; none when empty
  QString workingFolder;  // where the launchers start what they open
};

// The launcher's file: desktop + "/" + group name + ".desktop", or
// group + "/" + the target's file name + ".desktop".
QString shortcutPath(const QString& target, ShortcutPlace place, const ShortcutFolders& folders);

// The text of a launcher named name that opens target, in the menu's
// Graphics category. A program (a name ending in ".exe") is run itself; any
// other file is handed to the desktop's opener, xdg-open. Exec quotes the
// file as the desktop entry rules ask. Path, the working folder, is
// folders.workingFolder: the program's start folder is where its pieces go,
// so it must not be the installation folder. Icon is folders.icon. Either
// is left out when it is empty.
QString desktopEntryText(const QString& target, const QString& name,
                         const ShortcutFolders& folders);

// Writes the launcher for target and records its path as the uninstall
// record value record ("5" to "8"); a group launcher, named name, first
// makes the group folder and records it as "32"; the desktop launcher is
// named after the group. A launcher that cannot be written is noted in the
// log and recorded nowhere, so the uninstaller never removes a file that the
// installer did not make.
// The launcher is named after target and opens `opened` (empty: target).
void MakeShortcut(const QString& target, ShortcutPlace place, const QString& record,
                  const QString& name, const ShortcutFolders& folders, InstallLog& log,
                  const QString& opened = QString());

}  // namespace kt::setup
