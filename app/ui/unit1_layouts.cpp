// TForm1: the mouse on the picture and the buttons of the lines and
// rectangles pages, forwarded to the layout cores.
#include "app/ui/unit1.h"
#include "workspace/page_change.h"
#include "workspace/ui/picture_view.h"
#include "workspace/ui/url.h"

namespace kt::app {

using kt::workspace::LayoutPage;
using kt::workspace::PointerShape;

namespace {
constexpr int kLinesPage = static_cast<int>(LayoutPage::CustomLines);
constexpr int kRectsPage = static_cast<int>(LayoutPage::CustomPieces);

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
}

void TForm1::setPropertiesDialog(kt::workspace::TForm2* dialog) {
  m_form2 = dialog;
  connect(dialog, &kt::workspace::TForm2::stored, this,
          [this](int n, const QString& url, const QString& moImg, const QString& alt) {
            rects.storeProperties(n, url, moImg, alt);
          });
}

void TForm1::showLayoutState() {
  Label6->setText(lines.counterText());
  Button4->setEnabled(lines.undoEnabled());
  Button5->setEnabled(lines.removeAllEnabled());
  Button6->setVisible(lines.saveShown());
  Label10->setText(rects.counterText());
  Label11->setText(rects.instructionText());
  Button11->setEnabled(rects.undoEnabled());
  Button10->setEnabled(rects.removeAllEnabled());
  Button8->setVisible(rects.saveShown());
  Image1->update();
}

void TForm1::Image1MouseDown(Qt::MouseButton button, int x, int y) {
  if (activePage() == kLinesPage) {
    lines.press(picture, x, y);
  } else if (activePage() == kRectsPage) {
    rects.press(x, y, button == Qt::LeftButton);
  } else {
    return;
  }
  showLayoutState();
}

void TForm1::Image1MouseMove(Qt::MouseButtons buttons, int x, int y) {
  if (activePage() == kLinesPage) {
    if (!lines.dragging()) return;
    lines.move(picture, x, y);
  } else if (activePage() == kRectsPage) {
    rects.move(picture, x, y, buttons.testFlag(Qt::LeftButton));
    Image1->setCursor(cursorFor(rects.pointerShape()));
  } else {
    return;
  }
  showLayoutState();
}

void TForm1::Image1MouseUp(int x, int y) {
  if (activePage() == kLinesPage) {
    lines.release(picture, x, y);
  } else if (activePage() == kRectsPage) {
    rects.release(picture);
  } else {
    return;
  }
  showLayoutState();
}

void TForm1::Image1DblClick(int x, int y) {
  if (activePage() != kRectsPage || m_form2 == nullptr) return;
  const auto found = rects.propertiesAt(x, y);
  if (!found) return;
  m_form2->openFor(*found);
}

void TForm1::Button4Click() {
  lines.undo(picture);
  showLayoutState();
}

void TForm1::Button5Click() {
  lines.removeAll(picture, activePage() == kLinesPage);
  showLayoutState();
}

void TForm1::Button11Click() {
  rects.undo(picture);
  showLayoutState();
}

void TForm1::Button10Click() {
  rects.removeAll(picture);
  showLayoutState();
}

void TForm1::PageControl1Change() {
  kt::workspace::onPageChanged(picture, static_cast<LayoutPage>(activePage()), m_pictureChosen,
                               lines, rects);
  showLayoutState();
}

}  // namespace kt::app
