/*
 * Keeps a newest-first list of pictures and two folders in the settings. withRecent and
 * withoutRecent return a new list and store nothing, so the caller has to pass the result on to
 * saveRecentFiles.
 */
#include "app/recent_files.h"

#include <QFileInfo>

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {

QString pictureValue(int n) { return QStringLiteral("RecentPicture%1").arg(n); }

// Relative names resolve against the current folder; symbolic links are not followed, so a link
// and its target count as two files.
QString absolute(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

}  // namespace

QStringList withRecent(const QStringList& list, const QString& file) {
  const QString path = absolute(file);
  QStringList result{path};
  for (const QString& entry : list) {
    // The new path is already counted, so a full list of eight others keeps its first seven.
    if (result.size() >= RecentFiles::kMaxPictures) break;
    if (absolute(entry) != path) result << entry;
  }
  return result;
}

QStringList withoutRecent(const QStringList& list, const QString& file) {
  const QString path = absolute(file);
  QStringList result;
  for (const QString& entry : list) {
    if (absolute(entry) != path) result << entry;
  }
  return result;
}

RecentFiles loadRecentFiles() {
  RecentFiles recent;
  // Values of the wrong type are quiet: key.errors() stays unread.
  SettingsKey key(SettingsAccess::Read);
  for (int n = 1; n <= RecentFiles::kMaxPictures; ++n) {
    const QString file = key.readText(pictureValue(n));
    // Gaps close up: with only values 1 and 3 filled, the third becomes the second entry.
    if (!file.isEmpty()) recent.pictures << file;
  }
  recent.pictureFolder = key.readText(QStringLiteral("PictureFolder"));
  recent.cuttingFileFolder = key.readText(QStringLiteral("CuttingFileFolder"));
  return recent;
}

void saveRecentFiles(const RecentFiles& recent) {
  SettingsKey key(SettingsAccess::CreateBelowSoftware);
  for (int n = 1; n <= RecentFiles::kMaxPictures; ++n) {
    // value() gives an empty string past the list's end, which clears slots left by a longer list.
    key.writeText(pictureValue(n), recent.pictures.value(n - 1));
  }
  key.writeText(QStringLiteral("PictureFolder"), recent.pictureFolder);
  key.writeText(QStringLiteral("CuttingFileFolder"), recent.cuttingFileFolder);
}

}  // namespace kt::app
