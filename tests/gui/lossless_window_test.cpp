// The Lossless box for JPEG pieces: available only for a JPEG picture, the
// quality off while it is checked, drawn lines and rectangles snapping to
// the picture's block grid, and the counter line naming the grid.

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"
#include "jpeg/lossless_jpeg.h"

using namespace kt::test;

namespace {

constexpr int kLines = 1;
constexpr int kRects = 2;

}  // namespace

class LosslessWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void boxNeedsAJpegPictureAndTurnsQualityOff();
  void drawnLineSnapsToTheGrid();
  void drawnRectangleSnapsToTheGrid();
  void equalSizesOnTheGridAreMarked();
  void counterHasRoomOfItsOwn_data();
  void counterHasRoomOfItsOwn();
  void zoomStyleCutsItsFullResolutionTiles();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QWidget* image() { return form().Image1; }
  // A 4:2:0 JPEG (16 x 16 blocks) of 200 x 150, loaded, Lossless checked.
  void startWithJpeg();

  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
};

void LosslessWindowTest::init() { m_session = std::make_unique<WindowSession>(); }

void LosslessWindowTest::cleanup() { m_session.reset(); }

void LosslessWindowTest::startWithJpeg() {
  const QString path = m_dir.filePath(QStringLiteral("photo.jpg"));
  QVERIFY(patternPicture(200, 150).save(path, "JPEG", 90));
  loadThroughButton(form(), m_session->dialogs, path);
  QCOMPARE(form().workspace().picture().size(), QSize(200, 150));
  QVERIFY(form().CheckBoxLossless->isEnabled());
  form().CheckBoxLossless->setChecked(true);
}

void LosslessWindowTest::boxNeedsAJpegPictureAndTurnsQualityOff() {
  kt::app::TForm1& f = form();
  loadThroughButton(f, m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("plain.bmp"), patternPicture(40, 30)));
  QVERIFY(f.CheckBoxLossless->isVisible());
  QVERIFY(!f.CheckBoxLossless->isEnabled());
  QVERIFY(f.CheckBoxLossless->toolTip().contains(QStringLiteral("not a JPEG file")));

  startWithJpeg();
  QVERIFY(!f.SpinEdit5->isEnabled());
  QVERIFY(
      f.Label3->text().endsWith(QStringLiteral("; lossless: every cut on the 16 \u00d7 16 grid")));
  f.CheckBoxLossless->setChecked(false);
  QVERIFY(f.SpinEdit5->isEnabled());
  QCOMPARE(f.Label3->text(), QStringLiteral("1 piece(s)"));
}

void LosslessWindowTest::drawnLineSnapsToTheGrid() {
  startWithJpeg();
  clickTab(form(), kLines);
  // Sideways from y 50: a horizontal line, on the grid line 48.
  drag(image(), QPoint(100, 50), QPoint(150, 60));
  // Downwards from x 57: a vertical line, on 64.
  drag(image(), QPoint(57, 20), QPoint(60, 120));
  QCOMPARE(form().workspace().lines().store(),
           (QStringList{QStringLiteral("x48"), QStringLiteral("y64")}));
  QVERIFY(form().Label6->text().endsWith(
      QStringLiteral("lossless: every cut on the 16 \u00d7 16 grid")));

  // Without the box lines go where they are drawn, and the counter says so.
  form().CheckBoxLossless->setChecked(false);
  drag(image(), QPoint(100, 70), QPoint(150, 75));
  QCOMPARE(form().workspace().lines().store().last(), QStringLiteral("x70"));
  form().CheckBoxLossless->setChecked(true);
  QVERIFY(form().Label6->text().endsWith(
      QStringLiteral("not lossless: y = 70 is off the 16 \u00d7 16 grid")));
}

void LosslessWindowTest::drawnRectangleSnapsToTheGrid() {
  startWithJpeg();
  clickTab(form(), kRects);
  hover(image(), QPoint(21, 19));
  drag(image(), QPoint(21, 19), QPoint(90, 70));
  const auto list = form().workspace().rects().RectList();
  QCOMPARE(list.size(), std::size_t{1});
  QCOMPARE(QRect(QPoint(list[0].x1, list[0].y1), QPoint(list[0].x2, list[0].y2)),
           QRect(QPoint(16, 16), QPoint(96, 64)));
  // Its right edge dragged to 130 goes to the grid line 128.
  hover(image(), QPoint(96, 40));
  drag(image(), QPoint(96, 40), QPoint(130, 42));
  QCOMPARE(form().workspace().rects().RectList()[0].x2, 128);
}

// The entries of a size list that carry the mark, without it.
static QStringList markedEntries(const QComboBox* list) {
  QStringList marked;
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemText(i).endsWith(QStringLiteral(" \u2713"))) {
      marked << list->itemText(i).chopped(2);
    }
  }
  return marked;
}

void LosslessWindowTest::equalSizesOnTheGridAreMarked() {
  kt::app::TForm1& f = form();
  const QString path = m_dir.filePath(QStringLiteral("wide.jpg"));
  QVERIFY(patternPicture(192, 144).save(path, "JPEG", 90));
  loadThroughButton(f, m_session->dialogs, path);
  // Unchecked, no size is marked.
  QVERIFY(markedEntries(f.ComboBox1).isEmpty());
  f.CheckBoxLossless->setChecked(true);
  // Every piece's left or top edge on the 16-pixel grid: multiples of 16,
  // and the whole side (one piece); 72 divides 144 but starts a piece at 72.
  QCOMPARE(markedEntries(f.ComboBox1), (QStringList{"16", "32", "48", "64", "96", "192"}));
  QCOMPARE(markedEntries(f.ComboBox2), (QStringList{"16", "48", "144"}));
  // A marked entry is chosen as any other, and the marks stay.
  const int chosen = f.ComboBox1->findText(QStringLiteral("48 \u2713"));
  f.ComboBox1->setCurrentIndex(chosen);
  emit f.ComboBox1->activated(chosen);
  QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("48 \u2713"));
  QVERIFY2(f.Label3->text().startsWith(QStringLiteral("4 piece(s)")), qPrintable(f.Label3->text()));
  f.CheckBoxLossless->setChecked(false);
  QVERIFY(markedEntries(f.ComboBox2).isEmpty());
}

void LosslessWindowTest::counterHasRoomOfItsOwn_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("ending");
  QTest::newRow("equal pieces")
      << 0 << QStringLiteral("5500 piece(s); not lossless: x = 24 is off the 16 \u00d7 16 grid");
  QTest::newRow("custom lines") << kLines
                                << QStringLiteral(
                                       "not lossless: x = 1001 is off the 16 \u00d7 16 grid");
  QTest::newRow("custom pieces") << kRects
                                 << QStringLiteral(
                                        "not lossless: x = 1003 is off the 16 \u00d7 16 grid");
}

// The longest counter lines, off the grid at four-digit places, keep clear
// of the page's other controls and show whole, wrapped where they must, at
// the window's smallest size and at a large one.
void LosslessWindowTest::counterHasRoomOfItsOwn() {
  QFETCH(int, page);
  QFETCH(QString, ending);
  kt::app::TForm1& f = form();
  const QString path = m_dir.filePath(QStringLiteral("large.jpg"));
  QVERIFY(patternPicture(1200, 1100).save(path, "JPEG", 90));
  loadThroughButton(f, m_session->dialogs, path);
  clickTab(f, page);
  // Drawn without the box, the cuts stay off the grid.
  if (page == 0) {
    for (const auto& [list, entry] : {std::pair(f.ComboBox1, QStringLiteral("24")),
                                      std::pair(f.ComboBox2, QStringLiteral("10"))}) {
      const int chosen = list->findText(entry);
      QVERIFY(chosen >= 0);
      list->setCurrentIndex(chosen);
      emit list->activated(chosen);
    }
  } else if (page == kLines) {
    drag(image(), QPoint(1001, 20), QPoint(1003, 900));
    drag(image(), QPoint(20, 1051), QPoint(900, 1053));
  } else {
    hover(image(), QPoint(1003, 1005));
    drag(image(), QPoint(1003, 1005), QPoint(1150, 1090));
  }
  f.CheckBoxLossless->setChecked(true);
  QLabel* counter = page == 0 ? f.Label3 : page == kLines ? f.Label6 : f.Label10;
  QVERIFY2(counter->text().endsWith(ending), qPrintable(counter->text()));
  QWidget* sheet = f.PageControl1->widget(page);
  for (const QSize size : {f.minimumSize(), QSize(1600, 1000)}) {
    f.resize(size);
    QCoreApplication::processEvents();
    QCOMPARE(f.size(), size);
    const QRect place(counter->mapTo(sheet, QPoint(0, 0)), counter->size());
    QVERIFY2(sheet->rect().contains(place), qPrintable(counter->text()));
    for (QWidget* control : sheet->findChildren<QWidget*>()) {
      if (control == counter || control->isAncestorOf(counter) || !control->isVisible()) continue;
      const QRect other(control->mapTo(sheet, QPoint(0, 0)), control->size());
      QVERIFY2(!place.intersects(other), qPrintable(control->metaObject()->className()));
      QVERIFY2(other.bottom() <= sheet->rect().bottom(), qPrintable(control->objectName()));
    }
    const QRect room = counter->contentsRect();
    const QRect text =
        QFontMetrics(counter->font())
            .boundingRect(room, Qt::TextWordWrap | counter->alignment(), counter->text());
    QVERIFY2(room.contains(text), qPrintable(counter->text()));
  }
}

// With the zoom style, Lossless cuts the pyramid's full-resolution tiles
// from the picture's data; the quality stays for the smaller levels, and
// the counter says whether the tiles lie on the grid.
void LosslessWindowTest::zoomStyleCutsItsFullResolutionTiles() {
  startWithJpeg();
  kt::app::TForm1& f = form();
  f.PageStyleBox->setCurrentIndex(f.PageStyleBox->findText(QStringLiteral("Zoom")));
  QVERIFY(f.SpinEdit5->isEnabled());
  QVERIFY(
      f.Label3->text().endsWith(QStringLiteral("; lossless: every tile on the 16 \u00d7 16 grid")));
  m_session->startIn(m_dir.filePath(QStringLiteral("out")));
  QTest::mouseClick(f.Button2, Qt::LeftButton);
  // 200 x 150: level 8 holds the picture's own tile, its JPEG data whole.
  const QString tile = m_dir.filePath(QStringLiteral("out/photo/photo_files/8/0_0.jpg"));
  const kt::jpeg::LosslessJpeg source(readFile(m_dir.filePath(QStringLiteral("photo.jpg"))));
  QByteArray whole;
  source.cut(QRect(0, 0, 200, 150), whole);
  QVERIFY(readFile(tile) == whole);
  QCOMPARE(QImage(m_dir.filePath(QStringLiteral("out/photo/photo_files/7/0_0.jpg"))).size(),
           QSize(100, 75));
}

KT_GUI_TEST_MAIN(LosslessWindowTest)
#include "lossless_window_test.moc"
