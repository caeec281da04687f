// "Split several..." in the main window: the pictures chosen in its file
// dialog split with the active page's layout, each into its own folder,
// and one summary of what was written and what failed.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "app/file_filter.h"
#include "app/ui/split_progress_dialog.h"
#include "gui_test_support.h"

using namespace kt::test;

// Drives the batch split with simulated clicks and checks the folders on disk, the dialog asked
// for and the message box that followed. Each test gets a new WindowSession from init, while m_dir
// lasts for the whole run. A test loads one picture to set the layout, queues an answer for the
// file dialog, clicks the button and reads back what the session recorded.
class SplitSeveralTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void linesGoToPicturesOfTheLoadedSizeOnly();
  void cancelledDialogSplitsNothing();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QString out() const { return m_dir.filePath(QStringLiteral("out")); }

  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
};

void SplitSeveralTest::init() {
  m_session = std::make_unique<WindowSession>();
  kt::app::SplitProgressDialog::setShowDelay(0);
  // The tests share m_dir, so without this the folder written by the first one would still be
  // there when the second expects nothing in out.
  QDir(out()).removeRecursively();
  m_session->startIn(out());
}

void SplitSeveralTest::cleanup() { m_session.reset(); }

void SplitSeveralTest::linesGoToPicturesOfTheLoadedSizeOnly() {
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("pic.bmp"), patternPicture(120, 90)));
  QVERIFY(form().ButtonSplitSeveral->isVisible());
  clickTab(form(), 1);
  drag(form().Image1, QPoint(40, 30), QPoint(90, 32));  // horizontal line at y 30
  drag(form().Image1, QPoint(60, 50), QPoint(61, 80));  // vertical line at x 60
  // A deep copy, so the later comparison has its own pixels and shares none with the workspace.
  const QImage withMarks = form().workspace().picture().copy();
  QTest::mouseClick(form().RadioButton2, Qt::LeftButton);  // BMP

  const QString same = writeBmp(m_dir, QStringLiteral("same.bmp"), patternPicture(120, 90));
  const QString small = writeBmp(m_dir, QStringLiteral("small.bmp"), patternPicture(60, 40));
  const QString broken = writeFile(m_dir, QStringLiteral("broken.bmp"), "BM nothing more");
  // A choice of several files is queued as one answer, the paths joined by newlines.
  m_session->dialogs.answers.push_back(QStringList{same, small, broken}.join(u'\n'));
  QTest::mouseClick(form().ButtonSplitSeveral, Qt::LeftButton);

  QCOMPARE(m_session->dialogs.asked.back().kind, kt::app::FileDialogs::Kind::OpenPictures);
  QCOMPARE(m_session->dialogs.asked.back().filter, QString::fromLatin1(kt::app::kPictureFilter));
  // Neither picture that failed may leave a folder behind, not even an empty one.
  QCOMPARE(QDir(out()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"same"});
  // One line each way gives two rows of two pieces, numbered row first, and BMP output comes
  // without an HTML page.
  QCOMPARE(QDir(out() + QStringLiteral("/same")).entryList(QDir::Files, QDir::Name),
           (QStringList{"same_1_1.bmp", "same_1_2.bmp", "same_2_1.bmp", "same_2_2.bmp"}));
  QCOMPARE(form().workspace().picture(), withMarks);
  QCOMPARE(m_session->messages.boxes.size(), std::size_t{1});
  QCOMPARE(m_session->messages.boxes.front().kind, kt::app::Messages::Kind::Warning);
  const QString text = m_session->messages.boxes.front().text;
  // Only the start is compared, which leaves the reason given for the broken file open.
  QVERIFY2(
      text.startsWith(QStringLiteral("1 of 3 pictures were split, each into its own folder "
                                     "in %1:\n    same\nNot split:\n    %2: the cut lines "
                                     "were drawn on a picture of 120 x 90 pixels; this one "
                                     "is 60 x 40 pixels\n    %3: ")
                          .arg(QDir::toNativeSeparators(out()), QDir::toNativeSeparators(small),
                               QDir::toNativeSeparators(broken))),
      qPrintable(text));
}

void SplitSeveralTest::cancelledDialogSplitsNothing() {
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("pic.bmp"), patternPicture(40, 30)));
  QTest::mouseClick(form().ButtonSplitSeveral, Qt::LeftButton);  // no answer: cancelled
  QVERIFY(m_session->messages.boxes.empty());
  // entryList is also empty for a missing folder, so this holds whether or not out was created.
  QVERIFY(QDir(out()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

KT_GUI_TEST_MAIN(SplitSeveralTest)
#include "split_several_test.moc"
