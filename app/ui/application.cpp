#include "app/ui/application.h"

#include <exception>

#include "app/ui/messages.h"
#include "platform/error.h"

namespace kt::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The name only: a display name would be appended, after a dash, to every
  // window's caption. Message boxes still take the name as their title,
  // since the display name defaults to it.
  setApplicationName(QStringLiteral("Korvo Tilvara"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    showError(QString::fromLocal8Bit(kt::userMessage(e).c_str()));
  }
  return false;
}

void Application::showError(const QString& message) { Messages::error(message); }

}  // namespace kt::app
