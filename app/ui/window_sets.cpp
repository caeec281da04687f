/*
 * Turns a WindowSet value into widgets appended to the caller's vector. The main set is built
 * here, and its form is given pointers to the about box and to TForm2 before all three are
 * appended, form first. The other sets come ready-made from the setup functions.
 */
#include "app/ui/window_sets.h"

#include "app/ui/fm3.h"
#include "app/ui/unit1.h"
#include "setup/ui/setup_windows.h"
#include "workspace/ui/url.h"

namespace kt::app {

void createWindowSet(WindowSet set, std::vector<QWidget*>& windows) {
  switch (set) {
    case WindowSet::Main: {
      auto* form1 = new TForm1;
      auto* about = new TAboutBox;
      auto* form2 = new kt::workspace::TForm2;
      form1->setAboutBox(about);
      form1->setPropertiesDialog(form2);
      windows.push_back(form1);
      windows.push_back(about);
      windows.push_back(form2);
    } break;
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
