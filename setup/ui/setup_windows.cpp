#include "setup/ui/setup_windows.h"

namespace kt::setup {

std::vector<QWidget*> createSetupWindows() {
  std::vector<QWidget*> windows;
  for (const char* caption : {"Korvo Tilvara program installation", "Korvo Tilvara program installation",
                              "Korvo Tilvara program installation", "Select Destination Directory"}) {
    auto* w = new QWidget;
    w->setWindowTitle(QString::fromLatin1(caption));
    windows.push_back(w);
  }
  return windows;
}

QWidget* createUninstallFirst() {
  auto* w = new QWidget;
  w->setWindowTitle(QStringLiteral("Korvo Tilvara Uninstall program"));
  return w;
}

QWidget* createUninstallConfirm() {
  auto* w = new QWidget;
  w->setWindowTitle(QStringLiteral("Korvo  Tilvara Uninstall program"));
  return w;
}

}  // namespace kt::setup
