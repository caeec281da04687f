#pragma once

#include <QString>

#include "platform/settings_key.h"
#include "setup/install_log.h"

namespace kt::setup {

// The keys of the system's settings store under HKEY_LOCAL_MACHINE that the
// installer writes and the uninstaller removes.
inline constexpr char kUninstallKey[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr char kRecordKey[] =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvo Tilvara";
using kt::platform::kSettingsKey;
inline constexpr char kProgramName[] = "Korvo Tilvara";

// Writes one text value of the uninstall record, making the record when it
// is missing. Returns false, writing nothing, when a key cannot be opened;
// throws the store's "Failed to create key %s" / "Failed to set data for
// '%s'" when a key or the value cannot be stored.
bool RecordValue(const QString& name, const QString& text);

// The command that the system's list of installed programs runs to remove
// the program: the installed program, quoted so that a folder name with
// blanks cannot be taken for a shorter program path, and the switch /S.
QString uninstallCommand(const QString& programPath);

// Writes "DisplayName", "UninstallString" and, when a program group is made,
// "Group". Returns false when the record cannot be opened; throws as
// RecordValue does.
bool WriteUninstallEntry(const QString& programPath, bool groupWanted, const QString& groupName);

// RecordValue with its outcome noted in the log.
void recordValue(const QString& name, const QString& text, InstallLog& log);

}  // namespace kt::setup
