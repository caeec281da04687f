#include "workspace/ui/url.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

namespace kt::workspace {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Form2"));
  setFixedSize(382, 289);
  Label1 = new QLabel(QStringLiteral("URL:"), this);
  Edit1 = new QLineEdit(QStringLiteral("http://"), this);
  Label3 = new QLabel(QStringLiteral("ALT text:"), this);
  Edit3 = new QLineEdit(this);
  Label2 = new QLabel(QStringLiteral("OnMouseOver Image:"), this);
  Edit2 = new QLineEdit(this);
  Edit1->installEventFilter(this);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Label1->setGeometry(16, 16, 340, 16);
  Edit1->setGeometry(16, 34, 340, 22);
  Label3->setGeometry(16, 72, 340, 16);
  Edit3->setGeometry(16, 90, 340, 22);
  Label2->setGeometry(16, 128, 340, 16);
  Edit2->setGeometry(16, 146, 340, 22);
  Button1->setGeometry(153, 210, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setGeometry(240, 210, 75, 25);
  connect(CancelButton, &QPushButton::clicked, this, [this] { close(); });
  Button1->setDefault(true);
  for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* ok = new QShortcut(QKeySequence(enter), this);
    connect(ok, &QShortcut::activated, Button1, &QPushButton::click);
  }
  auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(cancel, &QShortcut::activated, CancelButton, &QPushButton::click);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

void TForm2::openFor(const RectProperties& rect) {
  setWindowTitle(rect.caption);
  EditedRect = rect.number;
  Edit1->setText(rect.url);
  Edit2->setText(rect.MOImg);
  Edit3->setText(rect.ALT);
  // A hidden window keeps its last focused control: without this, a dialog
  // closed from Cancel opened again on Cancel, and a space typed there
  // pressed it.
  m_openedAfresh = true;
  Edit1->setFocus(Qt::OtherFocusReason);
  Edit1->selectAll();
  show();
  raise();
  activateWindow();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  // The window's activation may come after openFor and clear the selection:
  // the address is selected again as the focus arrives.
  if (watched == Edit1 && event->type() == QEvent::FocusIn && m_openedAfresh) {
    m_openedAfresh = false;
    Edit1->selectAll();
  }
  return QWidget::eventFilter(watched, event);
}

void TForm2::Button1Click() {
  emit stored(EditedRect, Edit1->text(), Edit2->text(), Edit3->text());
  close();
}

}  // namespace kt::workspace
