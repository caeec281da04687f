#pragma once

#include <QStringList>

namespace kt::app {

// The equal pieces page's count mode, kept beside the window's other
// settings as 32-bit integers: "EqualByCount" (0 off, anything else on),
// "EqualColumns" and "EqualRows". Missing, or when the key cannot be
// opened: off, 2 x 2. A value of the wrong type adds "Invalid data type
// for '...'" to `errors` and keeps its default; a count below 1 or above
// kMaxCount keeps its default too.
struct CountSetting {
  bool byCount = false;
  int columns = 2;
  int rows = 2;
};

// The most columns or rows the page offers.
constexpr int kMaxCount = 65535;

CountSetting loadCountSetting(QStringList& errors);

// Writes the three values; does nothing when the key cannot be opened.
void saveCountSetting(const CountSetting& setting);

}  // namespace kt::app
