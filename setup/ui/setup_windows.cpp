#include "setup/ui/setup_windows.h"

#include <QCoreApplication>
#include <functional>

#include "setup/ui/f2.h"
#include "setup/ui/f3.h"
#include "setup/ui/f4.h"
#include "setup/ui/ffdir.h"
#include "setup/ui/uu1.h"
#include "setup/ui/uu2.h"
#include "setup/uninstaller.h"

namespace kt::setup {

namespace {

// Run from the uninstaller's temporary copy, the program deletes that copy
// when it ends (endTemporaryCopy), unless keep says that another run goes on
// from the same file.
void endCopyWithRun(QObject* context, std::function<bool()> keep) {
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, context,
                   [keep = std::move(keep)] {
                     if (!keep()) endTemporaryCopy(QCoreApplication::applicationFilePath());
                   });
}

}  // namespace

std::vector<QWidget*> createSetupWindows() {
  auto* welcome = new Tfs1;
  auto* destination = new Tfs2;
  auto* completion = new Tfs3;
  auto* picker = new Tfdir;
  welcome->setNextPage(destination);
  destination->setPages(completion, picker);
  completion->setDestinationPage(destination);
  picker->setDestinationPage(destination);
  // The installer that the removal started again runs from the copy.
  endCopyWithRun(welcome, [] { return false; });
  return {welcome, destination, completion, picker};
}

QWidget* createUninstallFirst() { return new Tu1; }

QWidget* createUninstallConfirm() {
  auto* confirm = new Tu2;
  endCopyWithRun(confirm, [confirm] { return confirm->restartedAsInstaller(); });
  return confirm;
}

}  // namespace kt::setup
