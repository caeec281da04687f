// "Split several..." in the main window: the pictures chosen in its file
// dialog split with the active page's layout, each into its own folder,
// and one summary of what was written and what failed.

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include "../core/small_disk.h"
#include "app/file_filter.h"
#include "app/ui/split_progress_dialog.h"
#include "gui_test_support.h"

using namespace kt::test;

// The tests share one object and so one temporary folder, while the window session is made anew
// for each. What a test leaves in "out" would look like an earlier split to the next, so init
// clears it.
class SplitSeveralTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void linesGoToPicturesOfTheLoadedSizeOnly();
  void cancelledDialogSplitsNothing();
  void secondSplitReplacesWhenTheUserSaysYes();
  void secondSplitChangesNothingWhenTheUserSaysNo();
  void fullDiskTakesBackOnlyThePictureThatDoesNotFit();

 private:
  // Sets the active layout to a grid of columns by rows, turning on splitting by count if it is
  // off.
  void chooseCount(int columns, int rows);
  // Splits a.bmp and b.bmp into 5 by 3 pieces, then asks for 2 by 2 pieces
  // into the same folders, the question answered with `answer`. Folder a
  // holds a file of the user's too.
  void splitTwice(kt::app::Messages::Answer answer);
  QString folder(const char* name) const { return out() + QLatin1Char('/') + QLatin1String(name); }
  // The files of one picture's folder, each name with its bytes, so that comparing two such maps
  // shows an added, a missing and a changed file alike.
  QMap<QString, QByteArray> filesOf(const char* name) const;
  // The files of folders a and b after the first split.
  QMap<QString, QByteArray> m_firstA, m_firstB;

  kt::app::TForm1& form() { return m_session->form(); }
  QString out() const { return m_dir.filePath(QStringLiteral("out")); }

  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
};

void SplitSeveralTest::init() {
  // The session comes first, since form() and startIn work on it. The dialog's delay is set
  // through a static call, so it does not belong to the session and stays set for the tests that
  // follow.
  m_session = std::make_unique<WindowSession>();
  kt::app::SplitProgressDialog::setShowDelay(0);
  QDir(out()).removeRecursively();
  m_session->startIn(out());
}

void SplitSeveralTest::cleanup() { m_session.reset(); }

// Three pictures are chosen and each meets a different end: one has the loaded picture's size and
// is split, one has another size and is refused because cut lines are tied to a size, and one is
// no readable picture. A refusal must not stop the others or leave a folder behind.
void SplitSeveralTest::linesGoToPicturesOfTheLoadedSizeOnly() {
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("pic.bmp"), patternPicture(120, 90)));
  QVERIFY(form().ButtonSplitSeveral->isVisible());
  clickTab(form(), 1);
  drag(form().Image1, QPoint(40, 30), QPoint(90, 32));  // horizontal line at y 30
  drag(form().Image1, QPoint(60, 50), QPoint(61, 80));  // vertical line at x 60
  // Copied with the lines already drawn, so the comparison after the split shows that splitting
  // other pictures leaves the loaded one untouched.
  const kt::raster::Picture withMarks = form().workspace().picture().copy();
  QTest::mouseClick(form().RadioButton2, Qt::LeftButton);  // BMP

  const QString same = writeBmp(m_dir, QStringLiteral("same.bmp"), patternPicture(120, 90));
  const QString small = writeBmp(m_dir, QStringLiteral("small.bmp"), patternPicture(60, 40));
  const QString broken = writeFile(m_dir, QStringLiteral("broken.bmp"), "BM nothing more");
  // The fake dialog takes several chosen files as one answer, their paths joined by line breaks.
  m_session->dialogs.answers.push_back(QStringList{same, small, broken}.join(u'\n'));
  QTest::mouseClick(form().ButtonSplitSeveral, Qt::LeftButton);

  QCOMPARE(m_session->dialogs.asked.back().kind, kt::app::FileDialogs::Kind::OpenPictures);
  QCOMPARE(m_session->dialogs.asked.back().filter, QString::fromLatin1(kt::app::kPictureFilter));
  QCOMPARE(QDir(out()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"same"});
  // One horizontal and one vertical line cut the picture into 2 rows of 2, named by row and then
  // column. With BMP pieces no page is written, so these four are all the files.
  QCOMPARE(QDir(out() + QStringLiteral("/same")).entryList(QDir::Files, QDir::Name),
           (QStringList{"same_1_1.bmp", "same_1_2.bmp", "same_2_1.bmp", "same_2_2.bmp"}));
  QCOMPARE(form().workspace().picture(), withMarks);
  QCOMPARE(m_session->messages.boxes.size(), std::size_t{1});
  QCOMPARE(m_session->messages.boxes.front().kind, kt::app::Messages::Kind::Warning);
  const QString text = m_session->messages.boxes.front().text;
  // Compared from the start and up to the broken file's path, leaving the reason for that one
  // open. The paths go into one arg call, which fills all the places at once, so a % inside a path
  // is not taken for a place.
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
  // Also holds if the folder was never made, as the listing is empty then too.
  QVERIFY(QDir(out()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QMap<QString, QByteArray> SplitSeveralTest::filesOf(const char* name) const {
  QMap<QString, QByteArray> files;
  // Hidden files are listed as well, so a leftover that a plain listing would miss still makes the
  // comparison fail.
  for (const QString& file : QDir(folder(name)).entryList(QDir::Files | QDir::Hidden)) {
    files.insert(file, readFile(folder(name) + QLatin1Char('/') + file));
  }
  return files;
}

void SplitSeveralTest::chooseCount(int columns, int rows) {
  // A click toggles the box, so a second call must not click it again: splitTwice calls this once
  // for 5 by 3 and once for 2 by 2.
  if (!form().CheckBoxByCount->isChecked()) {
    QTest::mouseClick(form().CheckBoxByCount, Qt::LeftButton);
  }
  form().SpinColumns->setValue(columns);
  form().SpinRows->setValue(rows);
}

void SplitSeveralTest::splitTwice(kt::app::Messages::Answer answer) {
  // The answer is given when the session is made, so the one from init is replaced. It is reset
  // first so that the old window is gone before the new one is built, and the new one needs its
  // start folder set again.
  m_session.reset();
  m_session = std::make_unique<WindowSession>(answer);
  m_session->startIn(out());
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("pic.bmp"), patternPicture(40, 30)));
  QTest::mouseClick(form().RadioButton2, Qt::LeftButton);  // BMP
  // The two pictures are mirrored in different directions, so their pieces differ from each other
  // and from the loaded picture's.
  const QString pictures =
      QStringList{
          writeBmp(m_dir, QStringLiteral("a.bmp"), patternPicture(40, 30).mirrored(true, false)),
          writeBmp(m_dir, QStringLiteral("b.bmp"), patternPicture(40, 30).mirrored(false, true))}
          .join(u'\n');
  chooseCount(5, 3);
  m_session->dialogs.answers.push_back(pictures);
  QTest::mouseClick(form().ButtonSplitSeveral, Qt::LeftButton);
  // The first split asks nothing.
  QCOMPARE(m_session->messages.boxes.size(), std::size_t{1});
  // 5 columns by 3 rows make 15 BMP pieces, with no page beside them.
  QCOMPARE(QDir(folder("a")).entryList(QDir::Files).size(), 15);
  QCOMPARE(QDir(folder("b")).entryList(QDir::Files).size(), 15);
  // The path is relative to the test's folder and ends up in folder a, beside the pieces. It is
  // written before the maps are taken, so m_firstA holds 16 files and m_firstB 15.
  QVERIFY(writeFile(m_dir, QStringLiteral("out/a/notes.txt"), "mine") != QString());
  m_firstA = filesOf("a");
  m_firstB = filesOf("b");
  // Drops the first split's summary, so that the front box below is the question.
  m_session->messages.boxes.clear();

  chooseCount(2, 2);
  m_session->dialogs.answers.push_back(pictures);
  QTest::mouseClick(form().ButtonSplitSeveral, Qt::LeftButton);
  QVERIFY(!m_session->messages.boxes.empty());
  // The counts cover both folders. The new 2 by 2 split makes 4 names that exist in each, so 2 x 4
  // = 8 are replaced; the other 15 - 4 = 11 in each go, 22 in all. The user's notes.txt is in
  // neither number.
  QCOMPARE(m_session->messages.boxes.front().text,
           QStringLiteral("The folders of 2 pictures hold the files of earlier splits:\n"
                          "    %1\n    %2\n8 file(s) will be replaced and 22 piece(s) that "
                          "these splits do not make will be removed; other files stay.\n"
                          "Replace them?")
               .arg(QDir::toNativeSeparators(folder("a")), QDir::toNativeSeparators(folder("b"))));
}

void SplitSeveralTest::secondSplitReplacesWhenTheUserSaysYes() {
  splitTwice(kt::app::Messages::Answer::Yes);
  QCOMPARE(m_session->messages.boxes.size(), std::size_t{2});  // the question, the summary
  QVERIFY(m_session->messages.boxes.back().text.startsWith(QStringLiteral("2 of 2 pictures")));
  const QStringList pieces{"_1_1.bmp", "_1_2.bmp", "_2_1.bmp", "_2_2.bmp"};
  QStringList a{"notes.txt"};
  QStringList b;
  for (const QString& piece : pieces) {
    a << QStringLiteral("a") + piece;
    b << QStringLiteral("b") + piece;
  }
  // notes.txt was put in first, but the folder is listed by name, where it comes after the a_
  // pieces.
  a.sort();
  QCOMPARE(QDir(folder("a")).entryList(QDir::Files, QDir::Name), a);
  QCOMPARE(QDir(folder("b")).entryList(QDir::Files, QDir::Name), b);
  // The piece is a new one: 40 x 30 cut 2 by 2 gives 20 x 15, while the first split's 5 by 3 gave
  // 8 x 10 under the same name.
  QCOMPARE(QImage(folder("a") + QStringLiteral("/a_1_1.bmp")).size(), QSize(20, 15));
  QCOMPARE(readFile(folder("a") + QStringLiteral("/notes.txt")), QByteArray("mine"));
}

void SplitSeveralTest::secondSplitChangesNothingWhenTheUserSaysNo() {
  splitTwice(kt::app::Messages::Answer::No);
  QCOMPARE(m_session->messages.boxes.size(), std::size_t{1});  // the question only
  // The 15 pieces and notes.txt. Checking the number first keeps the comparisons below from
  // passing on empty maps.
  QCOMPARE(m_firstA.size(), 16);
  QCOMPARE(filesOf("a"), m_firstA);
  QCOMPARE(filesOf("b"), m_firstB);
  // Still the first split's size: 40 / 5 = 8 wide and 30 / 3 = 10 high.
  QCOMPARE(QImage(folder("a") + QStringLiteral("/a_1_1.bmp")).size(), QSize(8, 10));
}

// Noise, which no coding makes small.
QImage noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A fixed seed gives the same noise on every run, so the sizes of the coded pieces do not vary
  // between runs.
  uint32_t seed = 7;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      // The product wraps at 32 bits, as unsigned arithmetic does. The lowest 8 bits of such a
      // sequence repeat after short runs, so they are shifted out and the upper 24 fill red, green
      // and blue: the first step gives 0xCC6C5534 and the pixel 0xFFCC6C55.
      row[x] = 0xFF000000u | (seed >> 8);
    }
  }
  return image;
}

// Onto a small disk that keeps 3.5 of its 4 MiB free: the window's split of
// a picture whose JPEG pieces take more fails in the error box and leaves
// nothing; Split several writes the small picture and takes back only the
// large one's files.
void SplitSeveralTest::fullDiskTakesBackOnlyThePictureThatDoesNotFit() {
  const SmallDisk disk("4m");
  if (!disk.mounted()) QSKIP("cannot mount a tmpfs here");
  // 3584 KiB, which is 3,670,016 bytes or 3.5 MiB, leaving about 512 KiB of the disk for the
  // pieces. The small picture has 160 x 120 = 19,200 pixels and fits; the large one has a hundred
  // times as many.
  const KeptFree kept(int64_t{3584} << 10);
  m_session->startIn(disk.path());
  const QString small = writeBmp(m_dir, QStringLiteral("small.bmp"), noise(160, 120));
  const QString large = writeBmp(m_dir, QStringLiteral("large.bmp"), noise(1600, 1200));
  loadThroughButton(form(), m_session->dialogs, large);
  chooseCount(2, 2);
  // Reads the disk anew at each call and counts hidden entries too, so a temporary file left by a
  // failed split would show.
  const auto entries = [&disk] {
    return QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };

  clickFailing(form().Button2);
  QCOMPARE(m_session->messages.boxes.size(), std::size_t{1});
  const QString refused = QStringLiteral("Not enough free space in \"%1\": ")
                              .arg(QDir::toNativeSeparators(disk.path()));
  QVERIFY2(m_session->messages.boxes.front().text.startsWith(refused),
           qPrintable(m_session->messages.boxes.front().text));
  QVERIFY(entries().isEmpty());
  // The error box is dropped here, so the summary is the one box left to check after the second
  // split.
  m_session->messages.boxes.clear();

  // The small picture goes first, so its folder is already complete when the large one fails;
  // taking back the large one's files must not touch it.
  m_session->dialogs.answers.push_back(small + QLatin1Char('\n') + large);
  QTest::mouseClick(form().ButtonSplitSeveral, Qt::LeftButton);
  QCOMPARE(entries(), QStringList{QStringLiteral("small")});
  // Four JPEG pieces and the page that shows them, unlike the BMP splits above, which write pieces
  // alone.
  QCOMPARE(QDir(disk.path() + QStringLiteral("/small")).entryList(QDir::Files).size(), 5);
  QCOMPARE(m_session->messages.boxes.size(), std::size_t{1});
  const QString summary = m_session->messages.boxes.front().text;
  QVERIFY2(summary.startsWith(QStringLiteral("1 of 2 pictures")), qPrintable(summary));
  // The summary gives the large picture's path with the same reason the single split showed in its
  // error box.
  QVERIFY2(summary.contains(QDir::toNativeSeparators(large) + QStringLiteral(": ") + refused),
           qPrintable(summary));
}

KT_GUI_TEST_MAIN(SplitSeveralTest)
#include "split_several_test.moc"
