#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace kt::app {

// The about box: a small stay-on-top window with the program's picture,
// the maker's two web addresses and e-mail address, and a Close button.
class TAboutBox : public QWidget {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  static const char* const kHomePage;
  static const char* const kDownloadPage;
  static const char* const kMailAddress;

  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Comments;
  QPushButton* WebButton1;
  QPushButton* WebButton2;
  QPushButton* MailButton;
  QPushButton* CloseButton;
};

}  // namespace kt::app
