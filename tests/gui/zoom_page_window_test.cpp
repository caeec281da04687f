// The zoom page's tiles in the window: the tile size box and the layout
// box take the base address's row while the Zoom style is chosen, a split
// cuts the tiles they say, and both are kept in the settings as
// "ZoomTileSize" and "ZoomLayout" for the next start.

#include <QComboBox>
#include <QDir>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"
#include "platform/registry.h"
#include "platform/settings_key.h"

using namespace kt::test;
using kt::platform::Registry;
using kt::platform::RootKey;

class ZoomPageWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void tileBoxesShownForTheZoomStyleOnly();
  void splitCutsTheTilesChosenAndTheyAreKept();
  void storedValueOfTheWrongType();
};

namespace {

void chooseStyle(kt::app::TForm1& form, const QString& caption) {
  form.PageStyleBox->setCurrentIndex(form.PageStyleBox->findText(caption));
}

}  // namespace

void ZoomPageWindowTest::tileBoxesShownForTheZoomStyleOnly() {
  WindowSession session;
  kt::app::TForm1& form = session.form();
  QCOMPARE(form.ZoomTileBox->value(), 256);
  QCOMPARE(form.ZoomLayoutBox->currentText(), QStringLiteral("Deep Zoom"));
  QCOMPARE(form.ZoomLayoutBox->count(), 2);
  for (int i = 0; i < form.PageStyleBox->count(); ++i) {
    form.PageStyleBox->setCurrentIndex(i);
    const bool zoom = form.PageStyleBox->currentText() == QLatin1String("Zoom");
    QCOMPARE(form.ZoomTileBox->isVisible(), zoom);
    QCOMPARE(form.ZoomLayoutBox->isVisible(), zoom);
    QCOMPARE(form.ZoomTileLabel->isVisible(), zoom);
    // The row holds the e-mail page's base address otherwise, or the Also
    // formats.
    const bool email = form.PageStyleBox->currentText() == QLatin1String("E-mail");
    QCOMPARE(form.BaseUrlEdit->isVisible(), email);
    QCOMPARE(form.BaseUrlLabel->isVisible(), email);
  }
}

void ZoomPageWindowTest::splitCutsTheTilesChosenAndTheyAreKept() {
  QTemporaryDir dir;
  WindowSession session(kt::app::Messages::Answer::No);
  kt::app::TForm1& form = session.form();
  loadThroughButton(form, session.dialogs,
                    writeBmp(dir, QStringLiteral("pic.bmp"), patternPicture(100, 70)));
  chooseStyle(form, QStringLiteral("Zoom"));
  form.ZoomTileBox->setValue(64);
  form.ZoomLayoutBox->setCurrentIndex(form.ZoomLayoutBox->findText(QStringLiteral("IIIF")));
  session.startIn(dir.filePath(QStringLiteral("iiif")));
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  const QDir iiif(dir.filePath(QStringLiteral("iiif/pic")));
  QVERIFY(readFile(iiif.filePath(QStringLiteral("pic/info.json")))
              .contains("{\"width\": 64, \"height\": 64, \"scaleFactors\": [1, 2, 4, 8, 16, 32, "
                        "64, 128]}"));
  QCOMPARE(QImage(iiif.filePath(QStringLiteral("pic/64,64,36,6/36,6/0/default.jpg"))).size(),
           QSize(36, 6));
  QVERIFY(!iiif.exists(QStringLiteral("pic.dzi")));

  session.restart();
  {
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(QString::fromLatin1(kt::platform::kSettingsKey), false));
    QCOMPARE(reg.readInteger(QStringLiteral("ZoomTileSize")), 64);
    QCOMPARE(reg.readString(QStringLiteral("ZoomLayout")), QStringLiteral("iiif"));
  }
  kt::app::TForm1& next = session.form();
  QCOMPARE(next.ZoomTileBox->value(), 64);
  QCOMPARE(next.ZoomLayoutBox->currentText(), QStringLiteral("IIIF"));

  // Back to the Deep Zoom layout, in tiles of 32.
  loadThroughButton(next, session.dialogs, dir.filePath(QStringLiteral("pic.bmp")));
  chooseStyle(next, QStringLiteral("Zoom"));
  next.ZoomTileBox->setValue(32);
  next.ZoomLayoutBox->setCurrentIndex(0);
  session.startIn(dir.filePath(QStringLiteral("dzi")));
  QTest::mouseClick(next.Button2, Qt::LeftButton);
  const QDir dzi(dir.filePath(QStringLiteral("dzi/pic")));
  QVERIFY(readFile(dzi.filePath(QStringLiteral("pic.dzi"))).contains("TileSize=\"32\""));
  QVERIFY(!dzi.exists(QStringLiteral("pic/info.json")));
}

// A size stored as text is shown as the store's error and the box keeps
// its own; a layout the box does not know keeps the Deep Zoom layout.
void ZoomPageWindowTest::storedValueOfTheWrongType() {
  TempConfig config;
  {
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(QString::fromLatin1(kt::platform::kSettingsKey), true));
    reg.writeString(QStringLiteral("ZoomTileSize"), QStringLiteral("64"));
    reg.writeString(QStringLiteral("ZoomLayout"), QStringLiteral("tms"));
  }
  MessageLog messages(kt::app::Messages::Answer::No);
  MainWindows windows;
  QCOMPARE(windows.form().ZoomTileBox->value(), 256);
  QCOMPARE(windows.form().ZoomLayoutBox->currentText(), QStringLiteral("Deep Zoom"));
  QCOMPARE(messages.texts(), QStringList{QStringLiteral("Invalid data type for 'ZoomTileSize'")});
}

KT_GUI_TEST_MAIN(ZoomPageWindowTest)
#include "zoom_page_window_test.moc"
