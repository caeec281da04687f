#pragma once

#include <QApplication>

namespace kt::app {

// The application object. Every event handler runs through notify(), so an
// exception that leaves a handler is shown here, in one error box, and the
// program goes on.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Shows a failure's message as the error box does; used by notify() and by
  // code paths outside event delivery.
  static void showError(const QString& message);
};

}  // namespace kt::app
