#pragma once

#include <QString>
#include <QStringList>

namespace kt::app {

// The pictures loaded last, newest first, and the folders the file dialogs
// last went to, kept with the window's settings (HKEY_LOCAL_MACHINE
// "\SOFTWARE\Korvo Tilvara") as the text values "RecentPicture1" to
// "RecentPicture8", "PictureFolder" and "CuttingFileFolder".
struct RecentFiles {
  static constexpr int kMaxPictures = 8;

  QStringList pictures;
  QString pictureFolder;
  QString cuttingFileFolder;
};

// The list with the file first, named by its absolute path: an earlier
// entry of the same file moves up, and the oldest beyond the eighth goes.
QStringList withRecent(const QStringList& list, const QString& file);
// The list without the file.
QStringList withoutRecent(const QStringList& list, const QString& file);

// Missing values, values of the wrong type and empty entries read as none.
RecentFiles loadRecentFiles();
// Writes every value, the emptied entries too. A key that cannot be opened
// makes it do nothing; a value that cannot be written throws with the
// store's message.
void saveRecentFiles(const RecentFiles& recent);

}  // namespace kt::app
