// A picture beyond the picture budget opens as a reduced preview (a JPEG
// picture reduced in its decoder, PNG, WebP, GIF and bitmaps as their rows
// are read): laid out in its own pixels, its marks drawn over the view and
// never into the preview, and its split read from the file again, streamed,
// giving the pieces tilvara-split gives for the same layout and options.

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "gui_test_support.h"
#include "platform/registry.h"
#include "split/lossless_source.h"
#include "split/picture_file_split.h"
#include "split/workspace_split.h"
#include "tests/core/picture_files.h"

using namespace kt::test;
using kt::platform::Registry;
using kt::platform::RootKey;
using kt::workspace::LayoutPage;

namespace {

constexpr int kLines = 1;
constexpr int kRects = 2;

// The files of a folder by name, with their bytes.
std::map<QString, QByteArray> filesIn(const QString& folder) {
  std::map<QString, QByteArray> files;
  for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
    const QString path = it.next();
    files[QFileInfo(path).fileName()] = readFile(path);
  }
  return files;
}

}  // namespace

class ReducedPreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void pictureBeyondTheBudgetOpensAsAPreview_data() { formats(); }
  void pictureBeyondTheBudgetOpensAsAPreview();
  void marksAndSplitsWorkInThePicturesPixels_data() { formats(); }
  void marksAndSplitsWorkInThePicturesPixels();
  void losslessPiecesAreTheToolsToo_data();
  void losslessPiecesAreTheToolsToo();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  // The formats whose reader hands its rows on from the top, by extension.
  static void formats();
  // A 403 x 301 picture of the test's format (sides that the reductions
  // round up) loaded under a budget of 10,000 pixels: only the quarter
  // (101 x 76) fits.
  void startWithPreview();
  // Splits the workspace's active page through the window into `folder`,
  // and the same layout from the file as tilvara-split does, with the
  // format and lossless coding given, into another; empty when the two give
  // the same files.
  QString splitsAgree(const QString& name, kt::pieces::Format format = kt::pieces::Format::Jpeg,
                      bool lossless = false);

  // A folder of its own for each test, so that no split finds another's files.
  std::optional<QTemporaryDir> m_dir;
  QString m_path;
  std::unique_ptr<WindowSession> m_session;
};

void ReducedPreviewTest::init() {
  m_dir.emplace();
  m_session = std::make_unique<WindowSession>();
}

void ReducedPreviewTest::cleanup() { m_session.reset(); }

void ReducedPreviewTest::formats() {
  QTest::addColumn<QString>("ext");
  for (const char* ext : {"jpg", "png", "webp", "gif", "bmp"}) QTest::newRow(ext) << ext;
}

// Lossless JPEG pieces need a JPEG picture.
void ReducedPreviewTest::losslessPiecesAreTheToolsToo_data() {
  QTest::addColumn<QString>("ext");
  QTest::newRow("jpg") << QStringLiteral("jpg");
}

void ReducedPreviewTest::startWithPreview() {
  {
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE\\Korvo Tilvara"), true));
    reg.writeInteger(QStringLiteral("MaxPixels"), 10000);
  }
  m_session->restart();
  QFETCH(QString, ext);
  m_path = m_dir->filePath(QStringLiteral("large.") + ext);
  if (ext == u"jpg") {
    QVERIFY(patternPicture(403, 301).save(m_path, "JPEG", 90));
  } else {
    const QByteArray bytes =
        ext == u"png"    ? pngFile(403, 301, {.colourType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA})
        : ext == u"webp" ? webpFile(403, 301, {.alpha = true})
        : ext == u"gif"  ? gifFile(403, 301, {.transparent = 7})
                         : bmpFile(403, 301, BmpKind{});
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  }
  loadThroughButton(form(), m_session->dialogs, m_path);
}

void ReducedPreviewTest::pictureBeyondTheBudgetOpensAsAPreview() {
  startWithPreview();
  const kt::workspace::Workspace& ws = form().workspace();
  // Nothing asked: the preview is what fits.
  QCOMPARE(m_session->messages.texts(), QStringList());
  QVERIFY(ws.isPreview());
  QCOMPARE(ws.previewReduction(), 4);
  QCOMPARE(ws.picture().size(), QSize(101, 76));
  QCOMPARE(ws.pictureSize(), QSize(403, 301));
  // The view, the counters and the lists are the picture's own size.
  QCOMPARE(form().Image1->size(), QSize(403, 301));
  QCOMPARE(form().Label1->text(), QStringLiteral("Width: 403"));
  QCOMPARE(form().ZoomButton->text(), QStringLiteral("100 % (preview, 1/4 size)"));
  form().ZoomFit();
  QVERIFY(form().ZoomButton->text().endsWith(QStringLiteral(" (preview, 1/4 size)")));

  // A picture within the budget is loaded whole, as always.
  const QString small = writeBmp(*m_dir, QStringLiteral("small.bmp"), patternPicture(90, 80));
  loadThroughButton(form(), m_session->dialogs, small);
  QVERIFY(!ws.isPreview());
  QCOMPARE(ws.pictureSize(), QSize(90, 80));
  QCOMPARE(form().ZoomButton->text(), QStringLiteral("100 %"));
}

QString ReducedPreviewTest::splitsAgree(const QString& name, kt::pieces::Format format,
                                        bool lossless) {
  const QString window = m_dir->filePath(name + QStringLiteral("-window"));
  const QString tool = m_dir->filePath(name + QStringLiteral("-tool"));
  m_session->startIn(window);
  QTest::mouseClick(form().Button2, Qt::LeftButton);

  kt::split::SplitRequest request;
  request.startDir = tool;
  request.quality = form().SpinEdit5->value();
  QDir().mkpath(tool);
  const kt::split::SplitLayout layout = kt::split::activeLayout(form().workspace());
  request.format = format;
  request.lossless = lossless;
  kt::split::PictureFileOptions options;
  options.losslessAutomatic = false;
  kt::split::splitPictureFile(
      m_path, request, [&](QSize, QStringList&) { return layout; }, options);

  const auto got = filesIn(window + QStringLiteral("/large"));
  const auto want = filesIn(tool + QStringLiteral("/large"));
  if (want.size() < 2) return QStringLiteral("the tool wrote %1 files").arg(want.size());
  if (got.size() != want.size()) {
    return QStringLiteral("%1 files instead of %2").arg(got.size()).arg(want.size());
  }
  for (const auto& [file, bytes] : want) {
    const auto it = got.find(file);
    if (it == got.end()) return file + QStringLiteral(" missing");
    if (it->second != bytes) return file + QStringLiteral(" differs");
  }
  return QString();
}

void ReducedPreviewTest::marksAndSplitsWorkInThePicturesPixels() {
  startWithPreview();
  const kt::workspace::Workspace& ws = form().workspace();
  const kt::raster::Picture shown = ws.picture().copy();

  // A line below the preview's last row: the picture's own coordinates.
  clickTab(form(), kLines);
  drag(form().Image1, QPoint(20, 250), QPoint(300, 252));
  drag(form().Image1, QPoint(350, 10), QPoint(352, 280));
  QCOMPARE(ws.lines().store(), (QStringList{QStringLiteral("x250"), QStringLiteral("y350")}));
  QCOMPARE(firstDifference(ws.picture(), shown), QString());
  QCOMPARE(splitsAgree(QStringLiteral("lines")), QString());
  QCOMPARE(ws.lines().store().size(), qsizetype{2});

  clickTab(form(), kRects);
  hover(form().Image1, QPoint(30, 40));
  drag(form().Image1, QPoint(30, 40), QPoint(390, 290));
  const auto list = ws.rects().RectList();
  QCOMPARE(list.size(), std::size_t{1});
  QCOMPARE(QRect(QPoint(list[0].x1, list[0].y1), QPoint(list[0].x2, list[0].y2)),
           QRect(QPoint(30, 40), QPoint(390, 290)));
  QCOMPARE(firstDifference(ws.picture(), shown), QString());
  QCOMPARE(splitsAgree(QStringLiteral("rects")), QString());
  QCOMPARE(firstDifference(ws.picture(), shown), QString());
}

// Lossless pieces of a preview, JPEG ones cut from the file's own data and
// lossless WebP ones, are tilvara-split's; the window keeps the file's
// header for them, not its data, which only a picture held whole keeps.
void ReducedPreviewTest::losslessPiecesAreTheToolsToo() {
  const QString small = m_dir->filePath(QStringLiteral("small.jpg"));
  QVERIFY(patternPicture(90, 80).save(small, "JPEG", 90));
  loadThroughButton(form(), m_session->dialogs, small);
  QVERIFY(form().pictureJpeg().source() != nullptr);

  startWithPreview();
  QVERIFY(form().pictureJpeg().present());
  QVERIFY(form().pictureJpeg().source() == nullptr);
  QVERIFY(form().CheckBoxLossless->isEnabled());
  form().CheckBoxLossless->setChecked(true);
  clickTab(form(), kLines);
  drag(form().Image1, QPoint(20, 250), QPoint(300, 252));
  drag(form().Image1, QPoint(350, 10), QPoint(352, 280));
  QCOMPARE(form().workspace().lines().store().size(), qsizetype{2});
  QCOMPARE(splitsAgree(QStringLiteral("lossless"), kt::pieces::Format::Jpeg, true), QString());

  for (QRadioButton* button : form().findChildren<QRadioButton*>()) {
    if (button->text() == QStringLiteral("&WebP")) QTest::mouseClick(button, Qt::LeftButton);
  }
  QVERIFY(form().CheckBoxLossless->isChecked());
  QCOMPARE(splitsAgree(QStringLiteral("webp"), kt::pieces::Format{"webp"}, true), QString());
}

QTEST_MAIN(ReducedPreviewTest)
#include "reduced_preview_test.moc"
