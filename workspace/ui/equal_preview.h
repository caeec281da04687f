#pragma once

class QPainter;
class QSize;

namespace kt::workspace {

class Workspace;

// The equal pieces page's preview: the inner cuts of the chosen pieces as
// dashed lines over the picture view, at every zoom, where the split will
// cut. Only the view is painted; the picture's pixels are not touched.
// Nothing is drawn on the other pages, without a picture, or for a choice
// that cannot cut it.
void paintEqualPreview(QPainter& painter, const Workspace& workspace, double scale,
                       const QSize& view);

}  // namespace kt::workspace
