#pragma once

class QPainter;
class QRect;

namespace kt::workspace {

// Paints the grey and white checkerboard that shows through the
// transparent pixels of a picture, in squares of 8 pixels counted from the
// painter's origin, over `area`.
void paintCheckerboard(QPainter& painter, const QRect& area);

}  // namespace kt::workspace
