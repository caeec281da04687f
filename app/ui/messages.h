#pragma once

#include <QString>
#include <functional>

namespace kt::app {

// The message boxes of the windows. Tests replace the handlers so that no
// modal box waits for a user.
struct Messages {
  enum class Answer { Yes, No, Ok };
  enum class Kind { Error, Confirmation, Information, Warning };
  using Handler = std::function<Answer(Kind kind, const QString& text, bool yesNo)>;

  // Shows text in a box of the kind, with Yes and No buttons when yesNo is
  // set, else with OK; returns the button pressed.
  static Answer show(Kind kind, const QString& text, bool yesNo);
  static void error(const QString& text) { show(Kind::Error, text, false); }
  static void warning(const QString& text) { show(Kind::Warning, text, false); }
  static bool confirm(const QString& text) {
    return show(Kind::Confirmation, text, true) == Answer::Yes;
  }

  // Replaces the boxes (an empty handler restores them).
  static void setHandler(Handler handler);
};

}  // namespace kt::app
