/*
 * Checks the destination text and derives from it the folder paths that the installation and the
 * folder picker use. The installer calls checkDestination first, since the functions that derive a
 * path do not check the text themselves. makeDestinationFolders then makes the folder through
 * makeFolders and logs the one that failed.
 */
#include "setup/destination.h"

#include <QDir>
#include <QFileInfo>

#include "platform/error.h"
#include "setup/make_folders.h"
#include "setup/uninstall_record.h"

namespace kt::setup {

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

QString withSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString defaultDestination(const QString& programFilesFolder) {
  return withSlash(programFilesFolder) + QLatin1String(kProgramName);
}

QString destinationDirectory(const QString& destinationText) {
  // The size test keeps "/" whole and spares an empty text the call of back(). "/opt/tools/\"
  // loses both separators and becomes "/opt/tools".
  QString folder = destinationText;
  while (folder.size() > 1 && isSeparator(folder.back())) folder.chop(1);
  return folder;
}

QString destinationFolder(const QString& destinationText) {
  return withSlash(destinationDirectory(destinationText));
}

void checkDestination(const QString& destinationText) {
  if (destinationText.isEmpty()) {
    throw kt::Error("Please enter the directory where Korvo Tilvara is to be installed.");
  }
  // makeFolders builds its paths from "/", so "opt/tools" would otherwise end up as "/opt/tools".
  if (!destinationText.startsWith(QLatin1Char('/'))) {
    throw kt::Error(
        kt::formatMessage("The destination directory must be a full path starting with /: %s",
                          destinationText.toStdString()));
  }
}

bool makeDestinationFolders(const QString& destinationText, InstallLog& log, QStringList* made) {
  const FolderMaking making = makeFolders(destinationDirectory(destinationText));
  // Filled on failure too: folders made before the failing one stay on the disk and are listed.
  if (made != nullptr) *made = making.made;
  if (!making.complete()) log.folderFailed(making.failedFolder, making.reason);
  return making.complete();
}

QStringList programGroups(const QString& programsFolder) {
  const QStringList names =
      QDir(programsFolder)
          .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  QStringList groups;
  for (const QString& name : names) {
    if (!name.startsWith(QLatin1Char('.'))) groups << name;
  }
  return groups;
}

QString pickerFolderPart(const QString& destinationText) {
  // "/opt/tools" gives "/opt/"; a text without '/' gives an empty result.
  const qsizetype last = destinationText.lastIndexOf(QLatin1Char('/'));
  return last < 0 ? QString() : destinationText.left(last + 1);
}

QString pickedDestination(const QString& folder) {
  return withSlash(folder) + QLatin1String(kProgramName);
}

}  // namespace kt::setup
