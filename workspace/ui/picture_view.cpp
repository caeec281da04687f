#include "workspace/ui/picture_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "widgets/picture_image.h"
#include "workspace/ui/checkerboard.h"

namespace kt::workspace {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt delivers moves only while a button is held, so no hover would be
  // reported.
  setMouseTracking(true);
  // Qt no longer clears the background before a paint event, so paintEvent has to cover the whole
  // area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::setPicture(const Picture* picture) {
  setPreview(picture, picture != nullptr ? picture->size() : QSize(), 1);
}

void PictureView::setPreview(const Picture* shown, QSize size, int reduction) {
  m_picture = shown;
  m_size = size;
  m_reduction = std::max(reduction, 1);
  fitSize();
  update();
}

void PictureView::setScale(double scale) {
  // The negated test refuses NaN as well as zero and negatives; the mouse conversions divide by
  // the scale.
  if (!(scale > 0)) return;
  m_scale = scale;
  fitSize();
  update();
}

void PictureView::fitSize() {
  if (m_picture == nullptr) {
    resize(0, 0);
    return;
  }
  resize(scaledLength(m_size.width(), m_scale), scaledLength(m_size.height(), m_scale));
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  if (m_picture == nullptr || m_picture->isNull()) {
    painter.fillRect(area, palette().window());
    return;
  }
  paintPicture(painter, area);
  if (m_overlay) m_overlay(painter, m_scale);
}

void PictureView::paintPicture(QPainter& painter, const QRect& area) {
  // Screen units per shown pixel: a preview's pixels each cover several of
  // the picture's.
  const double scale = m_scale * m_reduction;
  // A view of the pixels as they are now, not a copy; made afresh at each
  // paint, it holds no share of them that would make the next mark drawn
  // into the picture copy them.
  const QImage shown = kt::widgets::imageView(*m_picture);
  if (scale == 1.0) {
    if (m_picture->hasAlpha()) paintCheckerboard(painter, area);
    painter.drawImage(area.topLeft(), shown, area);
    return;
  }
  // The picture pixels behind the area, scaled onto it; each screen pixel
  // takes the picture pixel under it.
  const int w = m_picture->width(), h = m_picture->height();
  const int x0 = std::clamp(pictureCoordinate(area.left(), scale), 0, w);
  const int y0 = std::clamp(pictureCoordinate(area.top(), scale), 0, h);
  const int x1 = std::clamp(pictureCoordinate(area.right() + 1, scale) + 1, 0, w);
  const int y1 = std::clamp(pictureCoordinate(area.bottom() + 1, scale) + 1, 0, h);
  painter.fillRect(area, palette().window());
  if (x1 <= x0 || y1 <= y0) return;
  const QRect source(x0, y0, x1 - x0, y1 - y0);
  const QRectF target(x0 * scale, y0 * scale, source.width() * scale, source.height() * scale);
  if (m_picture->hasAlpha()) paintCheckerboard(painter, target.toAlignedRect() & area);
  painter.drawImage(target, shown, source);
}

QPoint PictureView::pictureAt(QPointF p) const {
  return {pictureCoordinate(p.x(), m_scale), pictureCoordinate(p.y(), m_scale)};
}

QPoint PictureView::pickedAt(QPointF p) const {
  if (!m_picker) return pictureAt(p);
  return m_picker(pictureSpan(p.x(), m_scale), pictureSpan(p.y(), m_scale));
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  m_modifiers = event->modifiers();
  const QPoint p = pickedAt(event->position());
  emit mousePressed(event->button(), event->buttons(), p.x(), p.y());
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
  m_modifiers = event->modifiers();
  // A drag follows the pointer pixel by pixel; only a hover picks.
  const QPoint p =
      event->buttons() == Qt::NoButton ? pickedAt(event->position()) : pictureAt(event->position());
  emit mouseMoved(event->buttons(), p.x(), p.y());
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
  m_modifiers = event->modifiers();
  const QPoint p = pictureAt(event->position());
  emit mouseReleased(event->button(), p.x(), p.y());
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event) {
  m_modifiers = event->modifiers();
  // The double click event comes first; the second press of the double
  // click still reaches the layouts as a press.
  const QPoint at = pictureAt(event->position());
  emit doubleClicked(at.x(), at.y());
  const QPoint p = pickedAt(event->position());
  emit mousePressed(event->button(), event->buttons(), p.x(), p.y());
}

}  // namespace kt::workspace
