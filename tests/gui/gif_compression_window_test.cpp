// The GIF image data choice beside the GIF button: LZW pieces of a split
// show the pixels of the run-length ones, and the choice is kept in the
// settings as "GifCompression" for the next start.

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

class GifCompressionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void lzwPiecesShowTheSamePixelsAndTheChoiceIsKept();
};

void GifCompressionWindowTest::lzwPiecesShowTheSamePixelsAndTheChoiceIsKept() {
  QTemporaryDir dir;
  WindowSession session;
  kt::app::TForm1& form = session.form();
  QCOMPARE(form.GifCompressionBox->currentIndex(), 0);  // run-length codes at first
  loadThroughButton(form, session.dialogs,
                    writeBmp(dir, QStringLiteral("pic.bmp"), patternPicture(90, 60)));
  form.RadioButton3->click();  // GIF

  // The pieces of one split and the other, as the window makes them.
  const auto split = [&](const QString& folder) {
    session.startIn(dir.filePath(folder));
    MessageLog log(kt::app::Messages::Answer::No);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    const QDir out(dir.filePath(folder + QStringLiteral("/pic")));
    QStringList pieces = out.entryList({QStringLiteral("*.GIF")}, QDir::Files, QDir::Name);
    for (QString& piece : pieces) piece = out.filePath(piece);
    return pieces;
  };
  const QStringList runs = split(QStringLiteral("runs"));
  form.GifCompressionBox->setCurrentIndex(1);
  const QStringList lzw = split(QStringLiteral("lzw"));
  QVERIFY(!runs.isEmpty());
  QCOMPARE(lzw.size(), runs.size());
  for (qsizetype i = 0; i < runs.size(); ++i) {
    QVERIFY(readFile(lzw[i]) != readFile(runs[i]));
    const QImage want(runs[i]);
    QVERIFY(!want.isNull());
    QCOMPARE(QImage(lzw[i]).convertToFormat(QImage::Format_RGB32),
             want.convertToFormat(QImage::Format_RGB32));
  }

  session.restart();
  {
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(QString::fromLatin1(kt::platform::kSettingsKey), false));
    QCOMPARE(reg.readInteger(QStringLiteral("GifCompression")), 1);
  }
  QCOMPARE(session.form().GifCompressionBox->currentIndex(), 1);
}

KT_GUI_TEST_MAIN(GifCompressionWindowTest)
#include "gif_compression_window_test.moc"
