// TForm1: the keyboard shortcuts of the window. Most press the button that
// does the job, so a shortcut does what the click does and nothing while
// that button is hidden or disabled; undo and redo go to the edit history.
#include <QKeySequence>
#include <QShortcut>

#include "app/ui/unit1.h"

namespace kt::app {

using kt::workspace::LayoutPage;

namespace {

void press(QAbstractButton* button, QWidget* window) {
  if (button != nullptr && button->isVisibleTo(window) && button->isEnabled()) button->click();
}

}  // namespace

void TForm1::buildShortcuts() {
  auto add = [this](const QKeySequence& keys, auto action) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  // The button of the active page: lines or rectangles.
  auto onPage = [this](QAbstractButton* lines, QAbstractButton* rects) -> QAbstractButton* {
    switch (m_workspace.page()) {
      case LayoutPage::CustomLines:
        return lines;
      case LayoutPage::CustomPieces:
        return rects;
      case LayoutPage::EqualPieces:
        break;
    }
    return nullptr;
  };
  add(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { press(Button1, this); });
  for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    add(QKeySequence(Qt::CTRL | enter), [this] { press(Button2, this); });
  }
  // The edit history of the active page; the Undo buttons keep their own
  // removal of the last line or rectangle.
  add(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { UndoEdit(); });
  add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { RedoEdit(); });
  add(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { RedoEdit(); });
  add(QKeySequence(Qt::CTRL | Qt::Key_S),
      [this, onPage] { press(onPage(Button6, Button8), this); });
  add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
      [this, onPage] { press(onPage(Button7, Button9), this); });

  auto withPicture = [this](void (TForm1::*command)()) {
    return [this, command] {
      if (m_workspace.hasPicture()) (this->*command)();
    };
  };
  add(QKeySequence(Qt::CTRL | Qt::Key_Plus), withPicture(&TForm1::ZoomIn));
  add(QKeySequence(Qt::CTRL | Qt::Key_Equal), withPicture(&TForm1::ZoomIn));
  add(QKeySequence(Qt::CTRL | Qt::Key_Minus), withPicture(&TForm1::ZoomOut));
  add(QKeySequence(Qt::CTRL | Qt::Key_0), withPicture(&TForm1::ZoomFit));
  add(QKeySequence(Qt::CTRL | Qt::Key_1), withPicture(&TForm1::ZoomActualSize));
}

}  // namespace kt::app
