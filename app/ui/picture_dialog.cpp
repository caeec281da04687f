/*
 * Runs a modal file dialog with a picture preview added beside its list and returns the selected
 * path. Moving through the list sends the current file to the preview label, which decodes a
 * reduced copy. A function set in g_chooser takes the dialog's place and receives the same
 * converted filter.
 */
#include "app/ui/picture_dialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

#include "app/file_filter.h"

namespace kt::app {

namespace {

QString (*g_chooser)(const QString&) = nullptr;

// Shows a small version of the file under the cursor beside the file list.
class PreviewLabel : public QLabel {
 public:
  explicit PreviewLabel(QWidget* parent) : QLabel(parent) {
    setFixedSize(160, 160);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
  }
  void showFile(const QString& file) {
    QImageReader reader(file);
    const QSize size = reader.size();
    if (size.isValid()) {
      // The size is set before reading, so the image comes out at preview size and fits the 160
      // pixel label: 4000 x 3000 becomes 156 x 117.
      reader.setScaledSize(size.scaled(QSize(156, 156), Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
      setText(QStringLiteral("(None)"));
    } else {
      setPixmap(QPixmap::fromImage(image));
    }
  }
};

}  // namespace

void setPictureFileChooser(QString (*chooser)(const QString&)) { g_chooser = chooser; }

QString choosePictureFile(QWidget* parent) {
  const QString filter = toDialogFilter(QString::fromLatin1(kPictureFilter));
  if (g_chooser != nullptr) return g_chooser(filter);
  QFileDialog dialog(parent, QStringLiteral("Open"));
  // Qt's own dialog has a widget layout to which the preview can be added; a native dialog does
  // not offer one.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(QStringLiteral("jpg"));
  dialog.setDirectory(QDir::currentPath());
  auto* preview = new PreviewLabel(&dialog);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  }
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                   [preview](const QString& file) { preview->showFile(file); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

}  // namespace kt::app
