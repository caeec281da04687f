#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kt {

// Base of every failure the program reports. The message is the exact text
// that the user sees in the error box or on stderr.
// A failure may carry a hint: what the user can do about it, shown after
// the message in brackets.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}

  const std::string& hint() const { return m_hint; }
  void setHint(std::string hint) { m_hint = std::move(hint); }

 private:
  std::string m_hint;
};

// The text the user sees for a failure, in the window's error box and on
// tilvara-split's stderr alike: the message, then a kt::Error's hint in
// brackets.
std::string userMessage(const std::exception& e);

// Printf-style filling of a system message with one text argument, for
// messages such as "Cannot create file %s".
std::string formatMessage(const std::string& pattern, const std::string& arg);

}  // namespace kt
