#pragma once

#include <QString>

namespace kt::workspace {

// One entry of the line store: "x" and a y position for a horizontal line,
// "y" and an x position for a vertical one. An entry holding a lower-case
// "x" anywhere is horizontal; any other entry is vertical.
struct LineEntry {
  bool horizontal = false;
  int position = 0;
};

bool isHorizontalEntry(const QString& entry);

// The entry's text from its second character on, where its position is.
QString positionText(const QString& entry);

// Reads an entry. The position must be a decimal whole number (optional
// sign) that fits 32 bits; otherwise throws kt::Error with the message
// "'<text>' is not a valid integer value".
LineEntry parseLineEntry(const QString& entry);

// The entry text for a line drawn with the mouse.
QString horizontalEntry(int y);
QString verticalEntry(int x);

}  // namespace kt::workspace
