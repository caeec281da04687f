#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace kt::app {

// Where the main window goes at start-up: its stored bounds fitted onto the
// screens' available areas (the screen less its panels), primary first, so
// that the whole window can be reached. Bounds stored on a larger screen,
// or at another scale factor, would otherwise leave it off screen. The
// window goes onto the screen that holds most of it (the primary when none
// holds any), is made no larger than that screen's area and then moved in
// as little as needed. Without screens the bounds stay as they are, brought
// into a range where no edge overflows.
QRect fitWindowBounds(QPoint topLeft, QSize size, const std::vector<QRect>& screens);

}  // namespace kt::app
