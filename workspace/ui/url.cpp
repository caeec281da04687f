#include "workspace/ui/url.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <limits>

namespace kt::workspace {

namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

int shown(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, kIntMin, kIntMax)); }

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Form2"));
  // Taller than its design size by the row of numbers and the line that
  // says why they were refused.
  setFixedSize(382, 315);
  Label1 = new QLabel(QStringLiteral("URL:"), this);
  Edit1 = new QLineEdit(QStringLiteral("http://"), this);
  Label3 = new QLabel(QStringLiteral("ALT text:"), this);
  Edit3 = new QLineEdit(this);
  Label2 = new QLabel(QStringLiteral("OnMouseOver Image:"), this);
  Edit2 = new QLineEdit(this);
  Edit1->installEventFilter(this);
  // Numbers of the place, after the texts in the Tab order.
  const auto number = [this](const QString& label, int minimum, int column, QLabel*& caption) {
    caption = new QLabel(label, this);
    auto* spin = new QSpinBox(this);
    spin->setRange(minimum, kIntMax);
    caption->setBuddy(spin);
    caption->setGeometry(16 + 86 * column, 184, 82, 16);
    spin->setGeometry(16 + 86 * column, 202, 82, 22);
    return spin;
  };
  EditX = number(QStringLiteral("&X:"), kIntMin, 0, LabelX);
  EditY = number(QStringLiteral("&Y:"), kIntMin, 1, LabelY);
  EditWidth = number(QStringLiteral("&Width:"), 0, 2, LabelWidth);
  EditHeight = number(QStringLiteral("&Height:"), 0, 3, LabelHeight);
  ProblemLabel = new QLabel(this);
  ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
  ProblemLabel->setWordWrap(true);
  ProblemLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
  ProblemLabel->setGeometry(16, 232, 340, 34);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Label1->setGeometry(16, 16, 340, 16);
  Edit1->setGeometry(16, 34, 340, 22);
  Label3->setGeometry(16, 72, 340, 16);
  Edit3->setGeometry(16, 90, 340, 22);
  Label2->setGeometry(16, 128, 340, 16);
  Edit2->setGeometry(16, 146, 340, 22);
  Button1->setGeometry(153, 276, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setGeometry(240, 276, 75, 25);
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
  // Numbers beyond a spin box's range (a cutting file's) show at its end;
  // they change only when the user changes them.
  m_shownPlace = {shown(rect.place.x), shown(rect.place.y), shown(rect.place.width),
                  shown(rect.place.height)};
  EditX->setValue(static_cast<int>(m_shownPlace.x));
  EditY->setValue(static_cast<int>(m_shownPlace.y));
  EditWidth->setValue(static_cast<int>(m_shownPlace.width));
  EditHeight->setValue(static_cast<int>(m_shownPlace.height));
  ProblemLabel->clear();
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

RectPlace TForm2::enteredPlace() const {
  for (QSpinBox* spin : {EditX, EditY, EditWidth, EditHeight}) spin->interpretText();
  return {EditX->value(), EditY->value(), EditWidth->value(), EditHeight->value()};
}

void TForm2::Button1Click() {
  const RectPlace place = enteredPlace();
  const std::optional<RectPlace> changed =
      place == m_shownPlace ? std::nullopt : std::optional(place);
  const QString problem =
      m_store ? m_store(EditedRect, Edit1->text(), Edit2->text(), Edit3->text(), changed)
              : QString();
  if (!problem.isEmpty()) {
    ProblemLabel->setText(problem);
    EditX->setFocus(Qt::OtherFocusReason);
    return;
  }
  ProblemLabel->clear();
  close();
}

}  // namespace kt::workspace
