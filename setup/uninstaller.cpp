#include "setup/uninstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/error.h"
#include "platform/profile_file.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "setup/copy_one_file.h"
#include "setup/destination.h"
#include "setup/uninstall_record.h"

namespace kt::setup {

namespace {

using kt::platform::Registry;
using kt::platform::RootKey;

// How kt::platform::makePrivateTemporaryFolder names its folders.
constexpr char kTemporaryFolderPrefix[] = "korvo-tilvara-";

void removeCopy(const QString& folder, const QString& copy) {
  QFile::remove(copy);
  QDir().rmdir(folder);
}

// A numbered value of the record as text; empty when it is missing or holds
// something else.
QString recordedPath(const Registry& record, int number) {
  try {
    return record.readString(QString::number(number));
  } catch (const kt::Error&) {
    return QString();
  }
}

void removeRecordedItems(const Registry& record) {
  for (int n = 1; n <= 33; ++n) {
    const QString path = recordedPath(record, n);
    if (path.isEmpty()) continue;
    QFile::remove(path);
    // The help system keeps its index beside the help file.
    if (path.endsWith(QLatin1String(".hlp"))) QFile::remove(path.chopped(3) + QLatin1String("gid"));
    // The group and installation folders go only when nothing else is in them.
    if (n == 32 || n == 33) QDir().rmdir(destinationDirectory(path));
  }
}

}  // namespace

QString wininitFile() { return kt::platform::configFolder() + QStringLiteral("/wininit.ini"); }

HandOver handOverToTemporaryCopy(const QString& runningProgram, const ProcessStarter& start,
                                 QString* copyPath) {
  // A fixed name in the shared temporary folder could be planted or swapped
  // by another user before it is started; a private folder cannot.
  const QString folder = kt::platform::makePrivateTemporaryFolder();
  if (folder.isEmpty()) return HandOver::CopyIncomplete;
  const QString copy = folder + QStringLiteral("/setup.exe");
  if (copyPath != nullptr) *copyPath = copy;
  if (!CopyOneFile(runningProgram, copy) || !sameFileContents(runningProgram, copy)) {
    removeCopy(folder, copy);
    return HandOver::CopyIncomplete;
  }
  try {
    // The configuration folder may not exist yet; the profile writer makes
    // only the file.
    QDir().mkpath(kt::platform::configFolder());
    kt::platform::writeProfileString(wininitFile(), "rename", "NUL", QFile::encodeName(copy));
  } catch (const kt::Error&) {
    removeCopy(folder, copy);
    throw;
  }
  return start(copy, {QStringLiteral("/U")}, QString()) ? HandOver::Started : HandOver::StartFailed;
}

QString copyIncompleteMessage() {
  return QStringLiteral(
      "Korvo Tilvara could not be copied to the temporary folder, so the uninstall program was "
      "not started.");
}

void removeInstallation() {
  Registry registry(RootKey::LocalMachine);
  registry.openKey(QLatin1String(kUninstallKey), true);
  registry.createKey(QLatin1String(kRecordKey));
  if (registry.openKey(QLatin1String(kRecordKey), true)) removeRecordedItems(registry);

  if (registry.openKey(QStringLiteral("\\SOFTWARE"), false)) {
    registry.deleteKey(QLatin1String(kSettingsKey));
  }

  if (registry.openKey(QLatin1String(kRecordKey), false)) {
    for (int n = 0; n <= 33; ++n) registry.deleteValue(QString::number(n));
    for (const char* name : {"DisplayName", "Group", "UninstallString"}) {
      registry.deleteValue(QLatin1String(name));
    }
  }
  if (registry.openKey(QLatin1String(kUninstallKey) + QLatin1Char('\\'), false)) {
    registry.deleteKey(QLatin1String(kRecordKey));
  }

  // On Linux the store's files are the program's own: with the settings and
  // the record gone, a file that holds nothing else goes too.
  const QStringList ownKeys = {QLatin1String(kSettingsKey), QLatin1String(kRecordKey)};
  for (RootKey root : {RootKey::LocalMachine, RootKey::CurrentUser, RootKey::ClassesRoot}) {
    Registry::deleteStoreWhenUnused(root, ownKeys);
  }
  QDir().rmdir(kt::platform::configFolder());
}

bool endTemporaryCopy(const QString& runningProgram) {
  kt::platform::ProfileFile list(wininitFile());
  const QString listed = QFile::decodeName(list.readString("rename", "NUL", QByteArray()));
  if (listed.isEmpty()) return false;
  const QString program = QFileInfo(runningProgram).canonicalFilePath();
  if (program.isEmpty() || QFileInfo(listed).canonicalFilePath() != program) return false;

  // A running program's file may be deleted on Linux; the process goes on.
  QFile::remove(listed);
  // Only the private folder that the first uninstall step made, never the
  // temporary folder itself.
  const QFileInfo folder(QFileInfo(listed).absolutePath());
  if (folder.fileName().startsWith(QLatin1String(kTemporaryFolderPrefix))) {
    QDir().rmdir(folder.absoluteFilePath());
  }
  list.deleteKey("rename", "NUL");
  if (list.hasContent()) {
    try {
      list.save();
    } catch (const kt::Error&) {
      // The entry stays; the copy it names is gone, so it does no harm.
    }
  } else {
    QFile::remove(list.path());
  }
  QDir().rmdir(kt::platform::configFolder());
  return true;
}

QString reinstallQuestion() {
  return QStringLiteral("I make a mistake to remove Korvo Tilvara.\n\rI want to install it again!");
}

bool restartAsInstaller(const QString& runningProgram, const ProcessStarter& start) {
  return start(runningProgram, {}, QString());
}

}  // namespace kt::setup
