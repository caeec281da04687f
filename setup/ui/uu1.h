#pragma once

#include <QPushButton>
#include <QWidget>

#include "setup/process_starter.h"

namespace kt::setup {

// The first uninstall window (switch /S): hands the removal over to a copy
// of the program in the temporary folder, so that the installed program
// file can be deleted.
class Tu1 : public QWidget {
  Q_OBJECT

 public:
  explicit Tu1(QWidget* parent = nullptr);

  void setProcessStarter(ProcessStarter start) { m_start = std::move(start); }

  QPushButton* CancelButton;
  QPushButton* OKButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OKButtonClick();
  void CancelButtonClick();

  ProcessStarter m_start = startDetachedProcess;
};

}  // namespace kt::setup
