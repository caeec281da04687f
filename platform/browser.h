#pragma once

#include <QString>
#include <QStringList>

namespace kt::platform {

// The web browser is the program that the desktop opens web pages with: the
// default application for the document type "text/html" in the XDG
// mimeapps.list files, and the open command (the Exec line) of its desktop
// entry. Nothing here reports a failure: a missing association or a program
// that cannot be started leaves the caller to go on.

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

// The desktop entry that opens documents of the type: the first installed
// one of the first file that sets a default for it, else of the first file
// that adds an association for it; empty when there is none.
QString defaultDesktopEntry(const QString& mimeType);

// The browser's program file, looked up afresh on every call; empty when no
// browser is set.
QString GetBrowserPath();

// Starts the browser with the target (a page's path or a web address) as its
// one argument, detached from this program.
void OpenInBrowser(const QString& target);

// Hands a document or an address such as "mailto:..." to the desktop, which
// opens it with the program set for its kind. False when that failed.
bool openDocument(const QString& address);

}  // namespace kt::platform
