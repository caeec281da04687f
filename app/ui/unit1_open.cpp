// TForm1: opening a file without a dialog, for drag and drop and for a file
// named on the command line.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/ui/unit1.h"
#include "cutfiles/cutting_dialogs.h"

namespace kt::app {

using kt::workspace::LayoutPage;

namespace {

// The page whose cutting files carry the file's extension (letter case
// aside); the equal pieces page for any other file, which is a picture.
LayoutPage pageOfFile(const QString& file) {
  const QString suffix = QFileInfo(file).suffix();
  const auto is = [&suffix](const char* extension) {
    return suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
  };
  if (is(kt::cutfiles::kLineFileExtension)) return LayoutPage::CustomLines;
  if (is(kt::cutfiles::kRectangleFileExtension)) return LayoutPage::CustomPieces;
  return LayoutPage::EqualPieces;
}

// The local files among dropped data, pictures first, so that a picture and
// its cutting file dropped together end with the cut on the picture.
QStringList droppedFiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
      files.append(url.toLocalFile());
    }
  }
  std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
    return (pageOfFile(a) == LayoutPage::EqualPieces) && (pageOfFile(b) != LayoutPage::EqualPieces);
  });
  return files;
}

}  // namespace

bool TForm1::openFile(const QString& path) {
  // The steps below make the program's folder current; a relative name
  // means the folder that was current before.
  const QString file = QFileInfo(path).absoluteFilePath();
  const LayoutPage page = pageOfFile(file);
  if (page == LayoutPage::EqualPieces) {
    if (!mayDiscardLayouts()) return false;
    enterProgramFolder();
    setPageFromCode(static_cast<int>(LayoutPage::EqualPieces));
    m_workspace.leaveForLoad();
    showLayoutState();
    LoadPicture(file);
    enterProgramFolder();
    return true;
  }
  enterProgramFolderQuietly();
  if (page == LayoutPage::CustomLines) {
    loadLineFileFrom(file);
  } else {
    loadRectangleFileFrom(file);
  }
  enterProgramFolderQuietly();
  // The loads leave the equal pieces page active from code; the user sees
  // the cut on its own page, entered as a click on its tab enters it.
  PageControl1->setCurrentIndex(static_cast<int>(page));
  return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList files = droppedFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // Opened once the drop has ended, so that a question while loading does
  // not hold up the program the files came from.
  QTimer::singleShot(0, this, [this, files] {
    // A picture whose question kept the layouts keeps its cutting files
    // off them too.
    for (const QString& file : files) {
      if (!openFile(file)) break;
    }
  });
}

}  // namespace kt::app
