/*
 * Writes the registry values from which the program is later removed. Both writers open the record
 * through one helper and return false when that fails, while errors of the store pass through as
 * exceptions. recordValue wraps RecordValue and turns either outcome into a log entry, so its
 * caller carries on after a kt::Error.
 */
#include "setup/uninstall_record.h"

#include "platform/error.h"
#include "platform/registry.h"

namespace kt::setup {

namespace {

using kt::platform::Registry;
using kt::platform::RootKey;

// Opens the record as the installer does: the parent key first (made when
// missing), then the record itself.
bool openRecord(Registry& registry) {
  if (!registry.openKey(QLatin1String(kUninstallKey), true)) return false;
  registry.createKey(QLatin1String(kRecordKey));
  // This open decides the outcome, since what createKey returns is not looked at.
  return registry.openKey(QLatin1String(kRecordKey), true);
}

}  // namespace

bool RecordValue(const QString& name, const QString& text) {
  Registry registry(RootKey::LocalMachine);
  if (!openRecord(registry)) return false;
  registry.writeString(name, text);
  return true;
}

QString uninstallCommand(const QString& programPath) {
  // C:\My Files\setup.exe becomes "C:\My Files\setup.exe" /S, with the switch outside the quotes.
  return QLatin1Char('"') + programPath + QStringLiteral("\" /S");
}

bool WriteUninstallEntry(const QString& programPath, bool groupWanted, const QString& groupName) {
  Registry registry(RootKey::LocalMachine);
  if (!openRecord(registry)) return false;
  registry.writeString(QStringLiteral("DisplayName"), QLatin1String(kProgramName));
  registry.writeString(QStringLiteral("UninstallString"), uninstallCommand(programPath));
  if (groupWanted) registry.writeString(QStringLiteral("Group"), groupName);
  return true;
}

void recordValue(const QString& name, const QString& text, InstallLog& log) {
  try {
    if (!RecordValue(name, text)) log.recordFailed(name);
  } catch (const kt::Error& e) {
    log.failed(QString::fromStdString(e.what()));
  }
}

}  // namespace kt::setup
