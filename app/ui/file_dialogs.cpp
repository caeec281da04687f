/*
 * Runs the program's file and folder dialogs and remembers, for pictures and cutting files
 * separately, the folder last used. Each public call first looks for an installed handler and, if
 * there is one, takes its answer without showing a dialog. Otherwise it sets up a Qt dialog, which
 * in most cases goes through run() for the start folder and the result. The handler, the folders
 * and the proposed name are shared by the whole process, so they outlast any one dialog.
 */
#include "app/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

#include "app/file_filter.h"

namespace kt::app {

namespace {

// Returns a reference to a static made on first use, so setHandler can assign through it and no
// start-up order matters.
FileDialogs::Handler& handler() {
  static FileDialogs::Handler h;
  return h;
}

QString& proposedName() {
  static QString name;
  return name;
}

// Shows a small version of the file under the cursor beside the file list.
class PreviewLabel : public QLabel {
 public:
  explicit PreviewLabel(QWidget* parent) : QLabel(parent) {
    setFixedSize(160, 160);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
  }
  // Called for each entry the cursor reaches, so it must cope with folders and files that are no
  // pictures: these give a null image and the text.
  void showFile(const QString& file) {
    QImageReader reader(file);
    const QSize size = reader.size();
    // The target size must be set before read(), so the reader delivers a small image: 1560 x 780
    // comes out as 156 x 78. If the size cannot be told in advance, the picture is read at full
    // size.
    if (size.isValid()) reader.setScaledSize(size.scaled(QSize(156, 156), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
      setText(QStringLiteral("(None)"));
    } else {
      setPixmap(QPixmap::fromImage(image));
    }
  }
};

QString& folderOf(FileDialogs::Folder kind) {
  static QString pictures, cuttingFiles;
  return kind == FileDialogs::Folder::Pictures ? pictures : cuttingFiles;
}

// A chosen file's folder becomes the place of the next dialog of its kind.
QString remember(FileDialogs::Folder kind, const QString& file) {
  // A cancelled dialog gives an empty name and leaves the remembered folder alone.
  if (!file.isEmpty()) folderOf(kind) = QFileInfo(file).absolutePath();
  return file;
}

// Shows a prepared dialog and returns one file, or an empty string when it is cancelled.
QString run(QFileDialog& dialog, FileDialogs::Folder kind) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const QString last = folderOf(kind);
  // The remembered folder may have been removed since, or set from outside through setFolder,
  // which checks nothing; the current directory then takes its place.
  dialog.setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return remember(kind, dialog.selectedFiles().front());
}

}  // namespace

// Passing an empty handler brings the real dialogs back.
void FileDialogs::setHandler(Handler h) { handler() = std::move(h); }

QString FileDialogs::lastProposedName() { return proposedName(); }

QString FileDialogs::folder(Folder kind) { return folderOf(kind); }

void FileDialogs::setFolder(Folder kind, const QString& folder) { folderOf(kind) = folder; }

QString FileDialogs::openPicture(QWidget* parent, const QString& filter) {
  if (handler()) return remember(Folder::Pictures, handler()(Kind::OpenPicture, QString(), filter));
  QFileDialog dialog(parent, QStringLiteral("Open"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(toDialogFilter(filter));
  dialog.setDefaultSuffix(QStringLiteral("jpg"));
  // The dialog is the label's parent and deletes it when this function returns.
  auto* preview = new PreviewLabel(&dialog);
  // This has to come before layout() is asked for: a native dialog offers no widget layout to add
  // the preview to. The same setting in run() would be too late.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    // Takes a new column right of the existing ones and spans all rows; the position is read from
    // the grid, not fixed.
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  }
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                   [preview](const QString& file) { preview->showFile(file); });
  return run(dialog, Folder::Pictures);
}

QStringList FileDialogs::openPictures(QWidget* parent, const QString& filter) {
  QStringList files;
  if (handler()) {
    // A handler returns a single string, so several files come separated by line breaks; "a\nb\n"
    // gives two names and an empty answer gives none.
    files = handler()(Kind::OpenPictures, QString(), filter).split(u'\n', Qt::SkipEmptyParts);
  } else {
    QFileDialog dialog(parent, QStringLiteral("Split several pictures"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(toDialogFilter(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Chooses the start folder as run() does, but cannot use run(), which returns just the first
    // file.
    const QString last = folderOf(Folder::Pictures);
    dialog.setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath());
    if (dialog.exec() == QDialog::Accepted) files = dialog.selectedFiles();
  }
  // The first file stands for the whole selection when the folder is remembered.
  if (!files.isEmpty()) remember(Folder::Pictures, files.front());
  return files;
}

QString FileDialogs::open(QWidget* parent, const QString& title, const QString& filter,
                          const QString& defaultExtension) {
  if (handler()) return remember(Folder::CuttingFiles, handler()(Kind::Open, title, filter));
  QFileDialog dialog(parent, title);
  // AnyFile also accepts a typed name that does not exist, so the caller must be ready for a file
  // it cannot open.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(toDialogFilter(filter));
  dialog.setDefaultSuffix(defaultExtension);
  return run(dialog, Folder::CuttingFiles);
}

QString FileDialogs::save(QWidget* parent, const QString& title, const QString& filter,
                          const QString& defaultExtension, const QString& proposed) {
  // Recorded before the handler is asked, so lastProposedName() already gives this name inside the
  // handler, and it stays set after a cancel.
  proposedName() = proposed;
  if (handler()) return remember(Folder::CuttingFiles, handler()(Kind::Save, title, filter));
  QFileDialog dialog(parent, title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Qt's own question about replacing a file is off, so an existing name is returned without a
  // prompt.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilter(toDialogFilter(filter));
  dialog.setDefaultSuffix(defaultExtension);
  dialog.selectFile(proposed);
  return run(dialog, Folder::CuttingFiles);
}

// Neither remembered folder is read or changed here; the caller gives the start and keeps the
// result.
QString FileDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& start) {
  if (handler()) return handler()(Kind::Folder, title, QString());
  QFileDialog dialog(parent, title);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // An empty or vanished start is no directory, so the dialog opens in the current one.
  dialog.setDirectory(QFileInfo(start).isDir() ? start : QDir::currentPath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
}

}  // namespace kt::app
