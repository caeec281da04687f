// The picture view's zoom and wheel: a large picture opens fitted, the zoom
// keys and the Ctrl wheel, lines and rectangles drawn, moved and resized at
// other zooms landing on the right picture pixels, the marks overlay when
// zoomed out, and scrolling with the wheel.

#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "gui_test_support.h"
#include "workspace/viewport.h"

using namespace kt::test;

namespace {

constexpr int kLines = 1;
constexpr int kRects = 2;

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
  QTest::keyClick(w, k, m);
}

// A wheel turn over a widget, at a point in its coordinates.
void wheel(QWidget* w, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWheelEvent event(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), angle, Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &event);
}

QRect corners(const kt::workspace::TMRect& r) {
  return QRect(QPoint(r.x1, r.y1), QPoint(r.x2, r.y2));
}

}  // namespace

class ZoomTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void largePictureOpensFitted();
  void zoomKeysAndMenu();
  void smallPictureOpensAtTrueSize();
  void linesLandOnPicturePixels_data();
  void linesLandOnPicturePixels();
  void rectangleMovedAndResizedAtAQuarter();
  void marksShowWhenZoomedOut();
  void wheelScrolls();
  void ctrlWheelZoomsAboutThePointer();

 private:
  kt::app::TForm1& form() { return m_windows->form(); }
  QWidget* image() { return form().Image1; }
  // Loads through the Load button without the helper's 100 %.
  void load(const QImage& picture, const QString& name = QStringLiteral("big.bmp"));

  QTemporaryDir m_dir;
  std::unique_ptr<TempConfig> m_config;
  std::unique_ptr<MainWindows> m_windows;
  std::unique_ptr<DialogAnswers> m_dialogs;
  QImage m_original;
};

void ZoomTest::init() {
  m_config = std::make_unique<TempConfig>();
  m_windows = std::make_unique<MainWindows>();
  // A viewport of 608 x 240, which the positions below are worked out for.
  form().resize(624, 424);
  m_dialogs = std::make_unique<DialogAnswers>();
}

void ZoomTest::cleanup() {
  m_dialogs.reset();
  m_windows.reset();
  m_config.reset();
}

void ZoomTest::load(const QImage& picture, const QString& name) {
  m_original = picture;
  m_dialogs->answers.push_back(writeBmp(m_dir, name, picture));
  QTest::mouseClick(form().Button1, Qt::LeftButton);
  QCOMPARE(form().workspace().picture().size(), picture.size());
}

void ZoomTest::largePictureOpensFitted() {
  kt::app::TForm1& f = form();
  QVERIFY(!f.ZoomButton->isVisible());
  load(patternPicture(1600, 1200));
  const QSize view = f.Panel8->size();
  QCOMPARE(view, QSize(608, 240));
  QCOMPARE(f.zoom(), 0.2);
  QCOMPARE(f.Image1->size(), QSize(320, 240));
  QCOMPARE(f.Image1->pos(), QPoint(0, 0));
  QVERIFY(!f.ScrollBar1->isVisible());
  QVERIFY(!f.ScrollBar2->isVisible());
  QVERIFY(f.ZoomButton->isVisible());
  QCOMPARE(f.ZoomButton->text(), QStringLiteral("20 %"));
  // The factor sits in the viewport's corner, over no specified control.
  QVERIFY(f.Panel8->rect().contains(f.ZoomButton->geometry()));
  QCOMPARE(f.ZoomButton->geometry().right(), view.width() - 3);
}

void ZoomTest::zoomKeysAndMenu() {
  kt::app::TForm1& f = form();
  load(patternPicture(1600, 1200));
  const QSize view = f.Panel8->size();

  key(&f, Qt::Key_1);
  QCOMPARE(f.zoom(), 1.0);
  QCOMPARE(f.ZoomButton->text(), QStringLiteral("100 %"));
  QCOMPARE(f.Image1->size(), QSize(1600, 1200));
  QVERIFY(f.ScrollBar1->isVisible());
  QVERIFY(f.ScrollBar2->isVisible());
  QCOMPARE(f.ScrollBar1->maximum(), 1200 - view.height());
  QCOMPARE(f.ScrollBar2->maximum(), 1600 - view.width());
  // Zoomed about the viewport's centre; the picture goes with the bars.
  QCOMPARE(f.Image1->pos(), QPoint(-f.ScrollBar2->value(), -f.ScrollBar1->value()));

  key(&f, Qt::Key_Plus);
  QCOMPARE(f.zoom(), 1.5);
  QCOMPARE(f.Image1->size(), QSize(2400, 1800));
  key(&f, Qt::Key_Equal);
  QCOMPARE(f.zoom(), 2.0);
  key(&f, Qt::Key_Minus);
  key(&f, Qt::Key_Minus);
  key(&f, Qt::Key_Minus);
  QCOMPARE(f.zoom(), 2.0 / 3);
  QCOMPARE(f.ZoomButton->text(), QStringLiteral("67 %"));
  QCOMPARE(f.Image1->size(), QSize(1067, 800));

  key(&f, Qt::Key_0);
  QCOMPARE(f.zoom(), 0.2);
  QCOMPARE(f.Image1->size(), QSize(320, 240));
  QCOMPARE(f.Image1->pos(), QPoint(0, 0));
  QVERIFY(!f.ScrollBar1->isVisible());

  // The menu behind the factor does the same.
  const QList<QAction*> actions = f.ZoomButton->menu()->actions();
  QCOMPARE(actions.size(), 4);
  actions.at(1)->trigger();
  QCOMPARE(f.zoom(), 1.0);
  actions.at(3)->trigger();
  QCOMPARE(f.zoom(), 2.0 / 3);
  actions.at(2)->trigger();
  QCOMPARE(f.zoom(), 1.0);
  actions.at(0)->trigger();
  QCOMPARE(f.zoom(), 0.2);
}

void ZoomTest::smallPictureOpensAtTrueSize() {
  kt::app::TForm1& f = form();
  load(patternPicture(1600, 1200));
  load(patternPicture(120, 80), QStringLiteral("small.bmp"));
  QCOMPARE(f.zoom(), 1.0);
  QCOMPARE(f.Image1->size(), QSize(120, 80));
  // Fit never enlarges past the true size.
  key(&f, Qt::Key_0);
  QCOMPARE(f.zoom(), 1.0);
}

void ZoomTest::linesLandOnPicturePixels_data() {
  QTest::addColumn<int>("zoomOutSteps");  // from 100 %
  QTest::addColumn<int>("zoomInSteps");
  QTest::addColumn<double>("zoom");
  QTest::addColumn<QPoint>("horizontalPress");  // on the view
  QTest::addColumn<int>("y");                   // picture row of the line
  QTest::addColumn<QPoint>("verticalPress");
  QTest::addColumn<int>("x");
  QTest::newRow("50 %") << 2 << 0 << 0.5 << QPoint(50, 41) << 82 << QPoint(101, 30) << 202;
  QTest::newRow("200 %") << 0 << 2 << 2.0 << QPoint(301, 201) << 100 << QPoint(401, 90) << 200;
}

void ZoomTest::linesLandOnPicturePixels() {
  QFETCH(int, zoomOutSteps);
  QFETCH(int, zoomInSteps);
  QFETCH(double, zoom);
  QFETCH(QPoint, horizontalPress);
  QFETCH(int, y);
  QFETCH(QPoint, verticalPress);
  QFETCH(int, x);
  kt::app::TForm1& f = form();
  load(patternPicture(800, 600));
  key(&f, Qt::Key_1);
  for (int i = 0; i < zoomOutSteps; ++i) key(&f, Qt::Key_Minus);
  for (int i = 0; i < zoomInSteps; ++i) key(&f, Qt::Key_Plus);
  QCOMPARE(f.zoom(), zoom);
  clickTab(f, kLines);

  drag(image(), horizontalPress, horizontalPress + QPoint(60, 3));
  drag(image(), verticalPress, verticalPress + QPoint(2, 50));
  QCOMPARE(f.workspace().lines().store(),
           QStringList({QStringLiteral("x%1").arg(y), QStringLiteral("y%1").arg(x)}));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original,
                      horizontalLine(m_original, y) + verticalLine(m_original, x)),
           QString());
}

void ZoomTest::rectangleMovedAndResizedAtAQuarter() {
  kt::app::TForm1& f = form();
  load(patternPicture(2000, 1200));
  key(&f, Qt::Key_1);
  f.ScrollBar1->setValue(0);
  f.ScrollBar2->setValue(0);
  clickTab(f, kRects);
  const auto rect = [&f] { return corners(f.workspace().rects().rect(1)); };
  // Drawn at 100 %, with corners that fall between the screen pixels at 25 %.
  hover(image(), QPoint(41, 43));
  drag(image(), QPoint(41, 43), QPoint(203, 161));
  QCOMPARE(rect(), QRect(QPoint(41, 43), QPoint(203, 161)));
  key(&f, Qt::Key_Minus);  // 67 %
  key(&f, Qt::Key_Minus);  // 50 %
  key(&f, Qt::Key_Minus);  // 33 %
  key(&f, Qt::Key_Minus);  // 25 %
  QCOMPARE(f.zoom(), 0.25);

  // Moved by its inside: every screen pixel is four picture pixels.
  hover(image(), QPoint(30, 25));
  QCOMPARE(f.Image1->cursor().shape(), Qt::PointingHandCursor);
  drag(image(), QPoint(30, 25), QPoint(45, 35));
  QCOMPARE(rect(), QRect(QPoint(101, 83), QPoint(263, 201)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, outline(101, 83, 263, 201)), QString());

  // Its right edge at x 263 shows in screen column 65 and is grabbed
  // there; the 2-pixel rule counts screen pixels (8 picture pixels).
  hover(image(), QPoint(65, 30));
  QCOMPARE(f.Image1->cursor().shape(), Qt::SplitHCursor);
  press(image(), QPoint(65, 30));
  dragTo(image(), QPoint(66, 30));
  dragTo(image(), QPoint(67, 30));
  QCOMPARE(rect(), QRect(QPoint(101, 83), QPoint(263, 201)));
  dragTo(image(), QPoint(68, 30));
  QCOMPARE(rect(), QRect(QPoint(101, 83), QPoint(272, 201)));
  dragTo(image(), QPoint(80, 30));
  release(image(), QPoint(80, 30));
  QCOMPARE(rect(), QRect(QPoint(101, 83), QPoint(320, 201)));

  // The top edge at y 83, in screen row 20.
  hover(image(), QPoint(40, 20));
  QCOMPARE(f.Image1->cursor().shape(), Qt::SplitVCursor);
  drag(image(), QPoint(40, 20), QPoint(40, 10));
  QCOMPARE(rect(), QRect(QPoint(101, 40), QPoint(320, 201)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, outline(101, 40, 320, 201)), QString());
}

void ZoomTest::marksShowWhenZoomedOut() {
  kt::app::TForm1& f = form();
  load(patternPicture(1600, 1200));
  QCOMPARE(f.zoom(), 0.2);
  clickTab(f, kRects);
  const QImage before = f.Image1->grab().toImage();
  hover(image(), QPoint(20, 20));
  drag(image(), QPoint(20, 20), QPoint(120, 80));
  QCOMPARE(corners(f.workspace().rects().rect(1)), QRect(QPoint(100, 100), QPoint(600, 400)));
  const QImage after = f.Image1->grab().toImage();
  // The outline's top row on the screen is drawn whole, in black and white.
  int marked = 0;
  for (int x = 20; x <= 120; ++x) {
    const QRgb p = after.pixel(x, 20);
    if (p != before.pixel(x, 20) && (qGray(p) == 0 || qGray(p) == 255)) ++marked;
  }
  QVERIFY2(marked > 60, qPrintable(QString::number(marked)));
  // Off the outline the view is the picture.
  QCOMPARE(after.pixel(60, 50), before.pixel(60, 50));

  // At 100 % the marks are those inverted into the picture, nothing over it.
  key(&f, Qt::Key_1);
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, outline(100, 100, 600, 400)), QString());
}

void ZoomTest::wheelScrolls() {
  kt::app::TForm1& f = form();
  load(patternPicture(1600, 1200));
  key(&f, Qt::Key_1);
  f.ScrollBar1->setValue(300);
  f.ScrollBar2->setValue(300);
  const int step = QApplication::wheelScrollLines() * 20;

  wheel(image(), QPoint(50, 50), QPoint(0, -120));
  QCOMPARE(f.ScrollBar1->value(), 300 + step);
  QCOMPARE(f.Image1->y(), -(300 + step));
  wheel(image(), QPoint(50, 50), QPoint(0, 240));
  QCOMPARE(f.ScrollBar1->value(), 300 - step);
  // Shift: across.
  wheel(image(), QPoint(50, 50), QPoint(0, -120), Qt::ShiftModifier);
  QCOMPARE(f.ScrollBar2->value(), 300 + step);
  QCOMPARE(f.ScrollBar1->value(), 300 - step);
  QCOMPARE(f.Image1->x(), -(300 + step));
  // A tilted wheel scrolls across by itself; the ends hold.
  wheel(image(), QPoint(50, 50), QPoint(120 * 100, 0));
  QCOMPARE(f.ScrollBar2->value(), 0);
  // Over the viewport beside a small picture nothing moves, nothing fails.
  load(patternPicture(100, 100), QStringLiteral("small.bmp"));
  wheel(f.Panel8, QPoint(300, 150), QPoint(0, -120));
  QCOMPARE(f.Image1->pos(), QPoint(0, 0));
}

void ZoomTest::ctrlWheelZoomsAboutThePointer() {
  kt::app::TForm1& f = form();
  load(patternPicture(1600, 1200));
  key(&f, Qt::Key_1);
  f.ScrollBar1->setValue(200);
  f.ScrollBar2->setValue(400);
  // The picture pixel (500, 300) is under the viewport point (100, 100).
  const QPoint at(500, 300);
  wheel(image(), at, QPoint(0, 120), Qt::ControlModifier);
  QCOMPARE(f.zoom(), 1.5);
  QCOMPARE(f.Image1->pos() + at * 1.5, QPoint(100, 100));
  // Half notches collect into one.
  wheel(image(), at * 1.5, QPoint(0, -60), Qt::ControlModifier);
  QCOMPARE(f.zoom(), 1.5);
  wheel(image(), at * 1.5, QPoint(0, -60), Qt::ControlModifier);
  QCOMPARE(f.zoom(), 1.0);
  QCOMPARE(f.Image1->pos() + at, QPoint(100, 100));
}

KT_GUI_TEST_MAIN(ZoomTest)
#include "zoom_test.moc"
