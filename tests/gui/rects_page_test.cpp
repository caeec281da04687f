// The "Custom pieces" page through the mouse on the picture and its buttons:
// drawing, the hover pointer, moving and edge dragging, the overlap rule,
// Undo and Remove All, outlines only on this page, the properties dialog and
// the rectangle cutting file's Save and Load.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "cutfiles/rect_file.h"
#include "gui_test_support.h"

using namespace kt::test;
using kt::workspace::TMRect;

namespace {

// Plays mouse and button input into the main window and checks the result in three places: the
// rectangle list of the workspace, the labels, and the pixels of the shown picture. Outlines are
// painted into that picture, so the tests compare it with an unmarked copy kept in m_original.
// Each test function gets its own WindowSession from init, and its body begins with start, which
// loads the picture and opens the page. Rectangles are then drawn with drawRect and read back with
// rectAt, counted from 1 in the order they were drawn. These page numbers are tab indexes and must
// follow the order of the tabs.
constexpr int kEqualPieces = 0;
constexpr int kLines = 1;
constexpr int kRects = 2;

// The corners are taken as they are stored, without sorting, so a rectangle left with x1 > x2 does
// not compare equal to the ordered one. QRect counts both corners as part of it: 20 to 140 is a
// width of 121.
QRect corners(const TMRect& r) { return QRect(QPoint(r.x1, r.y1), QPoint(r.x2, r.y2)); }

}  // namespace

class RectsPageTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void drawingRectangles();
  void hoverPointer_data();
  void hoverPointer();
  void pressOnACornerStartsANewRectangle();
  void movingStopsAtThePictureEdge();
  void edgeDragging();
  void overlapRule();
  void undoAndRemoveAll();
  void outlinesShowOnlyOnThisPage();
  void propertiesDialog();
  void propertiesDialogOpensInTheAddressField();
  void doubleClickOutsideOrOnAnEdgeOpensNothing();
  void rectangleFileRoundTrip();
  void missingRectangleFileIsRefused();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QWidget* image() { return form().Image1; }
  void start();
  // Draws a new rectangle: the pointer rests at the start, then drags.
  void drawRect(QPoint from, QPoint to, int steps = 4) {
    hover(image(), from);
    // The number of steps matters where a move can be refused, because each intermediate place is
    // judged by itself; overlapRule and edgeDragging rely on this.
    drag(image(), from, to, steps);
  }
  QRect rectAt(int n) { return corners(form().workspace().rects().rect(n)); }

  // Shared by all tests of the run; each start writes rects.bmp again.
  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
  // The picture without marks, set by start. Pixel checks use it as the background on which
  // outlines are expected.
  QImage m_original;
};

// Qt Test calls this before each test function and before each data row, so every row of
// hoverPointer starts with new windows and an empty list.
void RectsPageTest::init() { m_session = std::make_unique<WindowSession>(); }

// Also runs after a failed check, so one test's session is gone before the next one begins.
void RectsPageTest::cleanup() { m_session.reset(); }

// The size of 400 x 300 is part of the tests: the limits for moving and edge dragging are worked
// out from it.
void RectsPageTest::start() {
  m_original = patternPicture(400, 300);
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("rects.bmp"), m_original));
  QCOMPARE(form().workspace().picture().size(), QSize(400, 300));
  clickTab(form(), kRects);
  QCOMPARE(form().PageControl1->currentIndex(), kRects);
}

// Press, moves and release are sent separately here, so that the labels and the picture can be
// checked while the button is still down.
void RectsPageTest::drawingRectangles() {
  start();
  kt::app::TForm1& f = form();
  QVERIFY(!f.Button10->isEnabled());
  // isVisibleTo asks whether the button would show if its tab sheet did, so the answer does not
  // depend on the state of the window around it.
  QVERIFY(!f.Button8->isVisibleTo(f.TabSheet3));

  hover(image(), QPoint(20, 20));
  press(image(), QPoint(20, 20));
  // At the press the label has just the starting point, yet the new rectangle is already counted.
  QCOMPARE(f.Label11->text(), QStringLiteral("(20,20)"));
  QCOMPARE(f.Label10->text(), QStringLiteral("1 rectangle(s)"));
  dragTo(image(), QPoint(90, 50));
  dragTo(image(), QPoint(140, 60));
  QCOMPARE(f.Label11->text(), QStringLiteral("[ (20,20) , (140,60) ]"));
  // Still before the release: the outline from the stop at (90,50) must be gone and the pixels
  // under it restored.
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, outline(20, 20, 140, 60)), QString());
  release(image(), QPoint(140, 60));
  QVERIFY(f.Button10->isEnabled());
  QVERIFY(f.Button11->isEnabled());
  QVERIFY(f.Button8->isVisibleTo(f.TabSheet3));

  // Drawn from bottom right to top left: the corners are put in order at
  // the release, and the outline is where the rectangle is.
  drawRect(QPoint(300, 200), QPoint(200, 150));
  QCOMPARE(f.Label10->text(), QStringLiteral("2 rectangle(s)"));
  QCOMPARE(rectAt(1), QRect(QPoint(20, 20), QPoint(140, 60)));
  // The drag went from (300,200) to (200,150); stored are the smaller values as x1, y1 and the
  // larger as x2, y2.
  QCOMPARE(rectAt(2), QRect(QPoint(200, 150), QPoint(300, 200)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original,
                      outline(20, 20, 140, 60) + outline(200, 150, 300, 200)),
           QString());

  // A new rectangle may reach beyond the picture.
  drawRect(QPoint(350, 250), QPoint(450, 330));
  // Neither (450,330) nor the edges leading to it are cut back to 400 x 300, unlike in a move or
  // an edge drag.
  QCOMPARE(rectAt(3), QRect(QPoint(350, 250), QPoint(450, 330)));

  // A click adds a rectangle without size; Undo takes it away again.
  drawRect(QPoint(180, 100), QPoint(180, 100));
  // (180,100) lies outside the other three, so the press starts a new rectangle instead of moving
  // one.
  QCOMPARE(f.workspace().rects().RectCount(), 4);
  QCOMPARE(rectAt(4), QRect(QPoint(180, 100), QPoint(180, 100)));
  QTest::mouseClick(f.Button11, Qt::LeftButton);
  QCOMPARE(f.Label10->text(), QStringLiteral("3 rectangle(s)"));
}

// The points are judged against the rectangle (20,20) to (140,60) that the test draws. Strictly
// inside gives the hand, an edge between its corners gives a split pointer, and the corners
// themselves give the arrow.
void RectsPageTest::hoverPointer_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<int>("shape");  // Qt::CursorShape
  QTest::newRow("inside") << QPoint(80, 40) << int(Qt::PointingHandCursor);
  // One pixel in from both edges already counts as inside, so the edges have no margin around
  // them.
  QTest::newRow("just inside a corner") << QPoint(21, 21) << int(Qt::PointingHandCursor);
  QTest::newRow("top edge") << QPoint(80, 20) << int(Qt::SplitVCursor);
  QTest::newRow("bottom edge") << QPoint(80, 60) << int(Qt::SplitVCursor);
  QTest::newRow("left edge") << QPoint(20, 40) << int(Qt::SplitHCursor);
  QTest::newRow("right edge") << QPoint(140, 40) << int(Qt::SplitHCursor);
  QTest::newRow("top left corner") << QPoint(20, 20) << int(Qt::ArrowCursor);
  QTest::newRow("bottom right corner") << QPoint(140, 60) << int(Qt::ArrowCursor);
  QTest::newRow("outside") << QPoint(250, 200) << int(Qt::ArrowCursor);
  // y matches the top edge, but x = 150 is past its end at 140.
  QTest::newRow("on the edge's line beyond the corner") << QPoint(150, 20) << int(Qt::ArrowCursor);
}

void RectsPageTest::hoverPointer() {
  QFETCH(QPoint, at);
  QFETCH(int, shape);
  start();
  drawRect(QPoint(20, 20), QPoint(140, 60));
  // Resting on an empty spot first gives a known arrow, so that a hand or split pointer afterwards
  // comes from the second hover.
  hover(image(), QPoint(300, 250));
  QCOMPARE(int(image()->cursor().shape()), int(Qt::ArrowCursor));
  hover(image(), at);
  QCOMPARE(int(image()->cursor().shape()), shape);
}

// Each new drag starts on a corner of the first rectangle. Had the press grabbed that rectangle,
// the count would stay below 3 and its corners would have moved.
void RectsPageTest::pressOnACornerStartsANewRectangle() {
  start();
  drawRect(QPoint(20, 20), QPoint(140, 60));
  // Rectangles may share a corner and an edge: points on them are not inside.
  drawRect(QPoint(140, 60), QPoint(200, 120));
  // Starts on the first rectangle's top right corner and ends on the second one's top edge, so it
  // shares an edge with each of them.
  drawRect(QPoint(140, 20), QPoint(200, 60));
  QCOMPARE(form().workspace().rects().RectCount(), 3);
  QCOMPARE(rectAt(2), QRect(QPoint(140, 60), QPoint(200, 120)));
  QCOMPARE(rectAt(3), QRect(QPoint(140, 20), QPoint(200, 60)));
  QCOMPARE(rectAt(1), QRect(QPoint(20, 20), QPoint(140, 60)));
}

void RectsPageTest::movingStopsAtThePictureEdge() {
  start();
  kt::app::TForm1& f = form();
  drawRect(QPoint(20, 20), QPoint(140, 60));
  hover(image(), QPoint(80, 40));
  press(image(), QPoint(80, 40));
  // A press inside picks the rectangle up and adds none.
  QCOMPARE(f.workspace().rects().RectCount(), 1);
  dragTo(image(), QPoint(100, 70));
  // The pointer went 20 right and 30 down from (80,40), and both corners moved by the same amount.
  QCOMPARE(f.Label11->text(), QStringLiteral("[ (40,50) , (160,90) ]"));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, outline(40, 50, 160, 90)), QString());
  // Towards the right edge in steps of 10: the last place inside holds.
  for (int x = 110; x <= 380; x += 10) dragTo(image(), QPoint(x, 70));
  release(image(), QPoint(380, 70));
  QCOMPARE(rectAt(1), QRect(QPoint(280, 50), QPoint(400, 90)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, outline(280, 50, 400, 90)), QString());
  // Nor can it be moved up past the top.
  hover(image(), QPoint(300, 60));
  // Nine steps of 10 up: the top goes from 50 to 0 in five of them, and the remaining four would
  // make it negative.
  drag(image(), QPoint(300, 60), QPoint(300, -30), 9);
  QCOMPARE(rectAt(1), QRect(QPoint(280, 0), QPoint(400, 40)));
}

void RectsPageTest::edgeDragging() {
  start();
  kt::app::TForm1& f = form();
  drawRect(QPoint(20, 20), QPoint(140, 60));

  // The top edge does not follow a one-pixel step, follows a two-pixel one.
  hover(image(), QPoint(80, 20));
  // The press takes hold of the top edge alone; the other three sides must keep their values
  // through the drag.
  press(image(), QPoint(80, 20));
  dragTo(image(), QPoint(80, 19));
  QCOMPARE(f.Label11->text(), QStringLiteral("[ (20,20) , (140,60) ]"));
  dragTo(image(), QPoint(80, 18));
  QCOMPARE(f.Label11->text(), QStringLiteral("[ (20,18) , (140,60) ]"));
  dragTo(image(), QPoint(80, 10));
  release(image(), QPoint(80, 10));
  QCOMPARE(rectAt(1), QRect(QPoint(20, 10), QPoint(140, 60)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, outline(20, 10, 140, 60)), QString());

  // The right edge cannot leave the picture.
  hover(image(), QPoint(140, 40));
  // Four steps of 70 put the edge at 210, 280 and 350. The last, 420, is beyond 400 and is dropped
  // rather than cut to the border, so 350 stays.
  drag(image(), QPoint(140, 40), QPoint(420, 40), 4);
  QCOMPARE(rectAt(1), QRect(QPoint(20, 10), QPoint(350, 60)));

  // The left edge thrown across the right one in one step: accepted, and
  // the corners are in order after the release.
  hover(image(), QPoint(20, 30));
  press(image(), QPoint(20, 30));
  // The right edge is at 350, so x1 becomes 370 while x2 stays 350; the release swaps them.
  dragTo(image(), QPoint(370, 30));
  release(image(), QPoint(370, 30));
  QCOMPARE(rectAt(1), QRect(QPoint(350, 10), QPoint(370, 60)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, outline(350, 10, 370, 60)), QString());
}

void RectsPageTest::overlapRule() {
  start();
  kt::app::TForm1& f = form();
  drawRect(QPoint(100, 100), QPoint(200, 200));

  // The moving corner stays at its last allowed place while the pointer
  // goes on into the other rectangle.
  drawRect(QPoint(20, 20), QPoint(150, 150), 13);
  QCOMPARE(rectAt(2), QRect(QPoint(20, 20), QPoint(100, 100)));

  // Crossing like a plus sign, no corner inside the other: allowed.
  drawRect(QPoint(80, 130), QPoint(220, 170), 1);
  QCOMPARE(rectAt(3), QRect(QPoint(80, 130), QPoint(220, 170)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original,
                      outline(100, 100, 200, 200) + outline(20, 20, 100, 100) +
                          outline(80, 130, 220, 170)),
           QString());

  // Moving one so that a corner would enter another: it stays.
  hover(image(), QPoint(60, 60));
  // Moved by (50,30) the rectangle would end at (150,130), inside the first one, so the whole move
  // is refused.
  drag(image(), QPoint(60, 60), QPoint(110, 90), 1);
  QCOMPARE(rectAt(2), QRect(QPoint(20, 20), QPoint(100, 100)));
  // Dragging an edge into another: it stays.
  hover(image(), QPoint(200, 120));
  // Confirms that the pointer is on the first rectangle's right edge, so the next press drags that
  // edge and does not draw.
  QCOMPARE(int(image()->cursor().shape()), int(Qt::SplitHCursor));
  // With its right edge at 260 the first rectangle would take in the third one's corners at
  // (220,130) and (220,170). The rule thus also covers corners of others that the changed
  // rectangle would swallow.
  drag(image(), QPoint(200, 120), QPoint(260, 120), 1);
  QCOMPARE(rectAt(1), QRect(QPoint(100, 100), QPoint(200, 200)));
  // None of the refused drags turned into a new rectangle.
  QCOMPARE(f.workspace().rects().RectCount(), 3);
}

void RectsPageTest::undoAndRemoveAll() {
  start();
  kt::app::TForm1& f = form();
  drawRect(QPoint(10, 10), QPoint(60, 60));
  drawRect(QPoint(100, 10), QPoint(160, 80));
  drawRect(QPoint(200, 100), QPoint(300, 200));
  // Undo takes away the rectangle drawn last and its outline; the outlines of the others must stay
  // whole.
  QTest::mouseClick(f.Button11, Qt::LeftButton);
  QCOMPARE(f.workspace().rects().RectCount(), 2);
  QCOMPARE(f.Label10->text(), QStringLiteral("2 rectangle(s)"));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original,
                      outline(10, 10, 60, 60) + outline(100, 10, 160, 80)),
           QString());

  QTest::mouseClick(f.Button10, Qt::LeftButton);
  QCOMPARE(f.workspace().rects().RectCount(), 0);
  QCOMPARE(f.Label10->text(), QStringLiteral("0 rectangle(s)"));
  // Removing all must bring back each pixel under the outlines, not just empty the list.
  QCOMPARE(firstDifference(f.workspace().picture(), m_original), QString());
  // Both stay enabled and change nothing but the counter on an empty list.
  QVERIFY(f.Button10->isEnabled());
  QVERIFY(f.Button11->isEnabled());
  QTest::mouseClick(f.Button11, Qt::LeftButton);
  QTest::mouseClick(f.Button10, Qt::LeftButton);
  QCOMPARE(f.Label10->text(), QStringLiteral("0 rectangle(s)"));
  QCOMPARE(firstDifference(f.workspace().picture(), m_original), QString());

  // Drawing goes on as before.
  drawRect(QPoint(30, 30), QPoint(90, 90));
  QCOMPARE(f.Label10->text(), QStringLiteral("1 rectangle(s)"));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, outline(30, 30, 90, 90)), QString());
}

void RectsPageTest::outlinesShowOnlyOnThisPage() {
  start();
  kt::app::TForm1& f = form();
  drawRect(QPoint(10, 10), QPoint(60, 60));
  drawRect(QPoint(100, 10), QPoint(160, 80));
  const Segments outlines = outline(10, 10, 60, 60) + outline(100, 10, 160, 80);
  clickTab(f, kLines);
  // On the lines page the same kind of drag makes a cutting line. It covers x from 30 to 300, but
  // the expected mark is built by horizontalLine from the picture and the row alone.
  drag(image(), QPoint(30, 150), QPoint(300, 150));
  const Segments line = horizontalLine(m_original, 150);

  // Starting from the lines page, this order passes through all six changes between two different
  // pages, so marks left behind or lost on any of them would show.
  for (int page : {kRects, kEqualPieces, kRects, kLines, kEqualPieces, kLines, kRects}) {
    clickTab(f, page);
    // The equal pieces page expects no marks at all, the lines page its line, and this page the
    // two outlines.
    const Segments marks = page == kRects ? outlines : page == kLines ? line : Segments{};
    QCOMPARE(marksCheck(f.workspace().picture(), m_original, marks), QString());
  }

  // A new picture carries no outlines and empties the list.
  const QImage next = patternPicture(120, 100).mirrored(true, true);
  // The layouts drawn are given up when the load asks.
  m_session->messages.answers.push_back(kt::app::Messages::Answer::Yes);
  loadThroughButton(f, m_session->dialogs, writeBmp(m_dir, QStringLiteral("next.bmp"), next));
  // Read before the page is opened again: the load itself empties the list.
  QCOMPARE(f.Label10->text(), QStringLiteral("0 rectangle(s)"));
  clickTab(f, kRects);
  QCOMPARE(firstDifference(f.workspace().picture(), next), QString());
}

void RectsPageTest::propertiesDialog() {
  start();
  kt::app::TForm1& f = form();
  kt::workspace::TForm2& dialog = m_session->windows().properties();
  drawRect(QPoint(20, 20), QPoint(140, 60));
  drawRect(QPoint(200, 100), QPoint(260, 180));
  QVERIFY(!dialog.isVisible());

  hover(image(), QPoint(80, 40));
  doubleClick(image(), QPoint(80, 40));
  QVERIFY(dialog.isVisible());
  // The title gives the size as plain differences, 140 - 20 = 120 and 60 - 20 = 40, without adding
  // one.
  QCOMPARE(dialog.windowTitle(), QStringLiteral("[ (120,40) ]"));
  QCOMPARE(dialog.Edit1->text(), QString());
  QCOMPARE(dialog.Edit2->text(), QString());
  QCOMPARE(dialog.Edit3->text(), QString());
  QCOMPARE(f.workspace().rects().RectCount(),
           2);  // the presses of a double click inside add nothing

  // Edit1 holds the address, Edit3 the ALT text and Edit2 the MOImg name; different texts would
  // reveal a mix-up between the fields.
  QTest::keyClicks(dialog.Edit1, QStringLiteral("http://example.org/a"));
  QTest::keyClicks(dialog.Edit3, QStringLiteral("First piece"));
  QTest::keyClicks(dialog.Edit2, QStringLiteral("over.gif"));
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(f.workspace().rects().rect(1).url, QStringLiteral("http://example.org/a"));
  QCOMPARE(f.workspace().rects().rect(1).ALT, QStringLiteral("First piece"));
  QCOMPARE(f.workspace().rects().rect(1).MOImg, QStringLiteral("over.gif"));
  QCOMPARE(f.workspace().rects().rect(2).url, QString());

  // Opened again, it shows the texts; the close box keeps them.
  hover(image(), QPoint(30, 50));
  // Another point of the same rectangle: what counts is the rectangle hit, not the place of the
  // earlier double click.
  doubleClick(image(), QPoint(30, 50));
  QCOMPARE(dialog.Edit1->text(), QStringLiteral("http://example.org/a"));
  QCOMPARE(dialog.Edit3->text(), QStringLiteral("First piece"));
  QCOMPARE(dialog.Edit2->text(), QStringLiteral("over.gif"));
  QTest::keyClicks(dialog.Edit1, QStringLiteral("/changed"));
  dialog.close();
  QVERIFY(!dialog.isVisible());
  // The typed "/changed" is dropped, because the texts reach the rectangle through Button1 and not
  // through closing.
  QCOMPARE(f.workspace().rects().rect(1).url, QStringLiteral("http://example.org/a"));

  // An open dialog switches to the rectangle double-clicked next.
  doubleClick(image(), QPoint(30, 50));
  // The dialog is still open on the first rectangle here. It must take the second one's size and
  // empty address, and Button1 must then write to the second alone.
  hover(image(), QPoint(230, 140));
  doubleClick(image(), QPoint(230, 140));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("[ (60,80) ]"));
  QCOMPARE(dialog.Edit1->text(), QString());
  QTest::keyClicks(dialog.Edit1, QStringLiteral("b.htm"));
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  QCOMPARE(f.workspace().rects().rect(2).url, QStringLiteral("b.htm"));
  QCOMPARE(f.workspace().rects().rect(1).url, QStringLiteral("http://example.org/a"));
}

// Closed from Cancel and opened again, the dialog starts in the address field
// with its text selected, so a space typed there is text, not a press of
// Cancel.
void RectsPageTest::propertiesDialogOpensInTheAddressField() {
  start();
  kt::workspace::TForm2& dialog = m_session->windows().properties();
  drawRect(QPoint(20, 20), QPoint(140, 60));
  // The wait comes before the focus check because QApplication::focusWidget reports the focus of
  // the active window, and a window just shown may not be active yet.
  auto open = [&] {
    hover(image(), QPoint(80, 40));
    doubleClick(image(), QPoint(80, 40));
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.Edit1);
  };
  open();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("first.htm"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(!dialog.isVisible());

  open();
  // The limit of 8 makes the loop end even if Tab never reaches Cancel; the check after it then
  // fails.
  for (int i = 0; i < 8 && QApplication::focusWidget() != dialog.CancelButton; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(QApplication::focusWidget(), dialog.CancelButton);
  // Space presses the focused button, which leaves Cancel as the last control used before the
  // dialog is opened again.
  QTest::keyClick(dialog.CancelButton, Qt::Key_Space);
  QVERIFY(!dialog.isVisible());

  open();
  QCOMPARE(dialog.Edit1->text(), QStringLiteral("first.htm"));
  QCOMPARE(dialog.Edit1->selectedText(), QStringLiteral("first.htm"));
  // The first letter replaces the selected text, so the old address does not remain in front. The
  // space is the part that would close the dialog if the focus were still on Cancel.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a page.htm"));
  QVERIFY(dialog.isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(form().workspace().rects().rect(1).url, QStringLiteral("a page.htm"));
}

void RectsPageTest::doubleClickOutsideOrOnAnEdgeOpensNothing() {
  start();
  kt::app::TForm1& f = form();
  kt::workspace::TForm2& dialog = m_session->windows().properties();
  drawRect(QPoint(20, 20), QPoint(140, 60));
  hover(image(), QPoint(80, 20));
  doubleClick(image(), QPoint(80, 20));
  QVERIFY(!dialog.isVisible());
  QCOMPARE(rectAt(1), QRect(QPoint(20, 20), QPoint(140, 60)));

  // Outside every rectangle each press adds one without size.
  hover(image(), QPoint(250, 200));
  // A rectangle without size has no inside, so the second press at the same point adds another
  // one.
  doubleClick(image(), QPoint(250, 200));
  QVERIFY(!dialog.isVisible());
  // One drawn plus two from the presses outside; the double click on the edge before them added
  // none.
  QCOMPARE(f.workspace().rects().RectCount(), 3);
  QCOMPARE(f.Label10->text(), QStringLiteral("3 rectangle(s)"));

  // Nor does a double click on another page.
  clickTab(f, kEqualPieces);
  // (80,40) is inside the first rectangle and would open the dialog on the rectangles page.
  doubleClick(image(), QPoint(80, 40));
  QVERIFY(!dialog.isVisible());
}

void RectsPageTest::rectangleFileRoundTrip() {
  start();
  kt::app::TForm1& f = form();
  kt::workspace::TForm2& dialog = m_session->windows().properties();
  drawRect(QPoint(10, 10), QPoint(60, 60));
  drawRect(QPoint(100, 10), QPoint(160, 80));
  // Drawn backwards so that the file can be checked for ordered corners: 3x1 must be 200, not the
  // 300 of the press.
  drawRect(QPoint(300, 200), QPoint(200, 100));
  hover(image(), QPoint(130, 40));
  doubleClick(image(), QPoint(130, 40));
  QTest::keyClicks(dialog.Edit1, QStringLiteral("page2.htm"));
  QTest::keyClicks(dialog.Edit3, QStringLiteral("Second"));
  QTest::keyClicks(dialog.Edit2, QStringLiteral("second-over.jpg"));
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  const kt::raster::Picture shown = f.workspace().picture();
  // A copy of the entries, since the list itself is emptied and filled again below. It counts from
  // 0, while rect(n) counts from 1.
  const std::vector<TMRect> saved(f.workspace().rects().RectList().begin(),
                                  f.workspace().rects().RectList().end());

  const QString file = m_dir.filePath(QStringLiteral("cut.tvr"));
  // The answer must be queued before the press, because the file dialog takes it while the click
  // is being handled.
  m_session->dialogs.answers.push_back(file);
  QTest::mouseClick(f.Button8, Qt::LeftButton);
  QCOMPARE(m_session->dialogs.asked.back().kind, kt::app::FileDialogs::Kind::Save);
  QCOMPARE(m_session->dialogs.asked.back().title, QStringLiteral("Save cutting position"));
  QCOMPARE(m_session->dialogs.asked.back().filter,
           QStringLiteral("Rectangle Cutting file (*.tvr)|*.tvr"));
  const QByteArray text = readFile(file);
  // The keys are the rectangle's number, from 1, followed by the field name.
  QVERIFY2(text.contains("SplitNr=3") && text.contains("2url=page2.htm") &&
               text.contains("3x1=200") && text.contains("3y2=200"),
           text.constData());

  QTest::mouseClick(f.Button10, Qt::LeftButton);
  // Something different is put in the list first, so that the count of 3 afterwards proves that
  // loading replaces the list instead of adding to it.
  drawRect(QPoint(320, 20), QPoint(380, 60));
  m_session->dialogs.answers.push_back(file);
  QTest::mouseClick(f.Button9, Qt::LeftButton);
  QCOMPARE(m_session->dialogs.asked.back().kind, kt::app::FileDialogs::Kind::Open);
  QCOMPARE(m_session->dialogs.asked.back().filter,
           QStringLiteral("Rectangle Cutting file (*.tvr)|*.tvr"));
  // A successful load leaves this page for the equal pieces one, so the picture is checked without
  // outlines before the tab is clicked.
  QCOMPARE(f.PageControl1->currentIndex(), kEqualPieces);
  QCOMPARE(f.Label10->text(), QStringLiteral("3 rectangle(s)"));
  QCOMPARE(f.workspace().rects().RectCount(), 3);
  for (int n = 1; n <= 3; ++n) {
    const TMRect& got = f.workspace().rects().rect(n);
    const TMRect& want = saved[size_t(n - 1)];
    QCOMPARE(corners(got), corners(want));
    QCOMPARE(got.url, want.url);
    QCOMPARE(got.MOImg, want.MOImg);
    QCOMPARE(got.ALT, want.ALT);
  }
  QVERIFY(f.Button10->isEnabled());
  QVERIFY(f.Button11->isEnabled());
  // The outlines wait for the page.
  QCOMPARE(firstDifference(f.workspace().picture(), m_original), QString());
  clickTab(f, kRects);
  // The redrawn outlines must match the picture taken before saving, pixel for pixel.
  QCOMPARE(firstDifference(f.workspace().picture(), shown), QString());
}

void RectsPageTest::missingRectangleFileIsRefused() {
  start();
  kt::app::TForm1& f = form();
  drawRect(QPoint(10, 10), QPoint(60, 60));
  drawRect(QPoint(100, 10), QPoint(160, 80));
  const kt::raster::Picture shown = f.workspace().picture();
  const QString file = m_dir.filePath(QStringLiteral("nowhere.tvr"));

  MessageLog log;
  // No answer is queued yet, so the file dialog ends as cancelled.
  QTest::mouseClick(f.Button9, Qt::LeftButton);  // cancelled: nothing at all
  QVERIFY(log.boxes.empty());
  m_session->dialogs.answers.push_back(file);
  clickFailing(f.Button9);
  QCOMPARE(log.boxes.size(), size_t{1});
  QCOMPARE(log.boxes[0].kind, kt::app::Messages::Kind::Error);
  // The message has to name the file that could not be read.
  QVERIFY2(log.boxes[0].text.contains(file), qPrintable(log.boxes[0].text));
  // The failed load must not clear anything first: list, counter, page and picture are all as they
  // were before the press.
  QCOMPARE(f.workspace().rects().RectCount(), 2);
  QCOMPARE(f.Label10->text(), QStringLiteral("2 rectangle(s)"));
  QCOMPARE(f.PageControl1->currentIndex(), kRects);
  QCOMPARE(firstDifference(f.workspace().picture(), shown), QString());
  // Trying to load a missing file must not create it.
  QVERIFY(!QFile::exists(file));
}

KT_GUI_TEST_MAIN(RectsPageTest)
#include "rects_page_test.moc"
