// Split pressed for more pieces than the limit (the stored "MaxPieces"):
// the window asks first; No writes nothing, Yes writes every piece.

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"
#include "platform/registry.h"

using kt::app::Messages;
using kt::platform::Registry;
using kt::platform::RootKey;
using namespace kt::test;

// Each data row runs the whole path once, from the stored limit to the files on disk. The test
// writes the limit to the registry, builds the windows, loads a small picture, chooses the piece
// size and presses the split button. The limit is stored before the windows exist, and the
// MessageLog holding the row's answer is set up before the press that raises the question. The
// outcome is read from the recorded boxes and the output folder.
class PieceLimitWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void splitAboveTheLimitAsksFirst_data();
  void splitAboveTheLimitAsksFirst();
};

void PieceLimitWindowTest::splitAboveTheLimitAsksFirst_data() {
  QTest::addColumn<bool>("yes");
  QTest::newRow("no") << false;
  QTest::newRow("yes") << true;
}

void PieceLimitWindowTest::splitAboveTheLimitAsksFirst() {
  QFETCH(bool, yes);
  TempConfig config;
  {
    // The inner block ends the Registry object before the windows are built.
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE\\Korvo Tilvara"), true));
    reg.writeInteger(QStringLiteral("MaxPieces"), 20);
  }
  QTemporaryDir dir;
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  DialogAnswers dialogs;
  const QString out = dir.filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  form.workspace().setStartDir(out);
  loadThroughButton(form, dialogs, writeBmp(dir, QStringLiteral("pic.bmp"), patternPicture(12, 8)));
  // Pieces of 2 x 2 (the smallest the lists offer): 24 of them.
  for (QComboBox* box : {form.ComboBox1, form.ComboBox2}) {
    // findText gives -1 when the entry is missing. setCurrentIndex does not emit activated, which
    // Qt keeps for a user's choice, so the signal is sent by hand.
    const int two = box->findText(QStringLiteral("2"));
    box->setCurrentIndex(two);
    emit box->activated(two);
  }
  // 12 / 2 = 6 columns times 8 / 2 = 4 rows, which is 4 pieces over the limit of 20.
  QCOMPARE(form.Label3->text(), QStringLiteral("24 piece(s)"));
  QTest::mouseClick(form.RadioButton2, Qt::LeftButton);  // BMP

  const MessageLog log(yes ? Messages::Answer::Yes : Messages::Answer::No);
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  const QString question = QStringLiteral(
      "The split would write 24 pieces, more than the limit of 20.\nDo you want to write them "
      "all?");
  // value(0) yields an empty string when no box was shown, so this comparison fails and returns
  // before front() is reached.
  QCOMPARE(log.texts().value(0), question);
  QCOMPARE(log.boxes.front().kind, Messages::Kind::Confirmation);
  const QString folder = QDir(out).filePath(QStringLiteral("pic"));
  if (yes) {
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 24);
    QCOMPARE(log.texts().size(), 2);  // then the saved message
  } else {
    // After No not even the folder for the pieces may exist.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(log.texts().size(), 1);
  }
}

KT_GUI_TEST_MAIN(PieceLimitWindowTest)
#include "piece_limit_window_test.moc"
