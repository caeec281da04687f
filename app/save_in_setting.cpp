/*
 * Stores the chosen output folder and decides, when a split starts, which folder to use. Loading
 * does not check that the folder exists; splitFolder does so at the time of use, because a folder
 * can vanish after it was chosen.
 */
#include "app/save_in_setting.h"

#include <QDir>
#include <QFileInfo>

#include "platform/error.h"
#include "platform/registry.h"

namespace kt::app {

namespace {
const QString kSettingsKey = QStringLiteral("\\SOFTWARE\\Korvo Tilvara");
const QString kSaveIn = QStringLiteral("SaveInFolder");
}  // namespace

QString loadSaveInSetting() {
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (!reg.openKeyReadOnly(kSettingsKey) || !reg.valueExists(kSaveIn)) return QString();
  try {
    return reg.readString(kSaveIn);
  } catch (const kt::Error&) {
    return QString();
  }
}

void saveSaveInSetting(const QString& folder) {
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (!reg.openKey(kSettingsKey, false)) return;
  reg.writeString(kSaveIn, folder);
}

QString splitFolder(const QString& saveIn, const QString& startDir) {
  if (saveIn.isEmpty()) return startDir;
  // isDir() is also false for a plain file, so such a path fails in the same way. An empty choice
  // has already returned and cannot fail.
  if (!QFileInfo(saveIn).isDir()) {
    kt::Error error(kt::formatMessage("The Save in folder %s no longer exists",
                                      QDir::toNativeSeparators(saveIn).toStdString()));
    error.setHint("choose another folder with the button beside Save in");
    throw error;
  }
  return saveIn;
}

}  // namespace kt::app
