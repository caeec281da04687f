/*
 * Builds the wizard's last page, fills it with an installation's outcome and carries out the
 * user's answer. The constructor lays the page out with the texts for an empty list of failures,
 * and showResult replaces them, so it has to run before the page is shown for failures to appear.
 * Both buttons and the window frame lead to endProgram; only Yes tries to start the installed
 * program first.
 */
#include "setup/ui/f4.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>

#include "platform/shell_folders.h"
#include "setup/installer.h"
#include "setup/ui/f3.h"
#include "setup/ui/page_look.h"

namespace kt::setup {

namespace {

// The room beside the page icon, within the page's margins.
constexpr int kTitleWidth = 370 - 70;

}  // namespace

Tfs3::Tfs3(QWidget* parent) : QWidget(parent) {
  setUpWindow(this, QStringLiteral("Korvo Tilvara program installation"), 370, 220);
  TitleLabel = makeTitle(completionTitle({}), kTitleWidth, this);
  TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
  MessageLabel = makeText(completionText({}), false, this);
  MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
  MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The scroll area stretches the label to its viewport, and a QLabel centres its text vertically
  // by default, so a short message would otherwise float in the middle.
  MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QuestionLabel = makeText(QStringLiteral("Do you want to run Korvo Tilvara now?"), false, this);
  QuestionLabel->setObjectName(QStringLiteral("QuestionLabel"));
  NoButton = new QPushButton(QStringLiteral("&No"), this);
  NoButton->setObjectName(QStringLiteral("NoButton"));
  YesButton = new QPushButton(QStringLiteral("&Yes"), this);
  YesButton->setObjectName(QStringLiteral("YesButton"));
  YesButton->setDefault(true);

  // A long list of failed steps scrolls inside the fixed page.
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // Keeps the label as wide as the viewport, so that long messages wrap and scroll downwards.
  scroll->setWidgetResizable(true);
  scroll->setWidget(MessageLabel);

  auto* grid = new QGridLayout(this);
  grid->addWidget(makePageIcon(this), 0, 0, Qt::AlignTop);
  grid->addWidget(TitleLabel, 0, 1);
  grid->addWidget(scroll, 1, 1);
  grid->addWidget(QuestionLabel, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(NoButton);
  buttons->addWidget(YesButton);
  grid->addLayout(buttons, 3, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  // The message row takes all spare height, while title, question and buttons keep theirs.
  grid->setRowStretch(1, 1);

  connect(YesButton, &QPushButton::clicked, this, &Tfs3::YesButtonClick);
  connect(NoButton, &QPushButton::clicked, this, &Tfs3::NoButtonClick);
}

void Tfs3::showResult(const InstallOutcome& outcome) {
  TitleLabel->setText(completionTitle(outcome.failures));
  MessageLabel->setText(completionMessage(outcome));
}

void Tfs3::showEvent(QShowEvent* event) {
  centreOnScreen(this);
  QWidget::showEvent(event);
}

// Closing the page by its frame ends the installer, as "&No" does.
void Tfs3::closeEvent(QCloseEvent* event) {
  event->accept();
  endProgram();
}

void Tfs3::YesButtonClick() {
  // Without a destination page there is no folder to start from, so Yes then just ends the
  // installer.
  if (m_destinationPage != nullptr) {
    runInstalledProgram(m_destinationPage->Edit1->text(), kt::platform::picturesFolder(), m_start);
  }
  endProgram();
}

void Tfs3::NoButtonClick() { endProgram(); }

}  // namespace kt::setup
