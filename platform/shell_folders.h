#pragma once

#include <QString>

namespace kt::platform {

// The folders that the system's shell names, as the desktop on Linux keeps
// them. None of them ends with a separator, and none is created here.

// The user's desktop: what `xdg-user-dir DESKTOP` answers, else ~/Desktop.
QString desktopFolder();
// The user's pictures, where launchers start the program: what
// `xdg-user-dir PICTURES` answers when that folder exists, else the home
// folder.
QString picturesFolder();
// The folder of the user's menu entries: $XDG_DATA_HOME/applications
// (default ~/.local/share/applications).
QString programsFolder();
// The folder under which programs are installed for the user: ~/.local/opt.
QString programFilesFolder();
// The system's temporary folder.
QString temporaryFolder();
// The program's own configuration folder: $XDG_CONFIG_HOME/korvo-tilvara
// (default ~/.config/korvo-tilvara). The settings store and "wininit.ini"
// live here.
QString configFolder();

// Makes a new folder inside the temporary folder that only the current user
// may enter (mode 0700), with a name nobody can guess in advance. Returns its
// path, or an empty text when it cannot be made.
QString makePrivateTemporaryFolder();

}  // namespace kt::platform
