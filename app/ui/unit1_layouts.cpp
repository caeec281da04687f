// TForm1: the mouse and the keys on the picture and the buttons of the lines
// and rectangles pages, forwarded to the layout cores.
#include "app/ui/unit1.h"
#include "workspace/ui/picture_view.h"
#include "workspace/ui/url.h"

namespace kt::app {

using kt::workspace::LayoutPage;
using kt::workspace::PointerShape;

namespace {
Qt::CursorShape cursorFor(PointerShape shape) {
  // There is no default label, so a compiler can point out a PointerShape added later without a
  // cursor. Default leaves the switch and gets the arrow.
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

// Call this once: each connection takes a new lambda, so a second call would run every handler
// twice for one click.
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

// Hands the dialog a function that stores its values in the workspace. The window is refreshed
// before the answer goes back, whether or not the text in it is empty.
void TForm1::setPropertiesDialog(kt::workspace::TForm2* dialog) {
  m_form2 = dialog;
  dialog->setStore([this](int n, const QString& url, const QString& moImg, const QString& alt,
                          std::optional<kt::workspace::RectPlace> place) {
    QString refused = m_workspace.storeProperties(n, url, moImg, alt, place);
    showLayoutState();
    return refused;
  });
}

// Reads everything afresh from the two layout cores, so a handler only has to change the workspace
// and then call this.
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
  // Must follow both setText calls, because the height of a wrapped counter depends on its text.
  placeCounters();
  Image1->update();
}

// Lines and rectangle edges snap to edges unless Alt is held.
void TForm1::snapUnlessAlt() {
  // Asked again at each press, move and release, so pressing or letting go of Alt takes effect in
  // the middle of a drag.
  m_workspace.setEdgeSnapping(!Image1->modifiers().testFlag(Qt::AltModifier));
}

void TForm1::Image1MouseDown(Qt::MouseButton button, int x, int y) {
  snapUnlessAlt();
  if (m_workspace.mouseDown(x, y, button == Qt::LeftButton)) showLayoutState();
}

void TForm1::Image1MouseMove(Qt::MouseButtons buttons, int x, int y) {
  snapUnlessAlt();
  // When the workspace returns false, both the cursor and the controls stay as they are.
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

// Returns true when the key was used, and eventFilter then stops the event; on false the event
// goes on as usual. Keys count only on the rectangles page with a picture loaded.
bool TForm1::Image1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (m_workspace.page() != LayoutPage::CustomPieces || !m_workspace.hasPicture()) return false;
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  switch (key) {
    case Qt::Key_Left:
      m_workspace.nudgeSelection(-1, 0, shift);
      break;
    case Qt::Key_Right:
      m_workspace.nudgeSelection(1, 0, shift);
      break;
    case Qt::Key_Up:
      m_workspace.nudgeSelection(0, -1, shift);
      break;
    case Qt::Key_Down:
      m_workspace.nudgeSelection(0, 1, shift);
      break;
    case Qt::Key_Delete:
      // Removing a rectangle can give its number to another one, so this goes through
      // renumberingEdit to look after an open dialog.
      renumberingEdit([this] { m_workspace.removeSelection(); });
      break;
    case Qt::Key_PageDown:
      m_workspace.selectNextRect(1);
      break;
    case Qt::Key_PageUp:
      m_workspace.selectNextRect(-1);
      break;
    case Qt::Key_Escape:
      // Rectangles are numbered from 1, so 0 selects none, and showSelection below then returns
      // without scrolling.
      m_workspace.selectRect(0);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Left unused here so that the window's Ctrl+Enter shortcut keeps its meaning.
      if (modifiers & Qt::ControlModifier) return false;  // Split
      if (const auto found = m_workspace.propertiesOf(m_workspace.selectedRect());
          found && m_form2 != nullptr) {
        m_form2->openFor(*found);
      }
      break;
    default:
      return false;
  }
  showLayoutState();
  showSelection();
  return true;
}

void TForm1::showSelection() {
  const int n = m_workspace.selectedRect();
  if (n < 1 || n > m_workspace.rects().RectCount()) return;
  const kt::workspace::TMRect& r = m_workspace.rects().rect(n);
  // The frame drawn round it as well.
  const double scale = Image1->scale(), frame = 10;
  ScrollBar2->setValue(kt::workspace::scrollToShow(
      std::min(r.x1, r.x2) * scale - frame, std::max(r.x1, r.x2) * scale + frame,
      ScrollBar2->value(), Panel8->width(), ScrollBar2->maximum()));
  ScrollBar1->setValue(kt::workspace::scrollToShow(
      std::min(r.y1, r.y2) * scale - frame, std::max(r.y1, r.y2) * scale + frame,
      ScrollBar1->value(), Panel8->height(), ScrollBar1->maximum()));
}

void TForm1::UndoEdit() {
  renumberingEdit([this] { m_workspace.undoEdit(); });
  showLayoutState();
}

void TForm1::RedoEdit() {
  renumberingEdit([this] { m_workspace.redoEdit(); });
  showLayoutState();
}

// Runs the edit and closes the properties dialog if its number no longer holds the same rectangle.
// With the dialog on 2 of 3, removing 1 moves the old 3 to number 2, so it closes; removing 3
// leaves 2 alone, so it stays open.
void TForm1::renumberingEdit(const std::function<void()>& edit) {
  // OK stores into the record of its number: once another rectangle holds
  // that number, the open dialog would write over that one.
  const auto held = [this]() -> std::optional<kt::workspace::TMRect> {
    // An empty result means there is no visible dialog on an existing rectangle. The rectangle is
    // returned by value, so the one taken before the edit survives it.
    if (m_form2 == nullptr || !m_form2->isVisible()) return std::nullopt;
    const int n = m_form2->EditedRect;
    if (n < 1 || n > m_workspace.rects().RectCount()) return std::nullopt;
    return m_workspace.rects().rect(n);
  };
  const auto before = held();
  edit();
  const auto after = held();
  // An empty "before" closes nothing. An empty "after" closes the dialog, as when the last
  // rectangle was the one being edited and is gone.
  if (before && !(after && kt::workspace::SameRect()(*before, *after))) m_form2->close();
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
  // The cast needs the tabs to stand in the order of the LayoutPage values; openFile casts the
  // other way to pick a tab.
  m_workspace.changePage(static_cast<LayoutPage>(PageControl1->currentIndex()));
  showLayoutState();
}

}  // namespace kt::app
