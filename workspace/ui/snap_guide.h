#pragma once

class QPainter;
class QSize;

namespace kt::workspace {

class Workspace;

// The guides of a snap under way (Workspace::snapGuides): a thin solid line
// right across the view at each edge the drag was pulled onto, in a colour
// no mark has. Only the view is painted, never the picture's pixels, so the
// guides reach no piece.
void paintSnapGuides(QPainter& painter, const Workspace& workspace, double scale,
                     const QSize& view);

}  // namespace kt::workspace
