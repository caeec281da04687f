#pragma once

#include <QSize>
#include <optional>

namespace kt::workspace {

// Beyond this horizontal maximum the horizontal bar no longer moves the
// picture.
constexpr int kHorizontalScrollLimit = 65535;

// One scroll bar after fitting: whether it shows, its range 0..maximum, its
// length along the viewport's edge, and its position, kept within range.
struct ScrollBarFit {
  bool shown = false;
  int maximum = 0;
  int length = 0;
  int position = 0;
};

struct ScrollFit {
  ScrollBarFit vertical;
  ScrollBarFit horizontal;
  int pictureTop = 0;              // offset of the picture in the viewport
  std::optional<int> pictureLeft;  // unset: the picture stays where it is
};

// FitScrollBars: a bar shows when the picture is longer than the viewport
// along its axis, with maximum = picture - viewport and the viewport's
// length. A position above the new maximum drops to it, and the picture
// follows. A hidden bar returns to 0 and so does the picture on that axis,
// so no part of a picture that now fits is left out of sight.
ScrollFit fitScrollBars(QSize viewport, QSize picture, int verticalPosition,
                        int horizontalPosition);

// Picture offsets for a scroll bar position (ScrollBar1Change and
// ScrollBar2Change). The horizontal one is unset while the horizontal
// maximum exceeds kHorizontalScrollLimit.
int pictureTopFor(int verticalPosition);
std::optional<int> pictureLeftFor(int horizontalPosition, int horizontalMaximum);

}  // namespace kt::workspace
