/*
 * Asks for a last confirmation, removes the installation and then offers to install again. Yes
 * runs these steps in order within one click, and the program ends whichever answer follows;
 * Cancel ends it with nothing removed. The outcome of a restart is kept in m_restarted for the
 * clean-up at the end of the run.
 */
#include "setup/ui/uu2.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include "setup/ui/page_look.h"
#include "setup/uninstaller.h"

namespace kt::setup {

Tu2::Tu2(QWidget* parent) : QWidget(parent) {
  setUpWindow(this, QStringLiteral("Korvo  Tilvara Uninstall program"), 322, 136);
  CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  YesButton = new QPushButton(QStringLiteral("&Yes"), this);
  YesButton->setObjectName(QStringLiteral("YesButton"));
  YesButton->setDefault(true);

  auto* column = new QVBoxLayout(this);
  column->addWidget(makeText(QStringLiteral("Are you sure you want to completely remove the  "
                                            "Korvo Tilvara and all of it''s components?"),
                             true, this),
                    1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CancelButton);
  buttons->addWidget(YesButton);
  buttons->addStretch();
  column->addLayout(buttons);

  connect(YesButton, &QPushButton::clicked, this, &Tu2::YesButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &Tu2::CancelButtonClick);
}

void Tu2::showEvent(QShowEvent* event) {
  centreOnScreen(this);
  QWidget::showEvent(event);
}

void Tu2::YesButtonClick() {
  removeInstallation();
  const auto answer = QMessageBox::critical(this, QStringLiteral("Error"), reinstallQuestion(),
                                            QMessageBox::Yes | QMessageBox::No);
  if (answer == QMessageBox::Yes) {
    // This must be stored before endProgram, because the aboutToQuit handler in setup_windows.cpp
    // asks this window whether the installer was restarted. If so, it leaves the temporary copy in
    // place, since the new run uses the same file.
    m_restarted = restartAsInstaller(QCoreApplication::applicationFilePath(), m_start);
  }
  endProgram();
}

void Tu2::CancelButtonClick() { endProgram(); }

}  // namespace kt::setup
