#pragma once

#include <QString>
#include <QStringList>

#include "setup/install_log.h"

namespace kt::setup {

// The destination text is the folder as the user typed it, with or without
// a trailing separator. On Linux the separator is '/'; a trailing backslash,
// typed out of habit, counts as one too.

// "ProgramFilesDir" + "/Korvo Tilvara".
QString defaultDestination(const QString& programFilesFolder);

// The destination folder without any trailing separator ("/" stays "/").
QString destinationDirectory(const QString& destinationText);
// The destination folder with one trailing '/', ready for file names.
QString destinationFolder(const QString& destinationText);

// Throws a kt::Error naming the problem when the text cannot be a
// destination: empty, or not a full path.
void checkDestination(const QString& destinationText);

// Makes the destination folder one component at a time: the leading part
// that exists is walked, the rest is made in order, stopping at the first
// folder that cannot be made (noted in the log with the system's reason).
// Returns whether the whole folder exists afterwards; made, when given,
// receives the folders that were made, in order.
bool makeDestinationFolders(const QString& destinationText, InstallLog& log,
                            QStringList* made = nullptr);

// The folders directly inside the programs folder, the existing program
// groups: names starting with a point are left out, the rest sorted without
// regard to letter case.
QStringList programGroups(const QString& programsFolder);

// The folder picker shows the folder part of the destination text (up to and
// including its last separator) and turns a chosen folder into a
// destination by adding "/Korvo Tilvara".
QString pickerFolderPart(const QString& destinationText);
QString pickedDestination(const QString& folder);

}  // namespace kt::setup
