/*
 * Builds the installer's page for the destination, the program group and the desktop shortcut, and
 * runs the installation from it. The constructor creates and lays out the widgets, connects their
 * signals and lets FormCreate fill in the defaults. The widgets themselves hold the user's
 * choices, and installOptions reads them when Install is clicked. The outcome goes to the
 * completion page, which takes this page's place. Cancel and closing the window share one path
 * through confirmAbort.
 */
#include "setup/ui/f3.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/shell_folders.h"
#include "setup/destination.h"
#include "setup/ui/f4.h"
#include "setup/ui/page_look.h"
#include "widgets/artwork.h"

namespace kt::setup {

namespace {

// The room beside the page icon, within the page's margins.
constexpr int kTitleWidth = 460 - 70;

QFrame* makePanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return panel;
}

}  // namespace

// The folder of the running program becomes the source folder, where installWithCauses looks for
// the files to copy.
Tfs2::Tfs2(QWidget* parent)
    : QWidget(parent), m_sourceFolder(QCoreApplication::applicationDirPath()) {
  setUpWindow(this, QStringLiteral("Korvo Tilvara program installation"), 460, 346);

  QFrame* destinationPanel = makePanel(this);
  Edit1 = new QLineEdit(destinationPanel);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // Without a frame and with the button colour as its base, the field blends into the panel while
  // staying editable.
  Edit1->setFrame(false);
  QPalette flat = Edit1->palette();
  flat.setColor(QPalette::Base, flat.color(QPalette::Button));
  Edit1->setPalette(flat);
  BrowseButton = new QPushButton(QStringLiteral("B&rowse..."), destinationPanel);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  auto* destinationRow = new QHBoxLayout(destinationPanel);
  destinationRow->addWidget(Edit1, 1);
  destinationRow->addWidget(BrowseButton);

  QFrame* groupPanel = makePanel(this);
  CheckBox1 = new QCheckBox(QStringLiteral("Create Program Manager group"), groupPanel);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("Create Desktop shortcut"), groupPanel);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  Edit2 = new QLineEdit(groupPanel);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  ListBox1 = new QListWidget(groupPanel);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  auto* groupColumn = new QGridLayout(groupPanel);
  groupColumn->addWidget(CheckBox1, 0, 0);
  groupColumn->addWidget(CheckBox2, 0, 1);
  groupColumn->addWidget(makeText(QStringLiteral("Enter the name of the Program Manager group "
                                                 "where the Korvo Tilvara shortcuts should go:"),
                                  false, groupPanel),
                         1, 0, 1, 2);
  groupColumn->addWidget(Edit2, 2, 0, 1, 2);
  groupColumn->addWidget(ListBox1, 3, 0, 1, 2);

  CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  InstallButton = new QPushButton(QStringLiteral("&Install >"), this);
  InstallButton->setObjectName(QStringLiteral("InstallButton"));
  InstallButton->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(makePageIcon(this), 0, 0, Qt::AlignTop);
  grid->addWidget(makeTitle(QStringLiteral("Select Destination Directory"), kTitleWidth, this), 0,
                  1);
  grid->addWidget(makeText(QStringLiteral("Please select the directory where Korvo Tilvara "
                                          "program files are to be installed."),
                           false, this),
                  1, 0, 1, 2);
  grid->addWidget(destinationPanel, 2, 0, 1, 2);
  grid->addWidget(groupPanel, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CancelButton);
  buttons->addWidget(InstallButton);
  grid->addLayout(buttons, 4, 0, 1, 2);
  // Spare width goes to the column beside the icon, spare height to the row of the group panel.
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);

  connect(CheckBox1, &QCheckBox::toggled, this, &Tfs2::CheckBox1Click);
  connect(ListBox1, &QListWidget::itemClicked, this, &Tfs2::ListBox1Click);
  connect(BrowseButton, &QPushButton::clicked, this, &Tfs2::BrowseButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &Tfs2::CancelButtonClick);
  connect(InstallButton, &QPushButton::clicked, this, &Tfs2::InstallButtonClick);
  // Last, after the connections: setChecked(true) changes CheckBox1 from its initial unchecked
  // state, so CheckBox1Click runs for the default too.
  FormCreate();
}

void Tfs2::FormCreate() {
  ListBox1->addItems(programGroups(kt::platform::programsFolder()));
  Edit1->setText(defaultDestination(kt::platform::programFilesFolder()));
  Edit2->setText(QStringLiteral("Korvo Tilvara"));
  CheckBox1->setChecked(true);
  CheckBox2->setChecked(true);
}

void Tfs2::setPages(Tfs3* completionPage, QWidget* folderPicker) {
  m_completionPage = completionPage;
  m_folderPicker = folderPicker;
}

// A snapshot of the page. The texts go in as typed; installWithCauses checks them before it makes
// or copies anything. The group name is taken even when CheckBox1 is off, as the desktop launcher
// is named after it.
InstallOptions Tfs2::installOptions() const {
  InstallOptions options;
  options.sourceFolder = m_sourceFolder;
  options.destinationText = Edit1->text();
  options.groupName = Edit2->text();
  options.makeGroup = CheckBox1->isChecked();
  options.makeDesktopShortcut = CheckBox2->isChecked();
  options.desktopFolder = kt::platform::desktopFolder();
  options.programsFolder = kt::platform::programsFolder();
  options.icon = kt::widgets::programPicturePng(128);
  options.workingFolder = kt::platform::picturesFolder();
  return options;
}

void Tfs2::showEvent(QShowEvent* event) {
  centreOnScreen(this);
  QWidget::showEvent(event);
}

// Closing the page by its frame is a cancel; the installer never goes on
// without a visible window.
void Tfs2::closeEvent(QCloseEvent* event) {
  // Ignored before asking, so that the window stays open when the user declines; on consent
  // endProgram ends the run, not the close event.
  event->ignore();
  CancelButtonClick();
}

// Only hides the group's name field and list; their contents stay and come back when the box is
// ticked again.
void Tfs2::CheckBox1Click() {
  Edit2->setVisible(CheckBox1->isChecked());
  ListBox1->setVisible(CheckBox1->isChecked());
}

void Tfs2::ListBox1Click(QListWidgetItem* item) {
  if (item != nullptr) Edit2->setText(item->text());
}

void Tfs2::BrowseButtonClick() {
  if (m_folderPicker == nullptr) return;
  // show returns at once, so the chosen folder is not known here. raise and activateWindow bring
  // forward a picker that is already open behind this page.
  m_folderPicker->show();
  m_folderPicker->raise();
  m_folderPicker->activateWindow();
}

void Tfs2::CancelButtonClick() {
  if (confirmAbort(this)) endProgram();
}

void Tfs2::InstallButtonClick() {
  // The installation runs to its end within this click; steps that fail come back in outcome and
  // do not stop the rest.
  const InstallOutcome outcome = installWithCauses(installOptions());
  if (m_completionPage != nullptr) {
    // The result is set before the completion page appears, and this page hides after that, so a
    // window stays on the screen during the change.
    m_completionPage->showResult(outcome);
    m_completionPage->show();
  }
  hide();
}

}  // namespace kt::setup
