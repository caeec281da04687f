// The GIF palette box: shown while GIF is chosen, Adaptive lets a photo's
// rectangle be written where the standard palette overflows, and the
// choice is kept in the settings as "GifPalette" for the next start.

#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"
#include "platform/registry.h"
#include "platform/settings_key.h"

using namespace kt::test;
using kt::platform::Registry;
using kt::platform::RootKey;

// Takes the main window through one split: a picture with very many colours is loaded, a rectangle
// is dragged on it, and GIF with the adaptive palette is chosen. The pieces must then exist and
// decode, and the palette box must come and go with the output format. A last palette choice is
// followed through a restart, into the registry and the new window.
class GifPaletteWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void adaptiveWritesAPhotosRectangleAndTheChoiceIsKept();
};

void GifPaletteWindowTest::adaptiveWritesAPhotosRectangleAndTheChoiceIsKept() {
  QTemporaryDir dir;
  WindowSession session;
  kt::app::TForm1& form = session.form();
  QImage noisy(300, 200, QImage::Format_RGB32);
  // Red and green follow x and y, so the first 256 columns alone hold 256 * 200 = 51200 different
  // colours, against the 256 a GIF colour table can hold.
  for (int y = 0; y < noisy.height(); ++y)
    for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
  loadThroughButton(form, session.dialogs, writeBmp(dir, QStringLiteral("pic.bmp"), noisy));
  clickTab(form, 2);
  hover(form.Image1, QPoint(10, 10));
  drag(form.Image1, QPoint(10, 10), QPoint(280, 180));

  QVERIFY(!form.GifPaletteBox->isVisibleTo(&form));
  form.RadioButton3->click();  // GIF
  QVERIFY(form.GifPaletteBox->isVisibleTo(&form));
  QCOMPARE(form.GifPaletteBox->currentIndex(), 0);  // standard at first

  session.startIn(dir.filePath(QStringLiteral("out")));
  form.GifPaletteBox->setCurrentIndex(1);  // adaptive
  {
    MessageLog log(kt::app::Messages::Answer::No);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
  }
  const QDir out(dir.filePath(QStringLiteral("out/pic")));
  // QDir ignores case in name filters unless QDir::CaseSensitive is given, so an upper-case
  // extension matches too.
  const QStringList pieces = out.entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name);
  QVERIFY(!pieces.isEmpty());
  for (const QString& piece : pieces) QVERIFY(!QImage(out.filePath(piece)).isNull());
  QVERIFY(out.exists(QStringLiteral("pic.htm")));

  form.RadioButton1->click();  // JPEG
  QVERIFY(!form.GifPaletteBox->isVisibleTo(&form));

  // Neither the starting 0 nor the 1 used for the split, so reading 2 back proves that this last
  // choice was kept.
  form.GifPaletteBox->setCurrentIndex(2);  // web
  session.restart();
  {
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(QString::fromLatin1(kt::platform::kSettingsKey), false));
    QCOMPARE(reg.readInteger(QStringLiteral("GifPalette")), 2);
  }
  QCOMPARE(session.form().GifPaletteBox->currentIndex(), 2);
}

KT_GUI_TEST_MAIN(GifPaletteWindowTest)
#include "gif_palette_window_test.moc"
