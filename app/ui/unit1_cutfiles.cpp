// TForm1: saving and loading the cutting files of the lines and rectangles
// pages. A file is read completely before the layout changes, so a file
// that cannot be read leaves the layout as it was.
#include <QFileInfo>

#include "app/ui/file_dialogs.h"
#include "app/ui/messages.h"
#include "app/ui/unit1.h"
#include "cutfiles/cutting_dialogs.h"
#include "cutfiles/line_file.h"
#include "cutfiles/rect_file.h"

namespace kt::app {

using namespace kt::cutfiles;

namespace {

// Works in the program's folder and goes back to it afterwards, as every
// file dialog of the window does.
class InProgramFolder {
 public:
  InProgramFolder() { TForm1::enterProgramFolderQuietly(); }
  // Runs on each way out of a handler, a cancelled dialog and an exception included.
  ~InProgramFolder() { TForm1::enterProgramFolderQuietly(); }
  InProgramFolder(const InProgramFolder&) = delete;
  InProgramFolder& operator=(const InProgramFolder&) = delete;
};

}  // namespace

// Returns an empty string when the dialog is cancelled or replacing is refused, and the callers
// stop on it. lastName changes only once a file is settled, so a cancelled save keeps the earlier
// suggestion.
QString TForm1::askSaveName(const char* filter, const char* extension, QString& lastName) {
  QString file =
      FileDialogs::save(this, QString::fromLatin1(kSaveDialogTitle), QString::fromLatin1(filter),
                        QString::fromLatin1(extension), lastName);
  if (file.isEmpty()) return file;
  if (QFileInfo::exists(file) &&
      !Messages::confirm(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(file).fileName()))) {
    return QString();
  }
  // Only the name is kept, without its folder; the next save passes it to the dialog again.
  lastName = QFileInfo(file).fileName();
  return file;
}

void TForm1::Button6Click() {
  const InProgramFolder folder;
  const QString file = askSaveName(kLineFileFilter, kLineFileExtension, m_lastLineFileName);
  if (file.isEmpty()) return;
  saveLineFile(file, m_workspace.lines().store());
  // Reported after the write, so an exception from saveLineFile leaves the layout not marked as
  // saved.
  m_workspace.layoutSaved(kt::workspace::LayoutPage::CustomLines);
}

void TForm1::Button7Click() {
  const InProgramFolder folder;
  const QString file = FileDialogs::open(this, QString::fromLatin1(kLoadDialogTitle),
                                         QString::fromLatin1(kLineFileFilter),
                                         QString::fromLatin1(kLineFileExtension));
  if (!file.isEmpty()) loadLineFileFrom(file);
}

// Shared by Button7Click and openFile. It ends with the equal pieces page active; openFile then
// moves to the lines tab itself, while the button leaves the page there.
void TForm1::loadLineFileFrom(const QString& file) {
  const QStringList entries = loadLineFile(file);
  setPageFromCode(static_cast<int>(kt::workspace::LayoutPage::EqualPieces));
  m_workspace.takeLineFile(entries);
  showLayoutState();
}

void TForm1::Button8Click() {
  const InProgramFolder folder;
  const QString file =
      askSaveName(kRectangleFileFilter, kRectangleFileExtension, m_lastRectangleFileName);
  if (file.isEmpty()) return;
  // A relative name is resolved against the current folder, which the folder object above has just
  // set, so that object must be made first.
  saveRectangleFile(QFileInfo(file).absoluteFilePath(), m_workspace.rects().RectList());
  m_workspace.layoutSaved(kt::workspace::LayoutPage::CustomPieces);
}

void TForm1::Button9Click() {
  const InProgramFolder folder;
  const QString file = FileDialogs::open(this, QString::fromLatin1(kLoadDialogTitle),
                                         QString::fromLatin1(kRectangleFileFilter),
                                         QString::fromLatin1(kRectangleFileExtension));
  if (!file.isEmpty()) loadRectangleFileFrom(file);
}

void TForm1::loadRectangleFileFrom(const QString& file) {
  // The result carries the rectangles and a warning apart, so a file can load and still have
  // something to report.
  const LoadedRectangles loaded = loadRectangleFile(QFileInfo(file).absoluteFilePath());
  m_workspace.takeRectangleFile(loaded.rects);
  setPageFromCode(static_cast<int>(kt::workspace::LayoutPage::EqualPieces));
  showLayoutState();
  // Shown last, so the loaded rectangles are already in place and drawn state is refreshed before
  // the message appears.
  if (!loaded.warning.isEmpty()) Messages::show(Messages::Kind::Information, loaded.warning, false);
}

}  // namespace kt::app
