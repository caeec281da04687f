#pragma once

#include <QImage>
#include <QWidget>

namespace kt::workspace {

// The image control that shows the picture (Image1). It is as large as the
// picture and is moved inside the viewport with negative offsets, so its
// mouse positions are picture coordinates whatever the scroll position.
class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // The picture whose pixels are shown; owned by the caller. Resizes the
  // control to the picture.
  void setPicture(const QImage* picture);
  const QImage* picture() const { return m_picture; }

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
  const QImage* m_picture = nullptr;
};

}  // namespace kt::workspace
