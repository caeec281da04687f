#include <QEvent>
#include <QFile>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "app/run_mode.h"
#include "app/ui/application.h"
#include "app/ui/start_up.h"

namespace {

// Ends the message loop when the main window closes; the other windows of
// the run may be shown and closed without ending the program.
class MainWindowCloseWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) QCoreApplication::quit();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  kt::app::Application app(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();

  const kt::app::Start start =
      kt::app::chooseStart(QCoreApplication::applicationFilePath(), arguments);
  if (!start.missingFile.isEmpty()) {
    std::fprintf(stderr, "tilvara: there is no file %s\n",
                 QFile::encodeName(start.missingFile).constData());
  }
  std::vector<QWidget*> windows = kt::app::createStartWindows(start);
  if (windows.empty()) return 0;

  QWidget* mainWindow = windows.front();
  MainWindowCloseWatcher watcher;
  mainWindow->installEventFilter(&watcher);
  app.setQuitOnLastWindowClosed(false);
  mainWindow->show();
  const int rc = app.exec();
  for (QWidget* w : windows) delete w;
  return rc;
}
