#pragma once

#include <QString>

#include "setup/process_starter.h"

namespace kt::setup {

// The restart-time deletion list: $XDG_CONFIG_HOME/korvo-tilvara/wininit.ini.
QString wininitFile();

enum class HandOver {
  Started,         // the copy runs with /U
  StartFailed,     // the copy is in place but did not start
  CopyIncomplete,  // no complete copy could be made; nothing was started
};

// The first uninstall step (/S): copies the running program as setup.exe
// into a new private folder in the temporary folder, checks that the copy
// holds the same bytes, enters it in the "rename" section of "wininit.ini"
// as "NUL" and starts it with /U. A copy that is not complete is removed and
// not started. Throws "Unable to write to %s" when "wininit.ini" cannot be
// written, after removing the copy, which is then not started either.
// copyPath, when given, receives the copy's path.
HandOver handOverToTemporaryCopy(const QString& runningProgram, const ProcessStarter& start,
                                 QString* copyPath = nullptr);

// What the first uninstall window says when no complete copy could be made.
QString copyIncompleteMessage();

// The removal (/U): deletes every file and shortcut that the uninstall
// record lists (and the help index beside a help file), then the group and
// installation folders when they are empty, then the settings key and the
// record. Nothing that the record does not list is touched. Then each file
// of the settings store that holds nothing but the empty keys on the way to
// those two is deleted, and the settings folder when it is empty. Throws
// "Failed to create key %s" when the record's key cannot be made, before
// deleting anything.
void removeInstallation();

// When a run of the program ends: if the "rename" section of "wininit.ini"
// lists runningProgram as "NUL" (it is the uninstaller's temporary copy),
// does what the system would do at its next start, which on Linux nothing
// does: deletes the copy and the private folder it was made in, removes the
// entry, the file when nothing else is left in it, and the settings folder
// when it is empty. Returns whether runningProgram was listed.
bool endTemporaryCopy(const QString& runningProgram);

// The question at the end of the removal.
QString reinstallQuestion();

// Starts the running program again without arguments: run from the
// temporary copy, whose name is setup.exe, that is the installer.
bool restartAsInstaller(const QString& runningProgram, const ProcessStarter& start);

}  // namespace kt::setup
