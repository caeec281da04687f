// The equal pieces page's "By count" controls: the counter, the lists
// standing aside, the dashed preview over the view (not in the picture's
// pixels), the refusal of counts that do not fit, the lossless rounding,
// the split, and the choice kept in the settings.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using namespace kt::test;

// Drives the main window with simulated clicks and spin box values, then checks the labels, the
// drawn view, the workspace's cuts and the files written. Qt Test calls init before each test slot
// and cleanup after it, so each test has its own WindowSession, while the temporary folder is
// shared by them. Tests enter count mode through chooseCount.
class CountPageTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void countSplitsAndPreviews();
  void countThatDoesNotFitIsRefused();
  void losslessCountRoundsToTheGrid();
  void choiceIsKept();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QString outputFolder() const { return m_dir.filePath(QStringLiteral("out/pic")); }
  void chooseCount(int columns, int rows);

  // Declared before m_session and so destroyed after it: the session's start folder lies inside.
  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
};

void CountPageTest::init() {
  m_session = std::make_unique<WindowSession>();
  m_session->startIn(m_dir.filePath(QStringLiteral("out")));
}

void CountPageTest::cleanup() {
  // The session ends before its output is removed. Without the removal, pieces from one test would
  // still be there when another checks that the folder does not exist.
  m_session.reset();
  QDir(outputFolder()).removeRecursively();
}

void CountPageTest::chooseCount(int columns, int rows) {
  // A click toggles the box, so it is clicked only when off; otherwise a second call, as from 98
  // by 2 to 97 by 61, would leave count mode.
  if (!form().CheckBoxByCount->isChecked()) {
    QTest::mouseClick(form().CheckBoxByCount, Qt::LeftButton);
  }
  form().SpinColumns->setValue(columns);
  form().SpinRows->setValue(rows);
}

void CountPageTest::countSplitsAndPreviews() {
  kt::app::TForm1& f = form();
  const QImage original = patternPicture(97, 61);
  loadThroughButton(f, m_session->dialogs, writeBmp(m_dir, QStringLiteral("pic.bmp"), original));
  QVERIFY(!f.SpinColumns->isEnabled());
  QVERIFY(f.ComboBox1->isEnabled());
  const QImage plainView = f.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);

  chooseCount(3, 2);
  QCOMPARE(f.Label3->text(), QStringLiteral("6 piece(s)"));
  QVERIFY(!f.ComboBox1->isEnabled());
  QVERIFY(!f.ComboBox2->isEnabled());
  QVERIFY(f.SpinColumns->isEnabled());

  // The preview runs along the first pixel column and row of each piece
  // that starts inside the picture; everywhere else the view is as before.
  const QImage view = f.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Equal sizes keep the reads of plainView below within its bounds.
  QCOMPARE(view.size(), plainView.size());
  for (int y = 0; y < view.height(); ++y) {
    for (int x = 0; x < view.width(); ++x) {
      // Cuts are rounded down: 97 / 3 gives 32, 2 * 97 / 3 gives 64, and 61 / 2 gives 30.
      const bool onCut = x == 32 || x == 64 || y == 30;
      if (!onCut && view.pixel(x, y) != plainView.pixel(x, y)) {
        QFAIL(qPrintable(QStringLiteral("the view changed at %1, %2").arg(x).arg(y)));
      }
    }
  }
  int dashed = 0;
  // Only pixels that differ from the plain view count, so a dash matching the picture's colour is
  // missed.
  for (int y = 0; y < view.height(); ++y) dashed += view.pixel(32, y) != plainView.pixel(32, y);
  QVERIFY2(dashed > view.height() / 2, "no dashes at x = 32");
  QCOMPARE(f.workspace().picture(), original.convertToFormat(QImage::Format_RGB32));

  // Another page shows no preview.
  clickTab(f, 1);
  QCOMPARE(f.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32), plainView);
  clickTab(f, 0);

  QTest::mouseClick(f.RadioButton2, Qt::LeftButton);  // BMP
  QTest::mouseClick(f.Button2, Qt::LeftButton);
  QCOMPARE(QDir(outputFolder()).entryList(QDir::Files, QDir::Name),
           (QStringList{"pic_1_1.bmp", "pic_1_2.bmp", "pic_2_1.bmp", "pic_2_2.bmp", "pic_3_1.bmp",
                        "pic_3_2.bmp"}));
  // The name holds column, then row: this is the bottom right piece, 97 - 64 = 33 wide and 61 - 30
  // = 31 high.
  QCOMPARE(QImage(outputFolder() + QStringLiteral("/pic_3_2.bmp")).size(), QSize(33, 31));

  // Off again: the lists' choice, one piece, as before.
  QTest::mouseClick(f.CheckBoxByCount, Qt::LeftButton);
  QCOMPARE(f.Label3->text(), QStringLiteral("1 piece(s)"));
  QVERIFY(f.ComboBox1->isEnabled());
  QCOMPARE(f.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32), plainView);
}

void CountPageTest::countThatDoesNotFitIsRefused() {
  kt::app::TForm1& f = form();
  loadThroughButton(f, m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("pic.bmp"), patternPicture(97, 61)));
  chooseCount(98, 2);
  const QString problem = QStringLiteral(
      "98 columns do not fit the picture width 97: each piece needs at least 1 pixel");
  QCOMPARE(f.Label3->text(), QStringLiteral("0 piece(s); ") + problem);
  clickFailing(f.Button2);
  QCOMPARE(m_session->messages.texts(), QStringList{problem});
  QVERIFY(!QFileInfo::exists(outputFolder()));

  // Count equal to the size: every piece one pixel.
  chooseCount(97, 61);
  QCOMPARE(f.Label3->text(), QStringLiteral("5917 piece(s)"));
}

void CountPageTest::losslessCountRoundsToTheGrid() {
  kt::app::TForm1& f = form();
  const QString path = m_dir.filePath(QStringLiteral("photo.jpg"));
  QVERIFY(patternPicture(200, 150).save(path, "JPEG", 90));  // 4:2:0: 16 x 16 blocks
  loadThroughButton(f, m_session->dialogs, path);
  chooseCount(3, 2);
  QCOMPARE(f.workspace().equalCuts()->xs, (std::vector<int>{0, 66, 133, 200}));
  f.CheckBoxLossless->setChecked(true);
  QCOMPARE(f.Label3->text(),
           QStringLiteral("6 piece(s); lossless: every cut on the 16 \u00d7 16 grid"));
  // Inner cuts go to the nearest multiple of 16, not the next lower one: 66 becomes 64, 133
  // becomes 128, and the row cut at 75 becomes 80. The outer edges 200 and 150 stay, though
  // neither is a multiple of 16.
  QCOMPARE(f.workspace().equalCuts()->xs, (std::vector<int>{0, 64, 128, 200}));
  QCOMPARE(f.workspace().equalCuts()->ys, (std::vector<int>{0, 80, 150}));
}

void CountPageTest::choiceIsKept() {
  chooseCount(4, 3);
  m_session->restart();
  QVERIFY(form().CheckBoxByCount->isChecked());
  QCOMPARE(form().SpinColumns->value(), 4);
  QCOMPARE(form().SpinRows->value(), 3);
  // The restored choice must reach the workspace too, not just the controls.
  QVERIFY(form().workspace().equalPieces().byCount());
  QCOMPARE(form().workspace().equalPieces().columns(), 4);
}

KT_GUI_TEST_MAIN(CountPageTest)
#include "count_page_test.moc"
