/*
 * Builds the welcome page of the installer and moves the user on from it. The constructor puts the
 * icon, title, texts and button row into one grid and then connects the buttons. Next shows the
 * page handed over through setNextPage and hides this one, while Cancel asks for confirmation
 * before it ends the program. The next page is only pointed to, so it must be set before the user
 * can click.
 */
#include "setup/ui/f2.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "setup/ui/page_look.h"

namespace kt::setup {

namespace {

// The room beside the page icon, within the page's margins.
constexpr int kTitleWidth = 370 - 70;

}  // namespace

Tfs1::Tfs1(QWidget* parent) : QWidget(parent) {
  setUpWindow(this, QStringLiteral("Korvo Tilvara program installation"), 370, 220);
  CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  NextButton = new QPushButton(QStringLiteral("&Next >"), this);
  NextButton->setObjectName(QStringLiteral("NextButton"));
  NextButton->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(makePageIcon(this), 0, 0, Qt::AlignTop);
  grid->addWidget(makeTitle(QStringLiteral("Welcome!"), kTitleWidth, this), 0, 1);
  grid->addWidget(makeText(QStringLiteral("This installation program will install Korvo Tilvara."),
                           false, this),
                  1, 1);
  grid->addWidget(makeText(QStringLiteral("Press the Next Button to start the installation. You "
                                          "can press the cancel button now if you do not want to "
                                          "install Korvo Tilvara at this time."),
                           true, this),
                  2, 0, 1, 2);
  // Row 3 holds no widget and takes the spare height, which pushes the buttons in row 4 to the
  // bottom edge.
  grid->setRowStretch(3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CancelButton);
  buttons->addWidget(NextButton);
  grid->addLayout(buttons, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);

  connect(NextButton, &QPushButton::clicked, this, &Tfs1::NextButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &Tfs1::CancelButtonClick);
}

void Tfs1::showEvent(QShowEvent* event) {
  centreOnScreen(this);
  QWidget::showEvent(event);
}

void Tfs1::NextButtonClick() {
  // The next page is shown before this one hides, so there is no moment without a window.
  if (m_nextPage != nullptr) m_nextPage->show();
  hide();
}

void Tfs1::CancelButtonClick() {
  if (confirmAbort(this)) endProgram();
}

}  // namespace kt::setup
