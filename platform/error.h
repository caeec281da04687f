#pragma once

#include <stdexcept>
#include <string>

namespace kt {

// Base of every failure the program reports. The message is the exact text
// that the user sees in the error box or on stderr.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Printf-style filling of a system message with one text argument, for
// messages such as "Cannot create file %s".
std::string formatMessage(const std::string& pattern, const std::string& arg);

}  // namespace kt
