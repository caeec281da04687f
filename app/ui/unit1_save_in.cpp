// TForm1: the Save in folder, where a split makes the picture's output folder.
#include <QAction>
#include <QDir>

#include "app/ui/file_dialogs.h"
#include "app/ui/unit1.h"

namespace kt::app {

// Only creates and wires the widgets. The label's text, its tooltip and the menu entry's enabled
// state come later from ShowSaveIn, which needs SaveInPath and its action to exist.
void TForm1::buildSaveIn(QWidget* panel) {
  SaveInLabel = new QLabel(QStringLiteral("Save in:"), panel);
  SaveInLabel->setGeometry(8, 146, 46, 16);
  SaveInPath = new QLabel(panel);
  SaveInPath->setObjectName(QStringLiteral("SaveInPath"));
  SaveInPath->setFrameShape(QFrame::StyledPanel);
  SaveInPath->setFrameShadow(QFrame::Sunken);
  SaveInPath->setGeometry(62, 144, 205, 21);
  SaveInButton = new QToolButton(panel);
  SaveInButton->setObjectName(QStringLiteral("SaveInButton"));
  SaveInButton->setText(QStringLiteral("\u2026"));
  SaveInButton->setToolTip(QStringLiteral("Choose the folder the pieces are saved in"));
  SaveInButton->setGeometry(271, 144, 26, 21);
  connect(SaveInButton, &QToolButton::clicked, this, [this] { SaveInButtonClick(); });
  // Back to the start folder, from the folder's own menu.
  auto* startFolder = new QAction(QStringLiteral("Save in the start folder"), SaveInPath);
  connect(startFolder, &QAction::triggered, this, [this] { setSaveInFolder(QString()); });
  // ShowSaveIn reaches this action as the label's actions().front(), so it must stay the first one
  // added.
  SaveInPath->addAction(startFolder);
  SaveInPath->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TForm1::SaveInButtonClick() {
  // The dialog opens at the folder in force. A cancelled dialog gives an empty string, which must
  // not reach setSaveInFolder, where it would mean a return to the start folder.
  const QString start = m_saveIn.isEmpty() ? m_workspace.startDir() : m_saveIn;
  const QString folder =
      FileDialogs::chooseFolder(this, QStringLiteral("Save the pieces in"), start);
  if (!folder.isEmpty()) setSaveInFolder(folder);
}

// An empty folder is a value of its own: it stands for the workspace's start folder and is saved
// as empty, so the choice follows the start folder instead of fixing its present path.
void TForm1::setSaveInFolder(const QString& folder) {
  m_saveIn = folder;
  ShowSaveIn();
}

void TForm1::ShowSaveIn() {
  const QString shown =
      QDir::toNativeSeparators(m_saveIn.isEmpty() ? m_workspace.startDir() : m_saveIn);
  const int room = SaveInPath->contentsRect().width() - 4;
  // The middle is cut out, so the beginning and the last folder stay readable; the tooltip keeps
  // the full path.
  SaveInPath->setText(SaveInPath->fontMetrics().elidedText(shown, Qt::ElideMiddle, room));
  SaveInPath->setToolTip(m_saveIn.isEmpty() ? QStringLiteral("The start folder: ") + shown : shown);
  SaveInPath->actions().front()->setEnabled(!m_saveIn.isEmpty());
}

}  // namespace kt::app
