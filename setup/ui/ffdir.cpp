/*
 * Lets the user pick the destination folder from a drive list and a folder tree. Whenever the
 * window is shown or activated it takes its position from the destination page's Edit1, and Select
 * writes the chosen folder back there in the form that pickedDestination gives it. The drive list
 * sets the root of the tree, so the drive has to be set before a folder is selected in it. Without
 * a destination page the picker neither reads nor writes a destination.
 */
#include "setup/ui/ffdir.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QVBoxLayout>

#include "setup/destination.h"
#include "setup/ui/f3.h"
#include "setup/ui/page_look.h"

namespace kt::setup {

Tfdir::Tfdir(QWidget* parent) : QWidget(parent), m_model(new QFileSystemModel(this)) {
  setUpWindow(this, QStringLiteral("Select Destination Directory"), 243, 295);
  // Only folders are listed, without the "." and ".." entries.
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  m_model->setRootPath(QDir::rootPath());

  DriveComboBox1 = new QComboBox(this);
  DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
  for (const QFileInfo& drive : QDir::drives()) DriveComboBox1->addItem(drive.absoluteFilePath());
  DirectoryListBox1 = new QTreeView(this);
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  DirectoryListBox1->setModel(m_model);
  DirectoryListBox1->setHeaderHidden(true);
  // Column 0 holds the folder name; the file system model's other columns, such as size and date,
  // are hidden.
  for (int column = 1; column < m_model->columnCount(); ++column) {
    DirectoryListBox1->hideColumn(column);
  }
  SelectButton = new QPushButton(QStringLiteral("&Select"), this);
  SelectButton->setObjectName(QStringLiteral("SelectButton"));
  SelectButton->setDefault(true);

  auto* column = new QVBoxLayout(this);
  column->addWidget(DriveComboBox1);
  column->addWidget(DirectoryListBox1, 1);
  column->addWidget(SelectButton, 0, Qt::AlignRight);

  connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &Tfdir::DriveComboBox1Change);
  connect(SelectButton, &QPushButton::clicked, this, &Tfdir::SelectButtonClick);
  // The drives were added before the signal was connected, so the tree's first root has to be set
  // by a direct call.
  DriveComboBox1Change();
}

bool Tfdir::event(QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(event);
}

QString Tfdir::shownFolder() const {
  const QModelIndex current = DirectoryListBox1->currentIndex();
  // With no current entry in the tree, the drive itself counts as the chosen folder.
  if (current.isValid()) return m_model->filePath(current);
  return DriveComboBox1->currentText();
}

// Each time the picker comes up it shows the folder part of the destination
// text, on the drive that the text names.
void Tfdir::FormActivate() {
  if (m_destinationPage == nullptr) return;
  const QString text = m_destinationPage->Edit1->text();
  for (int i = 0; i < DriveComboBox1->count(); ++i) {
    // Only the first character is compared, and case matters: "C:\Tools" finds the drive "C:/",
    // and "/home" finds "/". Without a match the drive stays as it was.
    if (!text.isEmpty() && DriveComboBox1->itemText(i).startsWith(text.front())) {
      DriveComboBox1->setCurrentIndex(i);
      break;
    }
  }
  const QString folder = pickerFolderPart(text);
  // This comes after the drive is set, because a change of drive moves the current entry back to
  // the drive's root. A folder that does not exist yet is not looked up.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) showFolder(folder);
}

void Tfdir::DriveComboBox1Change() {
  const QModelIndex root = m_model->index(DriveComboBox1->currentText());
  DirectoryListBox1->setRootIndex(root);
  DirectoryListBox1->setCurrentIndex(root);
}

void Tfdir::showFolder(const QString& folder) {
  const QModelIndex index = m_model->index(QDir::cleanPath(folder));
  if (!index.isValid()) return;
  DirectoryListBox1->setCurrentIndex(index);
  DirectoryListBox1->scrollTo(index);
}

void Tfdir::SelectButtonClick() {
  if (m_destinationPage != nullptr) {
    m_destinationPage->Edit1->setText(pickedDestination(shownFolder()));
  }
  // Closing only hides the window, so the browse button can show the same picker again.
  close();
}

}  // namespace kt::setup
