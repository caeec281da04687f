/*
 * Keeps a chosen folder in the settings and works out from it where a split's output goes. Loading
 * and saving do not look at the disk; splitFolder does so at each call with a chosen folder.
 */
#include "app/save_in_setting.h"

#include <QDir>
#include <QFileInfo>

#include "platform/error.h"
#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {
const QString kSaveIn = QStringLiteral("SaveInFolder");
}  // namespace

// A value of the wrong type is quiet: the start folder, as when missing.
QString loadSaveInSetting() { return SettingsKey(SettingsAccess::Read).readText(kSaveIn); }

void saveSaveInSetting(const QString& folder) {
  SettingsKey(SettingsAccess::Change).writeText(kSaveIn, folder);
}

QString splitFolder(const QString& saveIn, const QString& startDir) {
  if (saveIn.isEmpty()) return startDir;
  // Also true when the path now names a plain file, so that fails in the same way.
  if (!QFileInfo(saveIn).isDir()) {
    kt::Error error(kt::formatMessage("The Save in folder %s no longer exists",
                                      QDir::toNativeSeparators(saveIn).toStdString()));
    error.setHint("choose another folder with the button beside Save in");
    throw error;
  }
  return saveIn;
}

}  // namespace kt::app
