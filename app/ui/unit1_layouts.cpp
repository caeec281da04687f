// TForm1: the mouse on the picture and the buttons of the lines and
// rectangles pages, forwarded to the layout cores.
#include "app/ui/unit1.h"
#include "workspace/ui/picture_view.h"
#include "workspace/ui/url.h"

namespace kt::app {

using kt::workspace::LayoutPage;
using kt::workspace::PointerShape;

namespace {
Qt::CursorShape cursorFor(PointerShape shape) {
  switch (shape) {
    case PointerShape::Hand:
      return Qt::PointingHandCursor;
    case PointerShape::VSplit:
      return Qt::SplitVCursor;
    case PointerShape::HSplit:
      return Qt::SplitHCursor;
    case PointerShape::Default:
      break;
  }
  return Qt::ArrowCursor;
}
}  // namespace

void TForm1::connectLayoutControls() {
  connect(Image1, &kt::workspace::PictureView::mousePressed, this,
          [this](Qt::MouseButton b, Qt::MouseButtons, int x, int y) { Image1MouseDown(b, x, y); });
  connect(Image1, &kt::workspace::PictureView::mouseMoved, this,
          [this](Qt::MouseButtons b, int x, int y) { Image1MouseMove(b, x, y); });
  connect(Image1, &kt::workspace::PictureView::mouseReleased, this,
          [this](Qt::MouseButton, int x, int y) { Image1MouseUp(x, y); });
  connect(Image1, &kt::workspace::PictureView::doubleClicked, this,
          [this](int x, int y) { Image1DblClick(x, y); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
  connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
}

void TForm1::setPropertiesDialog(kt::workspace::TForm2* dialog) {
  m_form2 = dialog;
  connect(dialog, &kt::workspace::TForm2::stored, this,
          [this](int n, const QString& url, const QString& moImg, const QString& alt) {
            m_workspace.storeProperties(n, url, moImg, alt);
          });
}

void TForm1::showLayoutState() {
  const auto& lines = m_workspace.lines();
  const auto& rects = m_workspace.rects();
  Label6->setText(lines.counterText() + losslessCounter(LayoutPage::CustomLines));
  Button4->setEnabled(lines.undoEnabled());
  Button5->setEnabled(lines.removeAllEnabled());
  Button6->setVisible(lines.saveShown());
  Label10->setText(rects.counterText() + losslessCounter(LayoutPage::CustomPieces));
  Label11->setText(rects.instructionText());
  Button11->setEnabled(rects.undoEnabled());
  Button10->setEnabled(rects.removeAllEnabled());
  Button8->setVisible(rects.saveShown());
  placeCounters();
  Image1->update();
}

// Lines and rectangle edges snap to edges unless Alt is held.
void TForm1::snapUnlessAlt() {
  m_workspace.setEdgeSnapping(!Image1->modifiers().testFlag(Qt::AltModifier));
}

void TForm1::Image1MouseDown(Qt::MouseButton button, int x, int y) {
  snapUnlessAlt();
  if (m_workspace.mouseDown(x, y, button == Qt::LeftButton)) showLayoutState();
}

void TForm1::Image1MouseMove(Qt::MouseButtons buttons, int x, int y) {
  snapUnlessAlt();
  if (!m_workspace.mouseMove(x, y, buttons.testFlag(Qt::LeftButton))) return;
  if (m_workspace.page() == LayoutPage::CustomPieces) {
    Image1->setCursor(cursorFor(m_workspace.rects().pointerShape()));
  }
  showLayoutState();
}

void TForm1::Image1MouseUp(int x, int y) {
  snapUnlessAlt();
  if (m_workspace.mouseUp(x, y)) showLayoutState();
}

void TForm1::Image1DblClick(int x, int y) {
  if (m_form2 == nullptr) return;
  if (const auto found = m_workspace.propertiesAt(x, y)) m_form2->openFor(*found);
}

void TForm1::Button4Click() {
  m_workspace.undoLine();
  showLayoutState();
}

void TForm1::Button5Click() {
  m_workspace.removeAllLines();
  showLayoutState();
}

void TForm1::Button11Click() {
  m_workspace.undoRect();
  showLayoutState();
}

void TForm1::Button10Click() {
  m_workspace.removeAllRects();
  showLayoutState();
}

void TForm1::PageControl1Change() {
  m_workspace.changePage(static_cast<LayoutPage>(PageControl1->currentIndex()));
  showLayoutState();
}

}  // namespace kt::app
