// The Split button on the custom lines page: a split that completes, and
// one cancelled from its progress dialog. Either way the lines go back on
// the picture without the picture being copied.

#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/ui/split_progress_dialog.h"
#include "gui_test_support.h"

using namespace kt::test;

namespace {

constexpr int kLines = 1;

}  // namespace

class SplitTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void completedSplitWritesThePage();
  void cancelKeepsSavedPiecesAndPutsTheLinesBack();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  // Loads a picture named pic.bmp, enters the lines page and draws four
  // vertical and three horizontal lines: 20 pieces.
  void start();
  QStringList outputFiles() const {
    return QDir(m_start.filePath("pic")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  QTemporaryDir m_dir;
  QTemporaryDir m_start;
  std::unique_ptr<WindowSession> m_session;
  QImage m_original;
  Segments m_lines;
};

void SplitTest::init() {
  m_session = std::make_unique<WindowSession>();
  QDir(m_start.filePath("pic")).removeRecursively();
}

void SplitTest::cleanup() {
  kt::app::SplitProgressDialog::setShowDelay(500);
  m_session.reset();
}

void SplitTest::start() {
  m_original = patternPicture(300, 200);
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("pic.bmp"), m_original));
  form().workspace().setStartDir(m_start.path());
  clickTab(form(), kLines);
  QWidget* image = form().Image1;
  m_lines = {};
  for (int x : {40, 100, 170, 250}) {
    drag(image, QPoint(x, 20), QPoint(x, 150));
    m_lines = m_lines + verticalLine(m_original, x);
  }
  for (int y : {30, 90, 160}) {
    drag(image, QPoint(10, y), QPoint(280, y));
    m_lines = m_lines + horizontalLine(m_original, y);
  }
  QCOMPARE(form().Label6->text(), QStringLiteral("20 piece(s)"));
  QCOMPARE(marksCheck(form().workspace().picture(), m_original, m_lines), QString());
}

void SplitTest::completedSplitWritesThePage() {
  start();
  if (QTest::currentTestFailed()) return;
  const uchar* pixels = form().workspace().picture().constBits();
  MessageLog log(kt::app::Messages::Answer::No);
  QTest::mouseClick(form().Button2, Qt::LeftButton);

  QCOMPARE(outputFiles().size(), 21);
  QVERIFY(outputFiles().contains(QStringLiteral("pic.htm")));
  QCOMPARE(log.texts().size(), 1);
  QVERIFY(log.texts().first().endsWith(QStringLiteral("Do you want to preview pic.htm file?")));
  QCOMPARE(marksCheck(form().workspace().picture(), m_original, m_lines), QString());
  QCOMPARE(form().workspace().picture().constBits(), pixels);
}

void SplitTest::cancelKeepsSavedPiecesAndPutsTheLinesBack() {
  start();
  if (QTest::currentTestFailed()) return;
  QDir().mkpath(m_start.filePath("pic"));
  QVERIFY(!writeFile(m_start, QStringLiteral("pic/pic.htm"), "earlier page").isEmpty());
  const uchar* pixels = form().workspace().picture().constBits();

  // The dialog shows at once; Cancel is clicked as soon as it is up.
  kt::app::SplitProgressDialog::setShowDelay(0);
  int savedWhenCancelled = -1;
  QTimer clicker;
  clicker.setInterval(0);
  connect(&clicker, &QTimer::timeout, this, [&] {
    auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    clicker.stop();
    savedWhenCancelled = dialog->value();
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
  });
  clicker.start();
  // Yes to the question about the earlier split's page, which the cancelled
  // split then keeps.
  MessageLog log(kt::app::Messages::Answer::Yes);
  QTest::mouseClick(form().Button2, Qt::LeftButton);
  QCOMPARE(log.texts().size(), 2);
  QVERIFY(log.texts().front().contains(QStringLiteral("earlier split")));
  log.boxes.erase(log.boxes.begin());

  QVERIFY2(savedWhenCancelled >= 0, "the progress dialog never showed");
  QVERIFY(savedWhenCancelled < 20);
  // The pieces saved before the cancel, row by row; nothing after them and
  // no new page.
  QStringList expected;
  for (int i = 0; i < savedWhenCancelled; ++i) {
    expected << QStringLiteral("pic_%1_%2.jpg").arg(i / 5 + 1).arg(i % 5 + 1);
  }
  expected << QStringLiteral("pic.htm");
  expected.sort();
  QCOMPARE(outputFiles(), expected);
  QCOMPARE(readFile(m_start.filePath("pic/pic.htm")), QByteArray("earlier page"));

  QCOMPARE(log.texts().size(), 1);
  QCOMPARE(int(log.boxes.front().kind), int(kt::app::Messages::Kind::Information));
  QVERIFY2(log.texts().first().startsWith(
               QStringLiteral("The split was cancelled. %1 of 20 pieces were saved in ")
                   .arg(savedWhenCancelled)),
           qPrintable(log.texts().first()));
  QCOMPARE(marksCheck(form().workspace().picture(), m_original, m_lines), QString());
  QCOMPARE(form().workspace().picture().constBits(), pixels);
}

KT_GUI_TEST_MAIN(SplitTest)
#include "split_test.moc"
