/*
 * Opens the uninstallation and passes the work on to a temporary copy of the program. OK calls
 * handOverToTemporaryCopy with the path of the running file and the process starter, and this
 * process then ends so that its own file can be deleted. Cancel ends the program without handing
 * over.
 */
#include "setup/ui/uu1.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include "setup/ui/page_look.h"
#include "setup/uninstaller.h"

namespace kt::setup {

Tu1::Tu1(QWidget* parent) : QWidget(parent) {
  setUpWindow(this, QStringLiteral("Korvo Tilvara Uninstall program"), 322, 137);
  // The flag is set before the window is first shown, because changing window flags hides a
  // visible window.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  OKButton = new QPushButton(QStringLiteral("&OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);

  auto* column = new QVBoxLayout(this);
  column->addWidget(makeText(QStringLiteral("This program will remove Korvo Tilvara from your "
                                            "computer and all traces."),
                             true, this),
                    1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CancelButton);
  buttons->addWidget(OKButton);
  buttons->addStretch();
  column->addLayout(buttons);

  connect(OKButton, &QPushButton::clicked, this, &Tu1::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &Tu1::CancelButtonClick);
}

void Tu1::showEvent(QShowEvent* event) {
  centreOnScreen(this);
  QWidget::showEvent(event);
}

void Tu1::OKButtonClick() {
  const HandOver outcome =
      handOverToTemporaryCopy(QCoreApplication::applicationFilePath(), m_start);
  // Only an incomplete copy keeps the window open, so the user can try again or cancel; after any
  // other outcome this process ends.
  if (outcome == HandOver::CopyIncomplete) {
    QMessageBox::warning(this, windowTitle(), copyIncompleteMessage());
    return;
  }
  endProgram();
}

void Tu1::CancelButtonClick() { endProgram(); }

}  // namespace kt::setup
