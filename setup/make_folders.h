#pragma once

#include <QString>
#include <QStringList>

namespace kt::setup {

// What makeFolders did: the folders it made, in order, and, when it stopped,
// the folder it could not make with the system's reason.
struct FolderMaking {
  QStringList made;
  QString failedFolder;  // empty when the whole folder exists afterwards
  QString reason;
  bool complete() const { return failedFolder.isEmpty(); }
};

// Makes the absolute folder directory one component at a time: the leading
// part that exists is walked, the rest is made in order, stopping at the
// first folder that cannot be made.
FolderMaking makeFolders(const QString& directory);

}  // namespace kt::setup
