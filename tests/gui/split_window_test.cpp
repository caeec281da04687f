// Split pressed in the main window on each layout page: the files written,
// the completion message, and the marks back on the picture afterwards,
// also when the split fails.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using namespace kt::test;

// Drives the main window as a user would: loads a picture, picks a layout page and an output
// format, draws marks and presses Split. It then checks the exact files, the single message shown
// and the picture with its marks. The session is made anew for each data row, while the temporary
// directory lasts for the whole run, so cleanup has to empty the output folder between rows. A
// second scenario makes a GIF piece fail and checks that the marks survive that path too.
class SplitWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void splitOnEveryPage_data();
  void splitOnEveryPage();
  void failingGifPieceKeepsTheOutlinesAndNamesTheRemedy();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QString outputFolder() const { return m_dir.filePath(QStringLiteral("out/pic")); }

  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
};

void SplitWindowTest::init() {
  m_session = std::make_unique<WindowSession>();
  m_session->startIn(m_dir.filePath(QStringLiteral("out")));
}

void SplitWindowTest::cleanup() {
  m_session.reset();
  // Without this the next row's exact file list would also hold the pieces of this row, as every
  // row writes to out/pic.
  QDir(outputFolder()).removeRecursively();
}

void SplitWindowTest::splitOnEveryPage_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("format");  // 0 JPEG, 1 BMP, 2 GIF
  QTest::addColumn<QStringList>("files");
  // Page 0 gets no input from the test, so its defaults apply and the picture stays one piece.
  QTest::newRow("equal JPEG") << 0 << 0 << QStringList{"pic.htm", "pic_1_1.jpg"};
  QTest::newRow("lines BMP") << 1 << 1
                             << QStringList{"pic_1_1.bmp", "pic_1_2.bmp", "pic_2_1.bmp",
                                            "pic_2_2.bmp"};
  QTest::newRow("lines GIF") << 1 << 2
                             << QStringList{"pic.htm", "pic_1_1.GIF", "pic_1_2.GIF", "pic_2_1.GIF",
                                            "pic_2_2.GIF"};
  QTest::newRow("rectangles JPEG")
      << 2 << 0 << QStringList{"0.jpg", "1.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "pic.htm"};
}

void SplitWindowTest::splitOnEveryPage() {
  QFETCH(int, page);
  QFETCH(int, format);
  QFETCH(QStringList, files);
  const QImage original = patternPicture(120, 90);
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("pic.bmp"), original));
  clickTab(form(), page);
  QWidget* image = form().Image1;
  if (page == 1) {
    drag(image, QPoint(40, 30), QPoint(90, 32));  // horizontal line at y 30
    drag(image, QPoint(60, 50), QPoint(61, 80));  // vertical line at x 60
  } else if (page == 2) {
    hover(image, QPoint(20, 20));
    drag(image, QPoint(20, 20), QPoint(70, 60));
  }
  // Taken once the marks are drawn and before Split is pressed, so a mark lost or changed by the
  // split shows up in the comparison.
  const kt::raster::Picture withMarks = form().workspace().picture().copy();
  // Indexed by the format column, so the order must stay JPEG, BMP, GIF.
  QAbstractButton* formats[] = {form().RadioButton1, form().RadioButton2, form().RadioButton3};
  QTest::mouseClick(formats[format], Qt::LeftButton);
  QTest::mouseClick(form().Button2, Qt::LeftButton);

  // The whole sorted list is compared, so a stray file fails the row; the names in each row must
  // be in name order.
  QCOMPARE(QDir(outputFolder()).entryList(QDir::Files, QDir::Name), files);
  QCOMPARE(form().workspace().picture(), withMarks);
  const QString saved = QStringLiteral("All pieces of image was saved in %1 directory!")
                            .arg(QDir::toNativeSeparators(outputFolder()));
  // The BMP row has no pic.htm, so its message ends without the preview question.
  const QString expected =
      format == 1 ? saved : saved + QStringLiteral("\n\rDo you want to preview pic.htm file?");
  QCOMPARE(m_session->messages.texts(), QStringList{expected});
}

void SplitWindowTest::failingGifPieceKeepsTheOutlinesAndNamesTheRemedy() {
  QImage noisy(300, 200, QImage::Format_RGB32);
  // Red follows x and green follows y, so a block of just 20 by 20 pixels already holds 400
  // colours, more than the 256 of a GIF colour table.
  for (int y = 0; y < noisy.height(); ++y)
    for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
  loadThroughButton(form(), m_session->dialogs, writeBmp(m_dir, QStringLiteral("pic.bmp"), noisy));
  clickTab(form(), 2);
  hover(form().Image1, QPoint(10, 10));
  drag(form().Image1, QPoint(10, 10), QPoint(280, 180));
  const kt::raster::Picture withOutline = form().workspace().picture().copy();
  QTest::mouseClick(form().RadioButton3, Qt::LeftButton);
  clickFailing(form().Button2);

  QCOMPARE(form().workspace().picture(), withOutline);
  QCOMPARE(
      m_session->messages.texts(),
      QStringList{QStringLiteral("Color table overflow (a piece holds more than 256 colours; "
                                 "save as JPEG or use equal pieces or custom lines for GIF)")});
  // Only the page is checked here, not whether any piece files were left in the folder.
  QVERIFY(!QFile::exists(outputFolder() + QStringLiteral("/pic.htm")));
}

KT_GUI_TEST_MAIN(SplitWindowTest)
#include "split_window_test.moc"
