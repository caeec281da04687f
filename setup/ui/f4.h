#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "setup/installer.h"
#include "setup/process_starter.h"

namespace kt::setup {

class Tfs2;

// The installer's completion page: says how the installation went and
// offers to start the installed program.
class Tfs3 : public QWidget {
  Q_OBJECT

 public:
  explicit Tfs3(QWidget* parent = nullptr);

  void setDestinationPage(const Tfs2* page) { m_destinationPage = page; }
  void setProcessStarter(ProcessStarter start) { m_start = std::move(start); }
  // Shows the outcome of Install: the success text, or the failed steps
  // with their causes.
  void showResult(const InstallOutcome& outcome);

  QLabel* TitleLabel;
  QLabel* MessageLabel;
  QLabel* QuestionLabel;
  QPushButton* NoButton;
  QPushButton* YesButton;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void YesButtonClick();
  void NoButtonClick();

  const Tfs2* m_destinationPage = nullptr;
  ProcessStarter m_start = startDetachedProcess;
};

}  // namespace kt::setup
