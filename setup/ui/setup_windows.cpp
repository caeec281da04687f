#include "setup/ui/setup_windows.h"

#include "setup/ui/f2.h"
#include "setup/ui/f3.h"
#include "setup/ui/f4.h"
#include "setup/ui/ffdir.h"
#include "setup/ui/uu1.h"
#include "setup/ui/uu2.h"

namespace kt::setup {

std::vector<QWidget*> createSetupWindows() {
  auto* welcome = new Tfs1;
  auto* destination = new Tfs2;
  auto* completion = new Tfs3;
  auto* picker = new Tfdir;
  welcome->setNextPage(destination);
  destination->setPages(completion, picker);
  completion->setDestinationPage(destination);
  picker->setDestinationPage(destination);
  return {welcome, destination, completion, picker};
}

QWidget* createUninstallFirst() { return new Tu1; }

QWidget* createUninstallConfirm() { return new Tu2; }

}  // namespace kt::setup
