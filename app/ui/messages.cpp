/*
 * Puts a message to the installed handler or, without one, to a modal message box; the handler is
 * kept in a function-level static that setHandler replaces.
 */
#include "app/ui/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace kt::app {

namespace {
Messages::Handler& handler() {
  static Messages::Handler h;
  return h;
}
}  // namespace

void Messages::setHandler(Handler h) { handler() = std::move(h); }

Messages::Answer Messages::show(Kind kind, const QString& text, bool yesNo) {
  if (handler()) return handler()(kind, text, yesNo);
  const QMessageBox::Icon icon = kind == Kind::Error          ? QMessageBox::Critical
                                 : kind == Kind::Confirmation ? QMessageBox::Question
                                 : kind == Kind::Warning      ? QMessageBox::Warning
                                                              : QMessageBox::Information;
  QMessageBox box(icon, QApplication::applicationDisplayName(), text,
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  const int result = box.exec();
  // A box with OK alone answers Ok however it was closed; with Yes and No, anything but Yes counts
  // as No.
  if (!yesNo) return Answer::Ok;
  return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

}  // namespace kt::app
