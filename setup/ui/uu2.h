#pragma once

#include <QPushButton>
#include <QWidget>

#include "setup/process_starter.h"

namespace kt::setup {

// The uninstall confirmation (switch /U), normally shown by the temporary
// copy of the program: removes what the installer recorded.
class Tu2 : public QWidget {
  Q_OBJECT

 public:
  explicit Tu2(QWidget* parent = nullptr);

  void setProcessStarter(ProcessStarter start) { m_start = std::move(start); }
  // Whether the program was started again as the installer, which then runs
  // from the same file.
  bool restartedAsInstaller() const { return m_restarted; }

  QPushButton* CancelButton;
  QPushButton* YesButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void YesButtonClick();
  void CancelButtonClick();

  ProcessStarter m_start = startDetachedProcess;
  bool m_restarted = false;
};

}  // namespace kt::setup
