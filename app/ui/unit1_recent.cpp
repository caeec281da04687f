// TForm1: the recent pictures behind the Load button, the title bar's
// picture name and the folders of the file dialogs, kept in the settings.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/recent_files.h"
#include "app/ui/file_dialogs.h"
#include "app/ui/messages.h"
#include "app/ui/unit1.h"

namespace kt::app {

// Keeps the list of recent pictures and offers it in a menu on a small arrow inside the Load
// button. The menu is filled anew each time it opens, and a chosen entry goes through LoadRecent
// to openFile. pictureFileLoaded puts a file into the list and the title, and each change of the
// list is saved at once. Button1 must exist before the controls are built.
void TForm1::buildRecent() {
  // Taken while the title is still bare; read later, it could already contain a picture's name,
  // and names would pile up.
  m_programTitle = windowTitle();
  // A narrow arrow inside the Load button's right end; the rest of the
  // button loads as before.
  RecentButton = new QToolButton(Button1);
  RecentButton->setObjectName(QStringLiteral("RecentButton"));
  RecentButton->setToolTip(QStringLiteral("Recent pictures"));
  RecentButton->setArrowType(Qt::DownArrow);
  RecentButton->setAutoRaise(true);
  RecentButton->setFocusPolicy(Qt::NoFocus);
  RecentButton->setPopupMode(QToolButton::InstantPopup);
  RecentButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  // For a button 100 wide and 30 high this gives x 83, width 14 and height 24, which leaves 3
  // pixels free on the right, above and below.
  RecentButton->setGeometry(Button1->width() - 17, 3, 14, Button1->height() - 6);
  RecentMenu = new QMenu(RecentButton);
  RecentButton->setMenu(RecentMenu);
  connect(RecentMenu, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
  loadRecentFiles();
}

void TForm1::fillRecentMenu() {
  RecentMenu->clear();
  if (m_recentPictures.isEmpty()) {
    RecentMenu->addAction(QStringLiteral("(No recent pictures)"))->setEnabled(false);
    return;
  }
  for (int i = 0; i < m_recentPictures.size(); ++i) {
    const QString& file = m_recentPictures.at(i);
    QString name = QFileInfo(file).fileName();
    // The number becomes the access key, and a doubled ampersand shows as one: "a&b.png" as first
    // entry gives "&1  a&&b.png". The name is appended after arg(), so a "%1" in it stays as it
    // is.
    const QString text =
        QStringLiteral("&%1  ").arg(i + 1) + name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = RecentMenu->addAction(text);
    connect(action, &QAction::triggered, this, [this, i] { LoadRecent(i); });
    action->setToolTip(file);
    action->setStatusTip(file);
  }
  RecentMenu->setToolTipsVisible(true);
}

void TForm1::LoadRecent(int index) {
  if (index < 0 || index >= m_recentPictures.size()) return;
  // A copy, because the list is replaced below while the name is still needed for the message.
  const QString file = m_recentPictures.at(index);
  if (!QFileInfo(file).isFile()) {
    m_recentPictures = withoutRecent(m_recentPictures, file);
    saveRecentFiles();
    Messages::error(QStringLiteral("The picture %1 is no longer there; it leaves the list of "
                                   "recent pictures.")
                        .arg(file));
    return;
  }
  // The steps of Load with the file already chosen.
  openFile(file);
}

void TForm1::pictureFileLoaded(const QString& file) {
  const QFileInfo info(file);
  // Passing both texts to one arg() call fills them in a single pass, so a "%2" within the title
  // is not replaced.
  setWindowTitle(QStringLiteral("%1 - %2").arg(m_programTitle, info.fileName()));
  m_recentPictures = withRecent(m_recentPictures, info.absoluteFilePath());
  saveRecentFiles();
}

void TForm1::loadRecentFiles() {
  // The qualified name is needed because the member of the same name hides the free function.
  const RecentFiles recent = kt::app::loadRecentFiles();
  m_recentPictures = recent.pictures;
  FileDialogs::setFolder(FileDialogs::Folder::Pictures, recent.pictureFolder);
  FileDialogs::setFolder(FileDialogs::Folder::CuttingFiles, recent.cuttingFileFolder);
}

void TForm1::saveRecentFiles() {
  RecentFiles recent;
  recent.pictures = m_recentPictures;
  // The folders are read from the dialogs at this moment, so every save of the list also stores
  // the folders last used.
  recent.pictureFolder = FileDialogs::folder(FileDialogs::Folder::Pictures);
  recent.cuttingFileFolder = FileDialogs::folder(FileDialogs::Folder::CuttingFiles);
  kt::app::saveRecentFiles(recent);
}

}  // namespace kt::app
