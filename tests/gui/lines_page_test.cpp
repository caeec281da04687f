// The "Custom lines" page through the mouse on the picture and its buttons:
// which line a drag makes, the counter, Undo and Remove All, lines shown only
// on this page, and the line cutting file's Save and Load.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using namespace kt::test;

namespace {

// Plays mouse drags and button clicks on the lines page and checks what they do to the workspace's
// line store, to the piece count in Label6 and to the pixels of the workspace's picture. Each test
// function gets a new window from init and calls start, which loads a pattern picture and opens
// the page. A store entry is a letter and a number: x50 cuts along row 50, y100 along column 100.
// Expected marks are segments, and marksCheck returns an empty text when the picture differs from
// the unmarked one along them and nowhere else.
constexpr int kEqualPieces = 0;
constexpr int kLines = 1;
constexpr int kRects = 2;

}  // namespace

// m_session is renewed for each test function and data row, while m_dir lasts as long as the test
// object, so the functions share one folder and each start overwrites lines.bmp.
class LinesPageTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void dragDecidesTheLine_data();
  void dragDecidesTheLine();
  void rubberBandFollowsThePointerAndLeavesNoTrace();
  void counterUndoAndRemoveAll();
  void linesShowOnlyOnTheLinesPage();
  void newPictureDropsTheLines();
  void lineFileRoundTrip();
  void emptyStoreSavesAnEmptyFile();
  void lineFileWithBareLineFeeds();
  void badLineFileIsRefused_data();
  void badLineFileIsRefused();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QWidget* image() { return form().Image1; }
  // Loads the picture and enters the lines page.
  void start(int width = 200, int height = 150);

  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
  QImage m_original;
};

void LinesPageTest::init() { m_session = std::make_unique<WindowSession>(); }

// Ends the old session before init makes the next. Left to the assignment in init, the new session
// would be built first, and the old one's destructors would then clear the new message and file
// dialog handlers and put back XDG_CONFIG_HOME.
void LinesPageTest::cleanup() { m_session.reset(); }

void LinesPageTest::start(int width, int height) {
  m_original = patternPicture(width, height);
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("lines.bmp"), m_original));
  QCOMPARE(form().workspace().picture().size(), QSize(width, height));
  clickTab(form(), kLines);
  QCOMPARE(form().PageControl1->currentIndex(), kLines);
}

// The larger extent of the drag picks the direction and the press point gives the position; a tie
// counts as vertical. From (100,50) to (150,60) is 50 across and 10 down, so row 50 is cut, while
// 30 by 30 and a plain click of 0 by 0 both give column 100.
void LinesPageTest::dragDecidesTheLine_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<QString>("entry");  // empty: no line
  QTest::newRow("sideways") << QPoint(100, 50) << QPoint(150, 60) << "x50";
  QTest::newRow("sideways to the left") << QPoint(100, 50) << QPoint(40, 45) << "x50";
  QTest::newRow("sideways out of the picture") << QPoint(100, 50) << QPoint(320, 70) << "x50";
  QTest::newRow("down") << QPoint(100, 50) << QPoint(110, 120) << "y100";
  QTest::newRow("up") << QPoint(100, 50) << QPoint(95, 5) << "y100";
  QTest::newRow("click") << QPoint(100, 50) << QPoint(100, 50) << "y100";
  QTest::newRow("equal extents") << QPoint(100, 50) << QPoint(130, 80) << "y100";
  // A cut at row 0 or column 0 would split nothing off, and no entry is made for it.
  QTest::newRow("top row") << QPoint(100, 0) << QPoint(160, 2) << "";
  QTest::newRow("left column") << QPoint(0, 50) << QPoint(3, 120) << "";
}

void LinesPageTest::dragDecidesTheLine() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QFETCH(QString, entry);
  start();
  drag(image(), from, to);

  kt::app::TForm1& f = form();
  QCOMPARE(f.workspace().lines().store(), entry.isEmpty() ? QStringList() : QStringList{entry});
  // Even a press that adds no line enables the buttons and recounts.
  QCOMPARE(f.Label6->text(),
           entry.isEmpty() ? QStringLiteral("1 piece(s)") : QStringLiteral("2 piece(s)"));
  QVERIFY(f.Button4->isEnabled());
  QVERIFY(f.Button5->isEnabled());
  QVERIFY(f.Button6->isVisible());
  Segments marks;
  // The mark lies on the press point's row or column, wherever the drag ended. With an empty entry
  // marks stays empty, and marksCheck then accepts no changed pixel.
  if (entry.startsWith(QLatin1Char('x'))) marks = horizontalLine(m_original, from.y());
  if (entry.startsWith(QLatin1Char('y'))) marks = verticalLine(m_original, from.x());
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, marks), QString());
}

void LinesPageTest::rubberBandFollowsThePointerAndLeavesNoTrace() {
  start();
  press(image(), QPoint(60, 40));
  QCOMPARE(marksCheck(form().workspace().picture(), m_original, {}), QString());
  dragTo(image(), QPoint(160, 40));
  // The band stops one pixel short of the pointer: with the pointer at column 160, a changed pixel
  // beyond column 159 fails the check.
  QCOMPARE(marksCheck(form().workspace().picture(), m_original, {QLine(60, 40, 159, 40)}),
           QString());
  dragTo(image(), QPoint(60, 130));
  // The drag is now 0 across and 90 down, so the band turns vertical. Pixels left over from the
  // horizontal one would be found off column 60.
  QCOMPARE(marksCheck(form().workspace().picture(), m_original, {QLine(60, 40, 60, 129)}),
           QString());
  release(image(), QPoint(60, 130));
  QCOMPARE(form().workspace().lines().store(), QStringList{QStringLiteral("y60")});
  QCOMPARE(marksCheck(form().workspace().picture(), m_original, verticalLine(m_original, 60)),
           QString());
}

void LinesPageTest::counterUndoAndRemoveAll() {
  start();
  kt::app::TForm1& f = form();
  drag(image(), QPoint(10, 30), QPoint(150, 35));    // x30
  drag(image(), QPoint(20, 40), QPoint(25, 140));    // y20
  drag(image(), QPoint(120, 90), QPoint(190, 91));   // x90
  drag(image(), QPoint(70, 60), QPoint(70, 60));     // y70
  drag(image(), QPoint(160, 10), QPoint(162, 100));  // y160
  QCOMPARE(f.workspace().lines().store(), QStringList({"x30", "y20", "x90", "y70", "y160"}));
  // Two x entries make 3 rows and three y entries make 4 columns: 3 * 4 = 12.
  QCOMPARE(f.Label6->text(), QStringLiteral("12 piece(s)"));
  const Segments all = horizontalLine(m_original, 30) + verticalLine(m_original, 20) +
                       horizontalLine(m_original, 90) + verticalLine(m_original, 70) +
                       verticalLine(m_original, 160);
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, all), QString());

  // A double click is two presses: two equal entries, which cut once, as
  // the split cuts them.
  doubleClick(image(), QPoint(110, 20));
  QCOMPARE(f.workspace().lines().store().mid(5), QStringList({"y110", "y110"}));
  // Column 110 is counted once: 3 rows * 5 columns = 15, where counting both entries would give
  // 18.
  QCOMPARE(f.Label6->text(), QStringLiteral("15 piece(s)"));
  // The expected marks leave out column 110: the two equal entries together leave no changed pixel
  // there, though both are stored.
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, all), QString());

  // Undo takes the last entries off, lines and all.
  QTest::mouseClick(f.Button4, Qt::LeftButton);
  QTest::mouseClick(f.Button4, Qt::LeftButton);
  QTest::mouseClick(f.Button4, Qt::LeftButton);
  // Three clicks take off both y110 entries and then y160, newest first, which leaves 3 rows * 3
  // columns = 9 pieces.
  QCOMPARE(f.workspace().lines().store(), QStringList({"x30", "y20", "x90", "y70"}));
  QCOMPARE(f.Label6->text(), QStringLiteral("9 piece(s)"));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original,
                      horizontalLine(m_original, 30) + verticalLine(m_original, 20) +
                          horizontalLine(m_original, 90) + verticalLine(m_original, 70)),
           QString());
  QVERIFY(f.Button4->isEnabled());

  // Remove All leaves the picture as loaded and disables both buttons.
  QTest::mouseClick(f.Button5, Qt::LeftButton);
  QVERIFY(f.workspace().lines().store().isEmpty());
  QCOMPARE(f.Label6->text(), QStringLiteral("1 piece(s)"));
  QVERIFY(!f.Button4->isEnabled());
  QVERIFY(!f.Button5->isEnabled());
  QCOMPARE(firstDifference(f.workspace().picture(), m_original), QString());

  // A line drawn after Remove All leaves with the page and comes back.
  drag(image(), QPoint(30, 100), QPoint(180, 100));
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, horizontalLine(m_original, 100)),
           QString());
  clickTab(f, kEqualPieces);
  QCOMPARE(firstDifference(f.workspace().picture(), m_original), QString());
  clickTab(f, kLines);
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, horizontalLine(m_original, 100)),
           QString());

  // Undo of the only line: no line left and both buttons disabled.
  QTest::mouseClick(f.Button4, Qt::LeftButton);
  QVERIFY(f.workspace().lines().store().isEmpty());
  QVERIFY(!f.Button4->isEnabled());
  QVERIFY(!f.Button5->isEnabled());
  QCOMPARE(firstDifference(f.workspace().picture(), m_original), QString());
}

void LinesPageTest::linesShowOnlyOnTheLinesPage() {
  start();
  kt::app::TForm1& f = form();
  drag(image(), QPoint(40, 70), QPoint(190, 75));
  drag(image(), QPoint(120, 20), QPoint(121, 140));
  const Segments lines = horizontalLine(m_original, 70) + verticalLine(m_original, 120);
  QCOMPARE(marksCheck(f.workspace().picture(), m_original, lines), QString());

  // Every page switch, in any order: the picture is the loaded one away from
  // the lines page and carries the lines on it.
  for (int page : {kEqualPieces, kLines, kRects, kLines, kRects, kEqualPieces, kRects, kLines}) {
    // Starting from the lines page, the list goes through all six changes from one of the three
    // pages to another, so drawing and removing the marks are both checked against each other
    // page.
    clickTab(f, page);
    QCOMPARE(f.PageControl1->currentIndex(), page);
    QCOMPARE(marksCheck(f.workspace().picture(), m_original, page == kLines ? lines : Segments{}),
             QString());
  }
}

void LinesPageTest::newPictureDropsTheLines() {
  start();
  kt::app::TForm1& f = form();
  drag(image(), QPoint(40, 70), QPoint(190, 75));
  // patternPicture computes a pixel from its position alone, so an unmirrored 160 x 90 picture
  // would equal the old one's top left corner. Mirroring makes pixels left from the old picture
  // show.
  const QImage next = patternPicture(160, 90).mirrored(true, false);
  // The line drawn is given up when the load asks.
  m_session->messages.answers.push_back(kt::app::Messages::Answer::Yes);
  // The Yes has to be queued before the click, since the question comes while the load runs;
  // without it the session would answer No.
  loadThroughButton(f, m_session->dialogs, writeBmp(m_dir, QStringLiteral("next.bmp"), next));

  QCOMPARE(f.PageControl1->currentIndex(), kEqualPieces);
  QCOMPARE(firstDifference(f.workspace().picture(), next), QString());
  QVERIFY(f.workspace().lines().store().isEmpty());
  QCOMPARE(f.Label6->text(), QStringLiteral("1 piece(s)"));
  QCOMPARE(f.Label10->text(), QStringLiteral("0 rectangle(s)"));
  // The buttons keep their state; a line drawn now shows on the new picture.
  QVERIFY(f.Button4->isEnabled());
  clickTab(f, kLines);
  QCOMPARE(firstDifference(f.workspace().picture(), next), QString());
  drag(image(), QPoint(30, 20), QPoint(31, 80));
  QCOMPARE(marksCheck(f.workspace().picture(), next, verticalLine(next, 30)), QString());
  clickTab(f, kEqualPieces);
  QCOMPARE(firstDifference(f.workspace().picture(), next), QString());
}

void LinesPageTest::lineFileRoundTrip() {
  start();
  kt::app::TForm1& f = form();
  drag(image(), QPoint(10, 50), QPoint(150, 52));
  drag(image(), QPoint(100, 20), QPoint(101, 140));
  drag(image(), QPoint(30, 60), QPoint(30, 61));
  const QString file = m_dir.filePath(QStringLiteral("cut.tvl"));

  m_session->dialogs.answers.push_back(file);
  QTest::mouseClick(f.Button6, Qt::LeftButton);
  QCOMPARE(m_session->dialogs.asked.back().kind, kt::app::FileDialogs::Kind::Save);
  QCOMPARE(m_session->dialogs.asked.back().title, QStringLiteral("Save cutting position"));
  QCOMPARE(m_session->dialogs.asked.back().filter,
           QStringLiteral("Line Cutting file (*.tvl)|*.tvl"));
  // One entry per line in the order drawn, not sorted by position, and CR LF follows the last
  // entry too.
  QCOMPARE(readFile(file), QByteArray("x50\r\ny100\r\ny30\r\n"));
  QCOMPARE(QDir::currentPath(), QDir(QCoreApplication::applicationDirPath()).absolutePath());

  // Another picture in between; the file's lines go onto it.
  const QImage next = patternPicture(180, 160).mirrored(false, true);
  // No Yes is queued, unlike in newPictureDropsTheLines: the lines were just saved, and the load
  // has to go through although a question would be answered No.
  loadThroughButton(f, m_session->dialogs, writeBmp(m_dir, QStringLiteral("other.bmp"), next));
  clickTab(f, kLines);
  drag(image(), QPoint(90, 90), QPoint(170, 91));  // replaced by the file's lines

  // A cancelled dialog changes nothing.
  QTest::mouseClick(f.Button7, Qt::LeftButton);
  QCOMPARE(f.workspace().lines().store(), QStringList{QStringLiteral("x90")});
  QCOMPARE(f.PageControl1->currentIndex(), kLines);

  m_session->dialogs.answers.push_back(file);
  QTest::mouseClick(f.Button7, Qt::LeftButton);
  QCOMPARE(m_session->dialogs.asked.back().kind, kt::app::FileDialogs::Kind::Open);
  QCOMPARE(m_session->dialogs.asked.back().title, QStringLiteral("Load cutting position"));
  QCOMPARE(m_session->dialogs.asked.back().filter,
           QStringLiteral("Line Cutting file (*.tvl)|*.tvl"));
  // Like loading a picture, loading a line file switches to the equal pieces page, and the file's
  // entries replace x90 instead of joining it.
  QCOMPARE(f.PageControl1->currentIndex(), kEqualPieces);
  QCOMPARE(f.workspace().lines().store(), QStringList({"x50", "y100", "y30"}));
  QCOMPARE(f.Label6->text(), QStringLiteral("6 piece(s)"));
  QVERIFY(f.Button4->isEnabled());
  QVERIFY(f.Button5->isEnabled());
  // isVisibleTo asks about the button within its own page; isVisible would be false while another
  // page is in front.
  QVERIFY(f.Button6->isVisibleTo(f.TabSheet2));
  // Not drawn before the lines page is entered, drawn full length then.
  QCOMPARE(firstDifference(f.workspace().picture(), next), QString());
  clickTab(f, kLines);
  QCOMPARE(marksCheck(f.workspace().picture(), next,
                      horizontalLine(next, 50) + verticalLine(next, 100) + verticalLine(next, 30)),
           QString());
  // The lines run across the new picture, not the one they were drawn on.
  QVERIFY(f.workspace().picture().pixel(30, 159) != next.pixel(30, 159));
  QVERIFY(f.workspace().picture().pixel(179, 50) != next.pixel(179, 50));
}

void LinesPageTest::emptyStoreSavesAnEmptyFile() {
  start();
  kt::app::TForm1& f = form();
  drag(image(), QPoint(10, 50), QPoint(150, 52));
  QTest::mouseClick(f.Button5, Qt::LeftButton);
  const QString file = m_dir.filePath(QStringLiteral("empty.tvl"));
  writeFile(m_dir, QStringLiteral("empty.tvl"), "x1\r\nx2\r\n");  // replaced, not appended to
  {
    // Takes over the message handler from the session's log, whose answer is No, so that the
    // replace question gets Yes.
    MessageLog replace(kt::app::Messages::Answer::Yes);
    m_session->dialogs.answers.push_back(file);
    QTest::mouseClick(f.Button6, Qt::LeftButton);
    QCOMPARE(replace.texts(),
             QStringList{QStringLiteral("empty.tvl already exists.\nDo you want to replace it?")});
  }
  QCOMPARE(readFile(file), QByteArray());

  m_session->dialogs.answers.push_back(file);
  QTest::mouseClick(f.Button7, Qt::LeftButton);
  QVERIFY(f.workspace().lines().store().isEmpty());
  QCOMPARE(f.Label6->text(), QStringLiteral("1 piece(s)"));
  // Loading enables both buttons even with no entries: Remove All had disabled them, and there is
  // still nothing to undo.
  QVERIFY(f.Button4->isEnabled());
  QVERIFY(f.Button5->isEnabled());
}

void LinesPageTest::lineFileWithBareLineFeeds() {
  start();
  // Entries end in a bare LF and the last has no line end at all; all three must be read.
  const QString file = writeFile(m_dir, QStringLiteral("unix.tvl"), "x20\ny40\nx60");
  m_session->dialogs.answers.push_back(file);
  QTest::mouseClick(form().Button7, Qt::LeftButton);
  QCOMPARE(form().workspace().lines().store(), QStringList({"x20", "y40", "x60"}));
  QCOMPARE(form().Label6->text(), QStringLiteral("6 piece(s)"));
  clickTab(form(), kLines);
  QCOMPARE(marksCheck(form().workspace().picture(), m_original,
                      horizontalLine(m_original, 20) + verticalLine(m_original, 40) +
                          horizontalLine(m_original, 60)),
           QString());
}

void LinesPageTest::badLineFileIsRefused_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");  // null: no such file
  QTest::newRow("missing") << "missing.tvl" << QByteArray();
  // The valid x10 comes before the bad word, so a load that stored entries as it read them would
  // be caught.
  QTest::newRow("not a line") << "words.tvl" << QByteArray("x10\r\nhello\r\n");
  QTest::newRow("no number") << "bare.tvl" << QByteArray("y\r\n");
}

void LinesPageTest::badLineFileIsRefused() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  start();
  kt::app::TForm1& f = form();
  drag(image(), QPoint(10, 50), QPoint(150, 52));
  const kt::raster::Picture marked = f.workspace().picture();
  const QString file = content.isNull() ? m_dir.filePath(name) : writeFile(m_dir, name, content);

  MessageLog log;
  m_session->dialogs.answers.push_back(file);
  clickFailing(f.Button7);
  QCOMPARE(log.boxes.size(), size_t{1});
  QCOMPARE(log.boxes[0].kind, kt::app::Messages::Kind::Error);
  QVERIFY2(log.boxes[0].text.contains(file), qPrintable(log.boxes[0].text));
  QCOMPARE(f.workspace().lines().store(), QStringList{QStringLiteral("x50")});
  QCOMPARE(f.PageControl1->currentIndex(), kLines);
  QCOMPARE(f.Label6->text(), QStringLiteral("2 piece(s)"));
  // Compared pixel by pixel, since marksCheck would also accept row 50 redrawn with other dashes.
  QCOMPARE(firstDifference(f.workspace().picture(), marked), QString());
  // The lines still leave and come back with the page.
  clickTab(f, kEqualPieces);
  QCOMPARE(firstDifference(f.workspace().picture(), m_original), QString());
}

// Needs the program's own application object, because badLineFileIsRefused expects an exception
// that leaves a handler to end up in an error box.
KT_GUI_TEST_MAIN(LinesPageTest)
#include "lines_page_test.moc"
