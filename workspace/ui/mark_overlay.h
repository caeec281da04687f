#pragma once

#include <QLineF>
#include <vector>

class QPainter;
class QSize;

namespace kt::workspace {

class Workspace;

// The marks of the active page drawn over the picture view from the layout
// data, at screen resolution: the lines and the line being drawn, or the
// rectangle outlines. Shown while the picture is zoomed out, where the
// one-pixel marks inverted into its pixels fall between the screen pixels,
// and at every zoom over a preview, whose pixels take no marks. The
// picture itself is not touched.
void paintMarkOverlay(QPainter& painter, const Workspace& workspace, double scale,
                      const QSize& view);

// The selected rectangle on the rectangles page, over the view only: a
// solid frame with corner handles a few pixels outside its outline, so that
// the dashed outline and the picture inside it show as they are.
void paintSelection(QPainter& painter, const Workspace& workspace, double scale, const QSize& view);

// Draws lines in the overlay's black and white dashes, visible on any
// picture.
void drawDashedMarks(QPainter& painter, const std::vector<QLineF>& lines);

}  // namespace kt::workspace
