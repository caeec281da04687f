/*
 * Locates the viewer's files beside the program and lists them, refusing a folder that lacks the
 * script or the licence. The result of defaultViewerFolder can go straight to viewerFiles, which
 * reports an empty one as a missing file.
 */
#include "pages/zoom_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "platform/error.h"

namespace kt::pages {

QString viewerVersion() { return QStringLiteral(KT_OPENSEADRAGON_VERSION); }

QString defaultViewerFolder() {
  if (QCoreApplication::instance() == nullptr) return {};
  return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kViewerFolder));
}

QStringList viewerFiles(const QString& folder) {
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  for (const char* needed : {kViewerScript, kViewerLicence}) {
    const QString path = folder.isEmpty() ? QStringLiteral("%1/%2").arg(kViewerFolder, needed)
                                          : dir.filePath(QLatin1String(needed));
    // An empty folder throws here on the first name, so the current directory that "." stands for
    // is never listed.
    if (folder.isEmpty() || !QFileInfo(path).isFile()) {
      kt::Error error("The zoom page needs the viewer's file " +
                      QDir::toNativeSeparators(path).toStdString() + ", which is missing");
      error.setHint("the build fetches it with npm pack openseadragon@" +
                    viewerVersion().toStdString() + "; build again where npm's registry answers");
      throw error;
    }
  }
  QStringList files;
  QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files.append(dir.relativeFilePath(it.next()));
  // The iterator promises no order; sorting makes the list the same on every run.
  files.sort();
  return files;
}

}  // namespace kt::pages
