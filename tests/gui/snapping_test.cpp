// Snapping on the lines and rectangles pages through the mouse on the
// picture: pulled onto the edges within 6 screen pixels, with a guide in the
// view and never in the picture's pixels; Alt held places exactly.

#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using namespace kt::test;

namespace {

constexpr int kLines = 1;
constexpr int kRects = 2;
// The guides' colour in the view.
constexpr QRgb kGuide = 0xffff00ff;

// The mouse with keys held, as the window system sends it.
void mouseWith(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers keys) {
  QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, keys);
  QApplication::sendEvent(w, &event);
}

QRect corners(const kt::workspace::TMRect& r) {
  return QRect(QPoint(r.x1, r.y1), QPoint(r.x2, r.y2));
}

}  // namespace

class SnappingTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_session = std::make_unique<WindowSession>(); }
  void cleanup() { m_session.reset(); }

  void rectangleEdges_data();
  void rectangleEdges();
  void cutLines_data();
  void cutLines();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QWidget* image() { return form().Image1; }
  void start(int page) {
    m_original = patternPicture(400, 300);
    loadThroughButton(form(), m_session->dialogs,
                      writeBmp(m_dir, QStringLiteral("snap.bmp"), m_original));
    clickTab(form(), page);
  }

  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
  QImage m_original;
};

void SnappingTest::rectangleEdges_data() {
  QTest::addColumn<Qt::KeyboardModifiers>("keys");
  QTest::addColumn<QRect>("second");
  QTest::newRow("snapping") << Qt::KeyboardModifiers() << QRect(QPoint(200, 60), QPoint(300, 140));
  QTest::newRow("Alt held") << Qt::KeyboardModifiers(Qt::AltModifier)
                            << QRect(QPoint(204, 62), QPoint(300, 144));
}

// A second rectangle drawn beside the first takes its edges; the guide
// shows in the view while the drag is pulled, not in the picture.
void SnappingTest::rectangleEdges() {
  QFETCH(Qt::KeyboardModifiers, keys);
  QFETCH(QRect, second);
  start(kRects);
  drag(image(), {100, 60}, {200, 140});
  hover(image(), {204, 62});
  const QPoint from(204, 62), to(300, 144);
  mouseWith(image(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, keys);
  mouseWith(image(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, keys);
  // The moving corner is pulled onto the first rectangle's bottom edge: the
  // guide runs across the view there, beyond both rectangles too.
  const QImage view = image()->grab().toImage();
  QCOMPARE(view.pixel(350, 140) == kGuide, keys == Qt::NoModifier);
  QCOMPARE(view.pixel(50, 140) == kGuide, keys == Qt::NoModifier);
  // The picture's pixels there are the picture's own.
  for (int x = 301; x < 400; ++x) {
    QCOMPARE(form().workspace().picture().pixel(x, 140), m_original.pixel(x, 140));
  }
  mouseWith(image(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, keys);
  QCOMPARE(form().workspace().rects().RectCount(), 2);
  QCOMPARE(corners(form().workspace().rects().rect(2)), second);
  // The guide goes with the drag.
  QVERIFY(image()->grab().toImage().pixel(350, 140) != kGuide);
}

void SnappingTest::cutLines_data() {
  QTest::addColumn<Qt::KeyboardModifiers>("keys");
  QTest::addColumn<QStringList>("store");
  QTest::newRow("snapping") << Qt::KeyboardModifiers()
                            << QStringList{QStringLiteral("y120"), QStringLiteral("y120")};
  QTest::newRow("Alt held") << Qt::KeyboardModifiers(Qt::AltModifier)
                            << QStringList{QStringLiteral("y120"), QStringLiteral("y125")};
}

// A line drawn near another goes onto it unless Alt is held.
void SnappingTest::cutLines() {
  QFETCH(Qt::KeyboardModifiers, keys);
  QFETCH(QStringList, store);
  start(kLines);
  drag(image(), {120, 50}, {121, 200});
  mouseWith(image(), QEvent::MouseButtonPress, {125, 60}, Qt::LeftButton, Qt::LeftButton, keys);
  mouseWith(image(), QEvent::MouseMove, {126, 220}, Qt::NoButton, Qt::LeftButton, keys);
  QCOMPARE(image()->grab().toImage().pixel(120, 280) == kGuide, keys == Qt::NoModifier);
  mouseWith(image(), QEvent::MouseButtonRelease, {126, 220}, Qt::LeftButton, Qt::NoButton, keys);
  QCOMPARE(form().workspace().lines().store(), store);
}

KT_GUI_TEST_MAIN(SnappingTest)
#include "snapping_test.moc"
