// TForm1: the zoom of the picture view and the mouse wheel over it.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/ui/unit1.h"
#include "workspace/ui/equal_preview.h"
#include "workspace/ui/mark_overlay.h"
#include "workspace/ui/picture_view.h"
#include "workspace/ui/snap_guide.h"
#include "workspace/viewport.h"

namespace kt::app {

using kt::workspace::LayoutPage;
using kt::workspace::PixelSpan;

void TForm1::buildZoom() {
  ZoomButton = new QToolButton(Panel8);
  ZoomButton->setObjectName(QStringLiteral("ZoomButton"));
  ZoomButton->setToolTip(QStringLiteral("Zoom (Ctrl + wheel, Ctrl + plus or minus)"));
  ZoomButton->setPopupMode(QToolButton::InstantPopup);
  ZoomButton->setFocusPolicy(Qt::NoFocus);
  auto* menu = new QMenu(ZoomButton);
  const std::pair<QString, void (TForm1::*)()> commands[] = {
      {QStringLiteral("&Fit to window\tCtrl+0"), &TForm1::ZoomFit},
      {QStringLiteral("&100 %\tCtrl+1"), &TForm1::ZoomActualSize},
      {QStringLiteral("Zoom &in\tCtrl++"), &TForm1::ZoomIn},
      {QStringLiteral("Zoom &out\tCtrl+-"), &TForm1::ZoomOut},
  };
  for (const auto& entry : commands) {
    // A copy to capture: clang before 16 cannot capture a structured binding.
    const auto command = entry.second;
    connect(menu->addAction(entry.first), &QAction::triggered, this,
            [this, command] { (this->*command)(); });
  }
  ZoomButton->setMenu(menu);
  ZoomButton->hide();

  // Tab reaches the picture, where the keys edit the selected rectangle:
  // after the page tabs, which keep the focus the window opens with.
  Image1->setFocusPolicy(Qt::StrongFocus);
  QWidget::setTabOrder(PageControl1->tabBar(), Image1);
  // Zoomed out, and over a preview, the marks show over the picture from
  // the layouts' data; the equal pieces' cuts, the selected rectangle and
  // the snap guides show at every zoom, as they are in no pixel.
  Image1->setOverlay([this](QPainter& painter, double scale) {
    if (m_zoom < 1.0 || m_workspace.isPreview())
      kt::workspace::paintMarkOverlay(painter, m_workspace, scale, Image1->size());
    kt::workspace::paintEqualPreview(painter, m_workspace, scale, Image1->size());
    kt::workspace::paintSelection(painter, m_workspace, scale, Image1->size());
    kt::workspace::paintSnapGuides(painter, m_workspace, scale, Image1->size());
  });
  // On the rectangles page an edge is grabbed where it shows.
  Image1->setPointPicker([this](PixelSpan x, PixelSpan y) {
    if (m_workspace.page() != LayoutPage::CustomPieces) return QPoint(x.first, y.first);
    return kt::workspace::snapToEdges(m_workspace.rects().RectList(), x, y);
  });
  Panel8->installEventFilter(this);
  Image1->installEventFilter(this);
}

// Keeps the picture pixel under at, a point in Panel8's coordinates, in place while the scale
// changes. With at.x 100, the picture at x = -300 and a scale of 1, that is pixel 400; at a scale
// of 2 it lies 800 in, so the view must scroll to 700.
void TForm1::setZoom(double factor, QPointF at) {
  // Written as a negation so that NaN is turned away along with zero and negative factors.
  if (!(factor > 0)) return;
  // The pixel has to be worked out before setScale, while the position and the old scale still
  // belong together.
  const double oldScale = Image1->scale();
  const double px = (at.x() - Image1->x()) / oldScale;
  const double py = (at.y() - Image1->y()) / oldScale;
  m_zoom = factor;
  // True pixels at 100 %: the device pixel ratio takes its share.
  const double scale = factor / Panel8->devicePixelRatioF();
  // With a device pixel ratio of 1.5, a zoom of 1 gives a scale of about 0.67: 900 picture pixels
  // take 600 widget units, which are 900 screen pixels again. View and workspace must get the same
  // scale.
  Image1->setScale(scale);
  m_workspace.setViewScale(scale);
  {
    const QSignalBlocker b1(ScrollBar1), b2(ScrollBar2);
    const int vMax = std::max(0, Image1->height() - Panel8->height());
    const int hMax = std::max(0, Image1->width() - Panel8->width());
    // The range comes before the value, as a scroll bar cuts a value to its present range.
    // FitScrollBars then starts from these values and moves the picture.
    ScrollBar1->setRange(0, vMax);
    ScrollBar1->setValue(kt::workspace::scrollToKeep(py, scale, at.y(), vMax));
    ScrollBar2->setRange(0, hMax);
    ScrollBar2->setValue(kt::workspace::scrollToKeep(px, scale, at.x(), hMax));
  }
  FitScrollBars();
}

void TForm1::ZoomFit() {
  const double ratio = Panel8->devicePixelRatioF();
  const QSize viewport(static_cast<int>(Panel8->width() * ratio),
                       static_cast<int>(Panel8->height() * ratio));
  setZoom(kt::workspace::fitZoom(viewport, m_workspace.pictureSize()), QPointF(0, 0));
}

void TForm1::ZoomActualSize() { setZoom(1.0, QRectF(Panel8->rect()).center()); }

void TForm1::ZoomIn() { setZoom(kt::workspace::zoomIn(m_zoom), QRectF(Panel8->rect()).center()); }

void TForm1::ZoomOut() { setZoom(kt::workspace::zoomOut(m_zoom), QRectF(Panel8->rect()).center()); }

void TForm1::zoomForNewPicture() {
  const double ratio = Panel8->devicePixelRatioF();
  const QSize viewport(static_cast<int>(Panel8->width() * ratio),
                       static_cast<int>(Panel8->height() * ratio));
  const QSize picture = m_workspace.pictureSize();
  m_zoom = kt::workspace::opensFitted(viewport, picture) ? kt::workspace::fitZoom(viewport, picture)
                                                         : 1.0;
  Image1->setScale(m_zoom / ratio);
  m_workspace.setViewScale(m_zoom / ratio);
}

void TForm1::placeZoomButton() {
  if (ZoomButton == nullptr) return;
  ZoomButton->setText(kt::workspace::zoomText(m_zoom, m_workspace.previewReduction()));
  ZoomButton->adjustSize();
  ZoomButton->move(std::max(0, Panel8->width() - ZoomButton->width() - 2), 2);
  ZoomButton->setVisible(m_workspace.hasPicture());
  ZoomButton->raise();
}

bool TForm1::Panel8Wheel(QWheelEvent* event, QPointF at) {
  if (!m_workspace.hasPicture()) return false;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (modifiers.testFlag(Qt::ControlModifier)) {
    const int steps = m_wheelZoom.turn(event->angleDelta());
    for (int n = 0; n < std::abs(steps); ++n) {
      setZoom(steps > 0 ? kt::workspace::zoomIn(m_zoom) : kt::workspace::zoomOut(m_zoom), at);
    }
  } else {
    const QPoint step = kt::workspace::wheelScroll(event->pixelDelta(), event->angleDelta(),
                                                   QApplication::wheelScrollLines(),
                                                   modifiers.testFlag(Qt::ShiftModifier));
    ScrollBar1->setValue(ScrollBar1->value() - step.y());
    ScrollBar2->setValue(ScrollBar2->value() - step.x());
  }
  event->accept();
  return true;
}

}  // namespace kt::app
