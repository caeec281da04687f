#include "workspace/ui/picture_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "workspace/ui/checkerboard.h"

namespace kt::workspace {

namespace {
int coord(double v) { return static_cast<int>(std::floor(v)); }
}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::setPicture(const QImage* picture) {
  m_picture = picture;
  resize(picture ? picture->size() : QSize(0, 0));
  update();
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  if (m_picture == nullptr || m_picture->isNull()) {
    painter.fillRect(area, palette().window());
    return;
  }
  if (m_picture->hasAlphaChannel()) paintCheckerboard(painter, area);
  painter.drawImage(area.topLeft(), *m_picture, area);
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  emit mousePressed(event->button(), event->buttons(), coord(p.x()), coord(p.y()));
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  emit mouseMoved(event->buttons(), coord(p.x()), coord(p.y()));
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  emit mouseReleased(event->button(), coord(p.x()), coord(p.y()));
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The double click event comes first; the second press of the double
  // click still reaches the layouts as a press.
  const QPointF p = event->position();
  emit doubleClicked(coord(p.x()), coord(p.y()));
  emit mousePressed(event->button(), event->buttons(), coord(p.x()), coord(p.y()));
}

}  // namespace kt::workspace
