/*
 * Keeps the recent-picture list and the two dialog folders between runs. The two list functions
 * return a changed copy and store nothing, so a change lasts only once the caller puts it into a
 * RecentFiles and saves that.
 */
#include "app/recent_files.h"

#include <QFileInfo>

#include "platform/error.h"
#include "platform/registry.h"

namespace kt::app {

namespace {

const QString kKey = QStringLiteral("\\SOFTWARE\\Korvo Tilvara");

QString pictureValue(int n) { return QStringLiteral("RecentPicture%1").arg(n); }

// Makes names comparable: a relative name is resolved against the current directory. Links are not
// followed, so one file reached through a link and directly counts as two.
QString absolute(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

}  // namespace

QStringList withRecent(const QStringList& list, const QString& file) {
  const QString path = absolute(file);
  QStringList result{path};
  for (const QString& entry : list) {
    // The new path already takes one place, so at most seven old entries follow; with eight others
    // in the list, the last is dropped.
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
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (!reg.openKeyReadOnly(kKey)) return recent;
  auto read = [&](const QString& name) {
    if (!reg.valueExists(name)) return QString();
    try {
      return reg.readString(name);
    } catch (const kt::Error&) {
      return QString();
    }
  };
  for (int n = 1; n <= RecentFiles::kMaxPictures; ++n) {
    const QString file = read(pictureValue(n));
    // Skipping empties closes gaps: if RecentPicture2 is empty, RecentPicture3 becomes the second
    // picture.
    if (!file.isEmpty()) recent.pictures << file;
  }
  recent.pictureFolder = read(QStringLiteral("PictureFolder"));
  recent.cuttingFileFolder = read(QStringLiteral("CuttingFileFolder"));
  return recent;
}

void saveRecentFiles(const RecentFiles& recent) {
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (reg.openKey(QStringLiteral("\\SOFTWARE"), true)) {
    reg.createKey(QStringLiteral("SOFTWARE\\Korvo Tilvara"));
  }
  reg.closeKey();
  if (!reg.openKey(kKey, true)) return;
  for (int n = 1; n <= RecentFiles::kMaxPictures; ++n) {
    // value() gives an empty string past the end of the list, so a list of three blanks values 4
    // to 8 and no older entry survives there.
    reg.writeString(pictureValue(n), recent.pictures.value(n - 1));
  }
  reg.writeString(QStringLiteral("PictureFolder"), recent.pictureFolder);
  reg.writeString(QStringLiteral("CuttingFileFolder"), recent.cuttingFileFolder);
}

}  // namespace kt::app
