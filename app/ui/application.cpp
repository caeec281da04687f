#include "app/ui/application.h"

#include <QMessageBox>
#include <exception>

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

void Application::showError(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Korvo Tilvara"), message, QMessageBox::Ok);
  box.exec();
}

}  // namespace kt::app
