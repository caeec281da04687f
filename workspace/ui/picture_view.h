#pragma once

#include <QWidget>
#include <functional>

#include "raster/picture.h"
#include "workspace/viewport.h"

class QPainter;

namespace kt::workspace {

using kt::raster::Picture;

// The image control that shows the picture (Image1). It is as large as the
// picture at its scale and is moved inside the viewport with negative
// offsets; it hands out mouse positions as picture coordinates whatever the
// scroll position and the zoom.
class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // The picture whose pixels are shown; owned by the caller. Resizes the
  // control to the picture at the current scale.
  void setPicture(const Picture* picture);
  // A preview: the pixels shown are the picture of `size` reduced to
  // 1/reduction of each side; the control and its coordinates are the
  // picture's own.
  void setPreview(const Picture* shown, QSize size, int reduction);
  const Picture* picture() const { return m_picture; }

  // Screen units (logical pixels) per picture pixel: the zoom divided by
  // the device pixel ratio. Resizes the control.
  void setScale(double scale);
  double scale() const { return m_scale; }

  // Painted over the picture, in the control's coordinates.
  using Overlay = std::function<void(QPainter& painter, double scale)>;
  void setOverlay(Overlay overlay) { m_overlay = std::move(overlay); }

  // Chooses the picture point of a press or of a move without a button from
  // the picture pixels under the pointer, when one screen unit covers
  // several; without it the first of them.
  using PointPicker = std::function<QPoint(PixelSpan x, PixelSpan y)>;
  void setPointPicker(PointPicker picker) { m_picker = std::move(picker); }

  // The keys held at the last mouse event it handed out (Alt turns
  // snapping off).
  Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

 signals:
  void mousePressed(Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y);
  void mouseMoved(Qt::MouseButtons buttons, int x, int y);
  void mouseReleased(Qt::MouseButton button, int x, int y);
  void doubleClicked(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void paintPicture(QPainter& painter, const QRect& area);
  void fitSize();
  QPoint pictureAt(QPointF position) const;
  // The picture point for a press or a hover: the picker's choice.
  QPoint pickedAt(QPointF position) const;

  const Picture* m_picture = nullptr;
  // The picture's own size, and how much the shown pixels are reduced.
  QSize m_size;
  int m_reduction = 1;
  double m_scale = 1.0;
  Overlay m_overlay;
  PointPicker m_picker;
  Qt::KeyboardModifiers m_modifiers;
};

}  // namespace kt::workspace
