#pragma once

#include <QString>
#include <QStringList>

namespace kt::platform {

// The web browser is the program that the desktop opens web pages with: the
// default application for the document type "text/html", found as
// `xdg-mime query default` finds it, and the open command (the Exec line) of
// its desktop entry. When none is set, or it cannot be started, the
// desktop's opener (xdg-open) gets the target. Nothing here reports a
// failure: the caller goes on. Targets are handed over as one argument each,
// never through a shell.

// The program file named by an open command. A command that begins with a
// double quote names the program up to the closing quote (blanks included);
// any other command names it up to its first blank, less quote characters.
// Whatever follows the program (options, placeholders such as %1 or %U) is
// dropped.
QString browserPathFromCommand(const QString& command);

// The mimeapps.list files, most important first: in $XDG_CONFIG_HOME,
// $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications and
// $XDG_DATA_DIRS/applications, each folder's <desktop>-mimeapps.list files
// (one per name in $XDG_CURRENT_DESKTOP) before its mimeapps.list.
QStringList mimeAppsFiles();

// The file of an installed desktop entry ("firefox.desktop"), looked up in
// $XDG_DATA_HOME/applications, then $XDG_DATA_DIRS/*/applications; empty
// when it is not installed.
QString desktopEntryFile(const QString& id);

// The desktop entry that opens documents of the type, the first installed
// one named: by the mimeapps.list files' default applications, in their
// order; else by defaults.list and then mimeinfo.cache of
// $XDG_DATA_HOME/applications and $XDG_DATA_DIRS/*/applications, folder by
// folder; else by the mimeapps.list files' added associations. Empty when
// there is none.
QString defaultDesktopEntry(const QString& mimeType);

// The program file of that entry's open command; empty when there is none.
QString defaultProgram(const QString& mimeType);

// The browser's program file, looked up afresh on every call; empty when no
// browser is set.
QString GetBrowserPath();

// Starts the default program of the type with the target as its one
// argument, detached from this program; xdg-open when there is no such
// program or it does not start. False when neither started.
bool openWithDefault(const QString& mimeType, const QString& target);

// Starts the browser with the target (a page's path or a web address).
void OpenInBrowser(const QString& target);

// Starts the mail program for a "mailto:" link to the address.
void openMailAddress(const QString& address);

}  // namespace kt::platform
