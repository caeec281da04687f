/*
 * Turns failures into user text, filling message patterns and adding hints.
 */
#include "platform/error.h"

namespace kt {

std::string formatMessage(const std::string& pattern, const std::string& arg) {
  std::string out;
  out.reserve(pattern.size() + arg.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Each %s or %d takes the same argument, which is not scanned itself; other percent signs,
    // even a final one, are copied.
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
      out += arg;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string userMessage(const std::exception& e) {
  const auto* error = dynamic_cast<const Error*>(&e);
  if (error == nullptr || error->hint().empty()) return e.what();
  return std::string(e.what()) + " (" + error->hint() + ")";
}

}  // namespace kt
