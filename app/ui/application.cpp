#include "app/ui/application.h"

#include <exception>

#include "app/ui/messages.h"

namespace kt::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Korvo Tilvara"));
  setApplicationDisplayName(QStringLiteral("Korvo Tilvara"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    showError(QString::fromLocal8Bit(e.what()));
  }
  return false;
}

void Application::showError(const QString& message) { Messages::error(message); }

}  // namespace kt::app
