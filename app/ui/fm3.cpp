/*
 * Builds a small fixed window entirely in its constructor, with each control placed by hand. The
 * controls are children of the window, which deletes them with itself. The address buttons hand
 * their text to the platform's browser and mail calls.
 */
#include "app/ui/fm3.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include "app/ui/help_window.h"
#include "platform/browser.h"
#include "widgets/artwork.h"

namespace kt::app {

// Each constant serves as both a button's caption and its target, so the two cannot drift apart.
const char* const TAboutBox::kHomePage = "https://korvo-tilvara.example.org/";
const char* const TAboutBox::kDownloadPage = "https://korvo-tilvara.example.org/download/";
const char* const TAboutBox::kMailAddress = "tavin.orsk@korvo-tilvara.example.org";

// Qt::Window keeps this a window of its own even when a parent is given; without it the box would
// be drawn inside the parent.
TAboutBox::TAboutBox(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("Korvo Tilvara"));
  setWindowIcon(widgets::programIcon());
  // No layout adjusts the controls, so a change of size means new coordinates below, such as the
  // 298 wide buttons with 16 free on either side.
  setFixedSize(330, 230);
  ProgramIcon = new QLabel(this);
  ProgramIcon->setPixmap(QPixmap::fromImage(widgets::informationPicture()));
  ProgramIcon->setGeometry(16, 16, 50, 50);
  ProductName = new QLabel(QStringLiteral("Korvo Tilvara 1.3"), this);
  ProductName->setGeometry(84, 16, 230, 20);
  // font() gives a copy, so the bold version has to be set back.
  QFont bold = ProductName->font();
  bold.setBold(true);
  ProductName->setFont(bold);
  Comments = new QLabel(QStringLiteral("Please press F1 for more information !"), this);
  Comments->setGeometry(84, 44, 230, 20);
  WebButton1 = new QPushButton(QString::fromLatin1(kHomePage), this);
  WebButton1->setGeometry(16, 80, 298, 25);
  WebButton2 = new QPushButton(QString::fromLatin1(kDownloadPage), this);
  WebButton2->setGeometry(16, 110, 298, 25);
  MailButton = new QPushButton(QString::fromLatin1(kMailAddress), this);
  MailButton->setGeometry(16, 140, 298, 25);
  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  CloseButton->setGeometry(127, 190, 75, 25);
  // Closing only hides the box, as delete-on-close is not set here.
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  installHelp(this, 1);
  connect(WebButton1, &QPushButton::clicked, this,
          [] { kt::platform::OpenInBrowser(QString::fromLatin1(kHomePage)); });
  connect(WebButton2, &QPushButton::clicked, this,
          [] { kt::platform::OpenInBrowser(QString::fromLatin1(kDownloadPage)); });
  connect(MailButton, &QPushButton::clicked, this,
          [] { kt::platform::openMailAddress(QString::fromLatin1(kMailAddress)); });
  // Centres on the primary screen, wherever the parent is: at 1920 x 1080 from 0, 0 the centres
  // 959, 539 and 164, 114 put the corner at 795, 425. Without a screen the position is left alone.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

}  // namespace kt::app
