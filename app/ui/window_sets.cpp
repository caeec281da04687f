#include "app/ui/window_sets.h"

#include "setup/ui/setup_windows.h"

namespace kt::app {

void createWindowSet(WindowSet set, std::vector<QWidget*>& windows) {
  switch (set) {
    case WindowSet::Main:
      {
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Korvo Tilvara 1.3"));
        windows.push_back(w);
      }
      break;
    case WindowSet::Setup:
      for (QWidget* w : kt::setup::createSetupWindows()) windows.push_back(w);
      break;
    case WindowSet::UninstallFirst:
      windows.push_back(kt::setup::createUninstallFirst());
      break;
    case WindowSet::UninstallConfirm:
      windows.push_back(kt::setup::createUninstallConfirm());
      break;
  }
}

}  // namespace kt::app
