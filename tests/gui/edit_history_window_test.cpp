// The edit history in the window (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y), the
// question before a new picture discards drawn layouts, the selected
// rectangle and its keys, and the place in numbers in the properties dialog.

#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using namespace kt::test;
using kt::app::Messages;
using kt::workspace::TMRect;

namespace {

constexpr int kLines = 1;
constexpr int kRects = 2;

QRect corners(const TMRect& r) { return QRect(QPoint(r.x1, r.y1), QPoint(r.x2, r.y2)); }

}  // namespace

class EditHistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void rectanglesHistoryToBothEnds();
  void undoAfterAMoveKeepsTheOtherRectangle();
  void linesHistoryToBothEnds();
  void discardQuestion_data();
  void discardQuestion();
  void selectNudgeAndDelete();
  void keyboardSelectionScrollsIntoView();
  void numbersInTheDialog();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QWidget* image() { return form().Image1; }
  kt::workspace::TForm2& dialog() { return m_session->windows().properties(); }
  void start(int page);
  void drawRect(QPoint from, QPoint to) {
    hover(image(), from);
    drag(image(), from, to);
  }
  std::vector<QRect> rects() {
    std::vector<QRect> all;
    for (const TMRect& r : form().workspace().rects().RectList()) all.push_back(corners(r));
    return all;
  }
  void ctrl(Qt::Key k, Qt::KeyboardModifiers more = Qt::NoModifier) {
    QTest::keyClick(&form(), k, Qt::ControlModifier | more);
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(image(), k, modifiers);
  }
  // Opens the properties dialog with a double click inside a rectangle.
  void openDialog(QPoint inside) {
    hover(image(), inside);
    doubleClick(image(), inside);
    QVERIFY(dialog().isVisible());
  }
  // The main window active again, for its shortcuts, once a dialog closed.
  void backToForm() {
    form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
  }

  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
  QImage m_original;
};

void EditHistoryWindowTest::init() {
  m_session = std::make_unique<WindowSession>();
  form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form()));
}

void EditHistoryWindowTest::cleanup() { m_session.reset(); }

void EditHistoryWindowTest::start(int page) {
  m_original = patternPicture(300, 200);
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("pic.bmp"), m_original));
  clickTab(form(), page);
}

// Draw, texts, move, resize, the Undo button, Remove All and a cutting file
// read: Ctrl+Z takes them back to the empty page, Ctrl+Shift+Z and Ctrl+Y
// do them again to the end, the texts and outlines coming back with them.
void EditHistoryWindowTest::rectanglesHistoryToBothEnds() {
  start(kRects);
  kt::app::TForm1& f = form();
  const QString tvr = m_dir.filePath(QStringLiteral("cut.tvr"));
  std::vector<std::vector<QRect>> states{rects()};
  std::vector<QString> urls{QString()};
  auto step = [&] {
    states.push_back(rects());
    urls.push_back(f.workspace().rects().rect(2).url);
  };
  drawRect(QPoint(10, 10), QPoint(60, 50));
  step();
  drawRect(QPoint(100, 10), QPoint(160, 60));
  step();
  openDialog(QPoint(130, 30));
  dialog().Edit1->setText(QStringLiteral("two.htm"));
  QTest::mouseClick(dialog().Button1, Qt::LeftButton);
  QVERIFY(!dialog().isVisible());
  backToForm();
  step();
  drawRect(QPoint(30, 30), QPoint(40, 35));  // rectangle 1 moved
  step();
  drawRect(QPoint(70, 30), QPoint(80, 30));  // its right edge
  step();
  m_session->dialogs.answers.push_back(tvr);
  ctrl(Qt::Key_S);
  QTest::mouseClick(f.Button11, Qt::LeftButton);  // the Undo button
  step();
  QTest::mouseClick(f.Button10, Qt::LeftButton);  // Remove All
  step();
  m_session->dialogs.answers.push_back(tvr);
  ctrl(Qt::Key_O, Qt::ShiftModifier);
  clickTab(f, kRects);
  step();
  QCOMPARE(states.back().size(), size_t{2});
  QCOMPARE(urls.back(), QStringLiteral("two.htm"));
  // The Undo button keeps its text and hint.
  QCOMPARE(f.Button11->text(), QStringLiteral("&Undo"));
  QCOMPARE(f.Button11->toolTip(), QStringLiteral("Remove last drawed line"));

  const kt::raster::Picture withOutlines = f.workspace().picture().copy();
  for (size_t i = states.size() - 1; i > 0; --i) {
    ctrl(Qt::Key_Z);
    QCOMPARE(rects(), states[i - 1]);
    if (states[i - 1].size() > 1) QCOMPARE(f.workspace().rects().rect(2).url, urls[i - 1]);
  }
  QCOMPARE(firstDifference(f.workspace().picture(), m_original), QString());
  QCOMPARE(f.Label10->text(), QStringLiteral("0 rectangle(s)"));
  ctrl(Qt::Key_Z);
  QCOMPARE(rects(), states.front());
  for (size_t i = 1; i < states.size(); ++i) {
    if (i % 2 == 0) {
      ctrl(Qt::Key_Y);
    } else {
      ctrl(Qt::Key_Z, Qt::ShiftModifier);
    }
    QCOMPARE(rects(), states[i]);
  }
  QCOMPARE(firstDifference(f.workspace().picture(), withOutlines), QString());
  QVERIFY(m_session->messages.boxes.empty());
}

// The report: after rectangle 1 was moved, Ctrl+Z put it back and took
// rectangle 2 with its address and alternative text. Now it only puts
// rectangle 1 back.
void EditHistoryWindowTest::undoAfterAMoveKeepsTheOtherRectangle() {
  start(kRects);
  kt::app::TForm1& f = form();
  drawRect(QPoint(10, 10), QPoint(60, 50));
  drawRect(QPoint(100, 10), QPoint(160, 60));
  f.workspace().storeProperties(2, QStringLiteral("two.htm"), QString(), QStringLiteral("Two"));
  drawRect(QPoint(30, 30), QPoint(50, 40));
  QCOMPARE(rects().at(0), QRect(QPoint(30, 20), QPoint(80, 60)));
  ctrl(Qt::Key_Z);
  QCOMPARE(rects(), (std::vector<QRect>{QRect(QPoint(10, 10), QPoint(60, 50)),
                                        QRect(QPoint(100, 10), QPoint(160, 60))}));
  QCOMPARE(f.workspace().rects().rect(2).url, QStringLiteral("two.htm"));
  QCOMPARE(f.workspace().rects().rect(2).ALT, QStringLiteral("Two"));
}

void EditHistoryWindowTest::linesHistoryToBothEnds() {
  start(kLines);
  kt::app::TForm1& f = form();
  const QString tvl = writeFile(m_dir, QStringLiteral("cut.tvl"), "x20\r\ny30\r\n");
  std::vector<QStringList> states{{}};
  auto step = [&] { states.push_back(f.workspace().lines().store()); };
  drag(image(), QPoint(40, 30), QPoint(120, 32));
  step();
  drag(image(), QPoint(60, 50), QPoint(61, 120));
  step();
  QTest::mouseClick(f.Button4, Qt::LeftButton);
  step();
  QTest::mouseClick(f.Button5, Qt::LeftButton);
  step();
  m_session->dialogs.answers.push_back(tvl);
  QTest::mouseClick(f.Button7, Qt::LeftButton);
  clickTab(f, kLines);
  step();
  const kt::raster::Picture withLines = f.workspace().picture().copy();
  for (size_t i = states.size() - 1; i > 0; --i) {
    ctrl(Qt::Key_Z);
    QCOMPARE(f.workspace().lines().store(), states[i - 1]);
  }
  QCOMPARE(firstDifference(f.workspace().picture(), m_original), QString());
  QVERIFY(!f.Button4->isEnabled());
  for (size_t i = 1; i < states.size(); ++i) ctrl(Qt::Key_Y);
  QCOMPARE(f.workspace().lines().store(), states.back());
  QCOMPARE(firstDifference(f.workspace().picture(), withLines), QString());
}

// Load (the button, a dropped or recent picture: openFile) asks before it
// discards drawn layouts that are not saved; No keeps them and the picture.
void EditHistoryWindowTest::discardQuestion_data() {
  QTest::addColumn<QString>("layout");  // lines, rects, both, saved, none
  QTest::addColumn<bool>("answerYes");
  QTest::addColumn<bool>("throughButton");
  QTest::addColumn<QString>("question");
  const QString both = QStringLiteral("Discard the 2 cut lines and the rectangle?");
  QTest::newRow("yes") << "both" << true << true << both;
  QTest::newRow("no") << "both" << false << true << both;
  QTest::newRow("no, dropped") << "both" << false << false << both;
  QTest::newRow("lines") << "lines" << false << false << QStringLiteral("Discard the 2 cut lines?");
  QTest::newRow("saved") << "saved" << false << true << QString();
  QTest::newRow("empty") << "none" << false << true << QString();
}

void EditHistoryWindowTest::discardQuestion() {
  QFETCH(QString, layout);
  QFETCH(bool, answerYes);
  QFETCH(bool, throughButton);
  QFETCH(QString, question);
  start(kLines);
  kt::app::TForm1& f = form();
  if (layout != QStringLiteral("none")) {
    drag(image(), QPoint(40, 30), QPoint(120, 32));
    drag(image(), QPoint(60, 50), QPoint(61, 120));
  }
  if (layout == QStringLiteral("saved")) {
    m_session->dialogs.answers.push_back(m_dir.filePath(QStringLiteral("saved.tvl")));
    ctrl(Qt::Key_S);
  }
  if (layout == QStringLiteral("both")) {
    clickTab(f, kRects);
    drawRect(QPoint(10, 10), QPoint(30, 30));
  }
  const QStringList lines = f.workspace().lines().store();
  const int count = f.workspace().rects().RectCount();
  m_session->messages.answers.push_back(answerYes ? Messages::Answer::Yes : Messages::Answer::No);
  const QString next = writeBmp(m_dir, QStringLiteral("next.bmp"), patternPicture(90, 70));
  if (throughButton) {
    loadThroughButton(f, m_session->dialogs, next);
  } else {
    f.openFile(next);
  }
  QCOMPARE(m_session->messages.texts(), question.isEmpty() ? QStringList() : QStringList{question});
  const bool loaded = question.isEmpty() || answerYes;
  QCOMPARE(f.workspace().picture().size(), loaded ? QSize(90, 70) : QSize(300, 200));
  QCOMPARE(f.workspace().lines().store(), loaded ? QStringList() : lines);
  QCOMPARE(f.workspace().rects().RectCount(), loaded ? 0 : count);
}

// A click selects (over the view, not in the picture's pixels), the arrows
// move it by 1 pixel and with Shift by 10, the overlap rule and the
// picture's edges stop it, Delete removes it; each step is one Ctrl+Z.
void EditHistoryWindowTest::selectNudgeAndDelete() {
  start(kRects);
  kt::app::TForm1& f = form();
  drawRect(QPoint(10, 10), QPoint(60, 50));
  drawRect(QPoint(100, 10), QPoint(160, 60));
  const kt::raster::Picture pixels = f.workspace().picture().copy();
  const QImage view = f.Image1->grab().toImage();
  hover(image(), QPoint(30, 30));
  QTest::mouseClick(image(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  QCOMPARE(f.workspace().selectedRect(), 1);
  QVERIFY(image()->hasFocus());
  QCOMPARE(firstDifference(f.workspace().picture(), pixels), QString());
  // The frame lies a few pixels outside the outline; inside, the view is
  // the picture.
  const QImage selected = f.Image1->grab().toImage();
  QVERIFY(selected.pixel(35, 5) != view.pixel(35, 5));
  QCOMPARE(selected.pixel(35, 30), view.pixel(35, 30));

  key(Qt::Key_Right);
  QCOMPARE(rects().at(0), QRect(QPoint(11, 10), QPoint(61, 50)));
  key(Qt::Key_Down, Qt::ShiftModifier);
  QCOMPARE(rects().at(0), QRect(QPoint(11, 20), QPoint(61, 60)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original,
                      outline(11, 20, 61, 60) + outline(100, 10, 160, 60)),
           QString());
  // Rectangle 2's left edge is at 100: three Shift+Right steps take the
  // right edge to 91, the next would put a corner inside rectangle 2.
  for (int i = 0; i < 5; ++i) key(Qt::Key_Right, Qt::ShiftModifier);
  QCOMPARE(rects().at(0), QRect(QPoint(41, 20), QPoint(91, 60)));
  for (int i = 0; i < 3; ++i) key(Qt::Key_Up, Qt::ShiftModifier);  // the picture's top
  QCOMPARE(rects().at(0), QRect(QPoint(41, 0), QPoint(91, 40)));

  // Page Down selects the next rectangle; Delete removes it.
  key(Qt::Key_PageDown);
  QCOMPARE(f.workspace().selectedRect(), 2);
  key(Qt::Key_Delete);
  QCOMPARE(rects().size(), size_t{1});
  QCOMPARE(f.Label10->text(), QStringLiteral("1 rectangle(s)"));
  QCOMPARE(f.workspace().selectedRect(), 0);
  ctrl(Qt::Key_Z);
  QCOMPARE(rects().size(), size_t{2});
  QCOMPARE(f.workspace().selectedRect(), 2);
  // Two Shift+Up steps, three Shift+Right ones, Shift+Down, Right.
  for (int i = 0; i < 7; ++i) ctrl(Qt::Key_Z);
  QCOMPARE(rects().at(0), QRect(QPoint(10, 10), QPoint(60, 50)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original,
                      outline(10, 10, 60, 50) + outline(100, 10, 160, 60)),
           QString());
  ctrl(Qt::Key_Z);
  QCOMPARE(rects().size(), size_t{1});
}

// Page Down selects a rectangle off the view and scrolls it in.
void EditHistoryWindowTest::keyboardSelectionScrollsIntoView() {
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("large.bmp"), patternPicture(1500, 1200)));
  kt::app::TForm1& f = form();
  TMRect far;
  far.x1 = 1300;
  far.y1 = 1000;
  far.x2 = 1400;
  far.y2 = 1100;
  f.workspace().takeRectangleFile({far});
  clickTab(f, kRects);
  QCOMPARE(f.ScrollBar2->value(), 0);
  image()->setFocus();
  key(Qt::Key_PageDown);
  QCOMPARE(f.workspace().selectedRect(), 1);
  const QRect shown(QPoint(f.ScrollBar2->value(), f.ScrollBar1->value()), f.Panel8->size());
  QVERIFY2(shown.contains(QRect(QPoint(1300, 1000), QPoint(1400, 1100))),
           qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
}

// The dialog shows the rectangle's place; numbers beyond the picture or
// into another rectangle keep the dialog open saying why, valid ones move
// it, one step of the history. Enter on the selection opens it too.
void EditHistoryWindowTest::numbersInTheDialog() {
  start(kRects);
  kt::app::TForm1& f = form();
  kt::workspace::TForm2& d = dialog();
  drawRect(QPoint(10, 10), QPoint(60, 50));
  drawRect(QPoint(100, 10), QPoint(160, 60));
  openDialog(QPoint(30, 30));
  QCOMPARE(d.EditX->value(), 10);
  QCOMPARE(d.EditY->value(), 10);
  QCOMPARE(d.EditWidth->value(), 50);
  QCOMPARE(d.EditHeight->value(), 40);
  QCOMPARE(d.LabelWidth->buddy(), d.EditWidth);
  d.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&d));

  struct Case {
    int x, y, w, h;
    QString problem;
  };
  const Case cases[] = {
      {10, 10, 300, 40,
       QStringLiteral("Rectangle 1 at X 10, Y 10, 300 \u00d7 40 pixels would reach beyond the "
                      "picture (300 \u00d7 200 pixels).")},
      {80, 10, 50, 40,
       QStringLiteral("Rectangle 1 would overlap rectangle 2: a corner of one would lie inside "
                      "the other.")},
      {20, 100, 80, 30, QString()},
  };
  for (const Case& c : cases) {
    d.Edit1->setText(QStringLiteral("one.htm"));
    d.EditX->setValue(c.x);
    d.EditY->setValue(c.y);
    d.EditWidth->setValue(c.w);
    d.EditHeight->setValue(c.h);
    QTest::keyClick(d.EditHeight, Qt::Key_Return);
    QCOMPARE(d.ProblemLabel->text(), c.problem);
    QCOMPARE(d.isVisible(), !c.problem.isEmpty());
    QCOMPARE(f.workspace().rects().rect(1).url,
             c.problem.isEmpty() ? QStringLiteral("one.htm") : QString());
  }
  QCOMPARE(rects().at(0), QRect(QPoint(20, 100), QPoint(100, 130)));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original,
                      outline(20, 100, 100, 130) + outline(100, 10, 160, 60)),
           QString());
  backToForm();
  ctrl(Qt::Key_Z);
  QCOMPARE(rects().at(0), QRect(QPoint(10, 10), QPoint(60, 50)));
  QCOMPARE(f.workspace().rects().rect(1).url, QString());

  // From the keyboard: the selection's dialog, the texts alone stored.
  f.workspace().selectRect(2);
  image()->setFocus();
  key(Qt::Key_Return);
  QVERIFY(d.isVisible());
  QCOMPARE(d.windowTitle(), QStringLiteral("[ (60,50) ]"));
  QCOMPARE(d.EditX->value(), 100);
  d.Edit3->setText(QStringLiteral("Two"));
  QTest::mouseClick(d.Button1, Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QCOMPARE(f.workspace().rects().rect(2).ALT, QStringLiteral("Two"));
  QCOMPARE(rects().at(1), QRect(QPoint(100, 10), QPoint(160, 60)));

  // Delete of the dialog's rectangle closes the dialog, whose OK would
  // write into the rectangle that takes its number.
  openDialog(QPoint(30, 30));
  QCOMPARE(f.workspace().selectedRect(), 1);
  key(Qt::Key_Delete);
  QVERIFY(!d.isVisible());
  QCOMPARE(rects().size(), size_t{1});
  QCOMPARE(f.workspace().rects().rect(1).ALT, QStringLiteral("Two"));
}

KT_GUI_TEST_MAIN(EditHistoryWindowTest)
#include "edit_history_window_test.moc"
