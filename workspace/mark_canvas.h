#pragma once

#include <QSize>

#include "raster/picture.h"

namespace kt::workspace {

using kt::raster::Picture;

// Where the layouts draw their marks: the picture's own pixels, or, for a
// preview (whose pixels are only what is shown, at another scale), no
// pixels at all, only the picture's size; the view then draws the marks
// over the preview from the layout data. The layouts take the picture's
// size from here either way.
class MarkCanvas {
 public:
  // Implicit, so that a layout is handed the picture it marks as before.
  MarkCanvas(Picture& picture)  // NOLINT(google-explicit-constructor)
      : m_pixels(&picture), m_size(picture.size()) {}
  explicit MarkCanvas(QSize size) : m_size(size) {}

  // Null for a canvas of a size only.
  Picture* pixels() const { return m_pixels; }
  QSize size() const { return m_size; }
  int width() const { return m_size.width(); }
  int height() const { return m_size.height(); }

 private:
  Picture* m_pixels = nullptr;
  QSize m_size;
};

}  // namespace kt::workspace
