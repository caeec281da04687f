// The main window through its controls: caption and first-run bounds, the
// stored settings, the output format buttons, the help strip, loading a
// picture, the scroll bars and the equal pieces page.

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"
#include "picture/picture_loader.h"
#include "platform/registry.h"
#include "tests/core/picture_files.h"

using kt::app::Messages;
using kt::platform::Registry;
using kt::platform::RootKey;
using namespace kt::test;

namespace {

// Tests seed settings under this key before a window opens and read them back after it closes, so
// it has to match the key the program uses. With a different path, seeded values would not reach
// the form.
const QString kSettingsKey = QStringLiteral("\\SOFTWARE\\Korvo Tilvara");

// Call it after TempConfig is in place and before MainWindows is built, because the form takes up
// its settings while it is set up. A failing QVERIFY returns from this helper only: the write is
// skipped and the test is marked failed, but the caller runs on.
void storeInteger(const char* name, int value) {
  Registry reg(RootKey::LocalMachine);
  QVERIFY(reg.openKey(kSettingsKey, true));
  reg.writeInteger(QString::fromLatin1(name), value);
}

// Lets the platform deliver the moves and resizes of top-level windows.
void settle() { QCoreApplication::processEvents(); }

}  // namespace

// Every test starts with its own TempConfig and builds MainWindows after it. Locals are destroyed
// in reverse order, so the windows go first and the configuration outlives them. Keep that order
// in new tests, or a window could outlive the settings it was opened with.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void firstRunOpensWithDefaults();
  void boundsAndQualityComeBackNextRun();
  // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once for
  // each row added here, so the two names must change together.
  void storedQualityIsBroughtIntoRange_data();
  void storedQualityIsBroughtIntoRange();
  void valueOfWrongTypeIsReportedAndSetUpGoesOn();
  void formatButtonsShowAndHideTheQuality();
  void informationPictureOpensTheAboutBox();
  void instructionsFitTheirLabels();
  void largePictureGetsScrollBars();
  void smallPictureHidesScrollBars();
  void equalPiecesListsAndCounter();
  void badBitmapIsRefusedAndChangesNothing();
  void pictureBeyondTheBudgetIsAskedAbout();
  void damagedPictureLoadsWithAWarning();

 private:
  // One folder serves all the tests and lasts as long as the test object. Each test therefore uses
  // file names of its own; a repeated name would replace a picture written by an earlier test.
  QTemporaryDir m_pictures;
};

void MainWindowTest::firstRunOpensWithDefaults() {
  TempConfig config;
  // Taken before the window exists, as the start folder is expected to be whatever folder was
  // current at that moment. A fixed path would not do, since tests that load a picture leave the
  // process in the program's folder.
  const QString current = QDir::currentPath();
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  // Moves and resizes of a top-level window arrive as events, so position and size are read only
  // after these have been processed.
  settle();

  QCOMPARE(form.windowTitle(), QStringLiteral("Korvo Tilvara 1.3"));
  QCOMPARE(form.pos(), QPoint(40, 40));
  QCOMPARE(form.size(), QSize(624, 400));
  QCOMPARE(form.SpinEdit5->value(), 50);
  QCOMPARE(form.workspace().startDir(), current);
  QVERIFY(form.RadioButton1->isChecked());
  QVERIFY(form.SpinEdit5->isVisible());
  QVERIFY(form.Edit7->isVisible());
  QCOMPARE(form.Edit7->text(), QStringLiteral("Quality:"));
  QCOMPARE(form.PageControl1->currentIndex(), 0);

  // Before any picture: no Split button, no cutting files, design texts.
  QVERIFY(!form.Button2->isVisible());
  QVERIFY(!form.GroupBox1->isVisible());
  QVERIFY(!form.GroupBox2->isVisible());
  QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Width"));
  QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("Height"));
  // The design text is "1 piece", while the counter worked out after a load reads "1 piece(s)".
  // The difference shows that nothing has been counted yet.
  QCOMPARE(form.Label3->text(), QStringLiteral("1 piece"));
  QCOMPARE(form.Label10->text(), QStringLiteral("0 rectangle"));

  // The left strip's help text, one character a line, LF before CR.
  QCOMPARE(
      form.Label8->text(),
      QStringLiteral("P\n\rr\n\re\n\rs\n\rs\n\r\n\rF1\n\r\n\rf\n\ro\n\rr\n\r\n\rH\n\re\n\rl\n\rp"));
  // Help strips and scroll bars take turns: the strips show while both bars are hidden.
  // largePictureGetsScrollBars checks the opposite state.
  QVERIFY(form.Label8->isVisible());
  QVERIFY(form.Label7Strip->isVisible());
  QVERIFY(!form.ScrollBar1->isVisible());
  QVERIFY(!form.ScrollBar2->isVisible());
}

// Two windows run one after the other over the same TempConfig. The values set in the first (100,
// 120, 700, 450 and 77) all differ from the first-run defaults (40, 40, 624, 400 and 50), so a
// setting that was lost could not pass by chance.
void MainWindowTest::boundsAndQualityComeBackNextRun() {
  TempConfig config;
  {
    MainWindows windows;
    kt::app::TForm1& form = windows.form();
    form.move(100, 120);
    form.resize(700, 450);
    // The new bounds must have reached the form before Exit is clicked, or older ones might be
    // stored.
    settle();
    form.SpinEdit5->setValue(77);
    QTest::mouseClick(form.Button3, Qt::LeftButton);  // Exit
    // Checked inside the block, so that it is the Exit click that closes the window and not its
    // destruction at the closing brace.
    QVERIFY(!form.isVisible());
  }
  {
    // The store holds the values as 32-bit integers.
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(kSettingsKey, false));
    QCOMPARE(reg.readInteger(QStringLiteral("Left")), 100);
    QCOMPARE(reg.readInteger(QStringLiteral("Top")), 120);
    QCOMPARE(reg.readInteger(QStringLiteral("Width")), 700);
    QCOMPARE(reg.readInteger(QStringLiteral("Height")), 450);
    QCOMPARE(reg.readInteger(QStringLiteral("Quality")), 77);
  }
  MainWindows windows;
  settle();
  QCOMPARE(windows.form().pos(), QPoint(100, 120));
  QCOMPARE(windows.form().size(), QSize(700, 450));
  QCOMPARE(windows.form().SpinEdit5->value(), 77);
}

// The rows sit on both ends of the range 10 to 100 as well as beyond them: 10 and 100 must come
// through unchanged, while 5 and -20 rise to 10 and 250 drops to 100.
void MainWindowTest::storedQualityIsBroughtIntoRange_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<int>("shown");
  QTest::newRow("below the range") << 5 << 10;
  QTest::newRow("negative") << -20 << 10;
  QTest::newRow("lowest") << 10 << 10;
  QTest::newRow("inside") << 85 << 85;
  QTest::newRow("highest") << 100 << 100;
  QTest::newRow("above the range") << 250 << 100;
}

void MainWindowTest::storedQualityIsBroughtIntoRange() {
  QFETCH(int, stored);
  QFETCH(int, shown);
  TempConfig config;
  storeInteger("Quality", stored);
  MainWindows windows;
  QCOMPARE(windows.form().SpinEdit5->value(), shown);
}

void MainWindowTest::valueOfWrongTypeIsReportedAndSetUpGoesOn() {
  TempConfig config;
  {
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(kSettingsKey, true));
    // The text "75" would be a valid quality if it were converted. The test expects 50 further
    // down, which proves that a string is not read as a number.
    reg.writeString(QStringLiteral("Quality"), QStringLiteral("75"));
    // On the screen whole (800 pixels wide offscreen), so the fitting keeps it.
    reg.writeInteger(QStringLiteral("Left"), 150);
  }
  // The log has to exist before the windows, because the error is reported while they are being
  // set up.
  MessageLog log;
  const QString current = QDir::currentPath();
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  settle();

  QCOMPARE(log.texts(), QStringList{QStringLiteral("Invalid data type for 'Quality'")});
  // front() needs a logged box. The comparison above guarantees one, since it leaves the test
  // unless exactly one text was logged.
  QCOMPARE(log.boxes.front().kind, Messages::Kind::Error);
  // The other values apply, the bad one counts as missing, and the rest of
  // the set-up still happens.
  QCOMPARE(form.pos(), QPoint(150, 40));
  QCOMPARE(form.SpinEdit5->value(), 50);
  QCOMPARE(form.workspace().startDir(), current);
  QVERIFY(form.Label8->text().startsWith(QStringLiteral("P\n\rr")));
  QCOMPARE(form.PageControl1->currentIndex(), 0);
}

void MainWindowTest::formatButtonsShowAndHideTheQuality() {
  TempConfig config;
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  // The form opens with RadioButton1 checked, so the first step is a real change. The steps also
  // go from RadioButton3 to RadioButton2, two formats without a quality, where the field must stay
  // hidden and not merely toggle.
  const struct {
    QRadioButton* button;
    bool qualityShown;
  } steps[] = {{form.RadioButton2, false},
               {form.RadioButton1, true},
               {form.RadioButton3, false},
               {form.RadioButton2, false},
               {form.RadioButton1, true}};
  for (const auto& step : steps) {
    QTest::mouseClick(step.button, Qt::LeftButton);
    QVERIFY(step.button->isChecked());
    QCOMPARE(form.SpinEdit5->isVisible(), step.qualityShown);
    QCOMPARE(form.Edit7->isVisible(), step.qualityShown);
  }
}

void MainWindowTest::informationPictureOpensTheAboutBox() {
  TempConfig config;
  MainWindows windows;
  QVERIFY(!windows.about().isVisible());
  QTest::mouseClick(windows.form().Image3, Qt::LeftButton);
  QVERIFY(windows.about().isVisible());
  // The about box must not be modal; otherwise it would block the main window while open.
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  // Closed again so that the second check can only pass through the click on the panel. That click
  // aims at the panel's corner, because mouseClick would otherwise hit its centre.
  windows.about().close();
  QTest::mouseClick(windows.form().Panel3, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  QVERIFY(windows.about().isVisible());
}

void MainWindowTest::instructionsFitTheirLabels() {
  TempConfig config;
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  for (const QLabel* label :
       {form.Label4, form.Label7, form.Label9, form.Label11, form.Label12, form.Label7Strip}) {
    // The size hint is the width the label's text asks for in the current font, so a label
    // narrower than that would cut its text. The text is printed on failure to tell which label it
    // was.
    QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
  }
}

void MainWindowTest::largePictureGetsScrollBars() {
  TempConfig config;
  // Larger than the viewport both ways, so that both scroll bars are needed.
  const QImage source = patternPicture(900, 1200);
  const QString file = writeBmp(m_pictures, QStringLiteral("big.bmp"), source);
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  DialogAnswers dialogs;
  loadThroughButton(form, dialogs, file);

  QCOMPARE(dialogs.asked.size(), size_t{1});
  QCOMPARE(dialogs.asked[0].kind, kt::app::FileDialogs::Kind::OpenPicture);
  // The filter is a row of name and pattern pairs divided by bars. The first entry takes all eight
  // patterns, the second only five, without PNG, WebP and GIF.
  QCOMPARE(
      dialogs.asked[0].filter,
      QStringLiteral("All pictures (*.bmp;*.emf;*.wmf;*.jpg;*.jpeg;*.png;*.webp;*.gif)|"
                     "*.bmp;*.emf;*.wmf;*.jpg;*.jpeg;*.png;*.webp;*.gif|"
                     "All (*.bmp;*.emf;*.wmf;*.jpg;*.jpeg)|*.bmp;*.emf;*.wmf;*.jpg;*.jpeg|"
                     "Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|"
                     "Metafiles (*.wmf)|*.wmf|Jpeg files (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
                     "PNG files (*.png)|*.png|WebP files (*.webp)|*.webp|GIF files (*.gif)|*.gif"));
  QCOMPARE(firstDifference(form.workspace().picture(), source), QString());
  QCOMPARE(form.Image1->size(), QSize(900, 1200));
  QCOMPARE(form.workspace().pictureName(), QStringLiteral("big"));
  QCOMPARE(form.workspace().pictureExt(), QStringLiteral(".bmp"));
  QCOMPARE(QDir::currentPath(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
  QVERIFY(form.Button2->isVisible());
  // The first page is the current one, so isVisible() would be false for anything on the other
  // two. isVisibleTo() asks whether the control would show once its sheet does.
  QVERIFY(form.GroupBox1->isVisibleTo(form.TabSheet2));
  QVERIFY(form.Button7->isVisibleTo(form.TabSheet2));
  QVERIFY(!form.Button6->isVisibleTo(form.TabSheet2));
  QVERIFY(form.GroupBox2->isVisibleTo(form.TabSheet3));
  QVERIFY(form.Button9->isVisibleTo(form.TabSheet3));
  QVERIFY(!form.Button8->isVisibleTo(form.TabSheet3));

  // The viewport's size before any resizing; the expected maximums below are all worked out from
  // it, including those after the window has grown.
  const QSize view = form.Panel8->size();
  // If the picture fitted, the bars would rightly stay hidden and the checks below would fail for
  // a misleading reason.
  QVERIFY2(view.width() < 900 && view.height() < 1200, "the viewport is larger than expected");
  QVERIFY(form.ScrollBar1->isVisible());
  QVERIFY(form.ScrollBar2->isVisible());
  QVERIFY(!form.Label8->isVisible());
  QVERIFY(!form.Label7Strip->isVisible());
  // A bar's range is the part of the picture that does not fit. A viewport 300 high, for example,
  // would give 1200 - 300 = 900, and at 900 the picture's last row meets the viewport's lower
  // edge.
  QCOMPARE(form.ScrollBar1->maximum(), 1200 - view.height());
  QCOMPARE(form.ScrollBar2->maximum(), 900 - view.width());
  QCOMPARE(form.ScrollBar1->height(), view.height());
  QCOMPARE(form.ScrollBar2->width(), view.width());
  QCOMPARE(form.Image1->pos(), QPoint(0, 0));

  // A bar moves the picture by minus its position.
  form.ScrollBar1->setValue(100);
  QCOMPARE(form.Image1->pos(), QPoint(0, -100));
  // A single step is one pixel, and moving sideways must keep the vertical offset of -100.
  form.ScrollBar2->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(form.Image1->pos(), QPoint(-1, -100));

  // Scrolled to the end, a larger window lowers both maximums; the
  // positions and the picture follow them.
  form.ScrollBar1->setValue(form.ScrollBar1->maximum());
  form.ScrollBar2->setValue(form.ScrollBar2->maximum());
  form.resize(form.width() + 80, form.height() + 60);
  settle();
  // The viewport takes up all of the window's growth, which is why exactly 60 and 80 come off the
  // maximums in the next checks.
  QCOMPARE(form.Panel8->size(), view + QSize(80, 60));
  QCOMPARE(form.ScrollBar1->maximum(), 1200 - view.height() - 60);
  QCOMPARE(form.ScrollBar2->maximum(), 900 - view.width() - 80);
  QCOMPARE(form.ScrollBar1->value(), form.ScrollBar1->maximum());
  QCOMPARE(form.ScrollBar2->value(), form.ScrollBar2->maximum());
  QCOMPARE(form.Image1->pos(), QPoint(-form.ScrollBar2->maximum(), -form.ScrollBar1->maximum()));

  // Grown past the picture, the bars go and the whole picture is in sight.
  form.resize(1000, 1400);
  settle();
  QVERIFY(!form.ScrollBar1->isVisible());
  QVERIFY(!form.ScrollBar2->isVisible());
  QVERIFY(form.Label8->isVisible());
  QCOMPARE(form.Image1->pos(), QPoint(0, 0));
}

void MainWindowTest::smallPictureHidesScrollBars() {
  TempConfig config;
  const QString big = writeBmp(m_pictures, QStringLiteral("tall.bmp"), patternPicture(300, 900));
  // The doubled ending checks how the name is taken apart: both ".bmp" endings go from the name,
  // leaving "x", and the extension is still ".bmp".
  const QString small = writeBmp(m_pictures, QStringLiteral("x.bmp.bmp"), patternPicture(120, 80));
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  DialogAnswers dialogs;
  loadThroughButton(form, dialogs, big);
  // Scrolled away from the top on purpose. Without a reset on the next load, the small picture
  // would sit 50 pixels too high with no bar to bring it back.
  form.ScrollBar1->setValue(50);
  QCOMPARE(form.Image1->pos(), QPoint(0, -50));

  loadThroughButton(form, dialogs, small);
  QCOMPARE(form.workspace().picture().size(), QSize(120, 80));
  QCOMPARE(form.workspace().pictureName(), QStringLiteral("x"));
  QCOMPARE(form.workspace().pictureExt(), QStringLiteral(".bmp"));
  QVERIFY(!form.ScrollBar1->isVisible());
  QVERIFY(!form.ScrollBar2->isVisible());
  QCOMPARE(form.ScrollBar1->value(), 0);
  QVERIFY(form.Label8->isVisible());
  QVERIFY(form.Label7Strip->isVisible());
  QCOMPARE(form.Label7Strip->text(),
           QStringLiteral("Quality of pieces depends of screen colour depth "));
  QCOMPARE(form.Image1->pos(), QPoint(0, 0));

  // A cancelled dialog keeps the picture and ends in the program's folder.
  QDir::setCurrent(QDir::tempPath());
  // The one answer given for the small picture has been used up, so this dialog ends as cancelled.
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  QCOMPARE(form.workspace().pictureName(), QStringLiteral("x"));
  QCOMPARE(form.workspace().picture().size(), QSize(120, 80));
  QCOMPARE(QDir::currentPath(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
}

void MainWindowTest::equalPiecesListsAndCounter() {
  TempConfig config;
  const QString file = writeBmp(m_pictures, QStringLiteral("vga.bmp"), patternPicture(640, 480));
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  DialogAnswers dialogs;
  loadThroughButton(form, dialogs, file);

  auto items = [](const QComboBox* box) {
    QStringList all;
    for (int i = 0; i < box->count(); ++i) all << box->itemText(i);
    return all.join(QLatin1Char(' '));
  };
  // The lists hold every divisor of the side except 1, in rising order: 15 entries for 640 and 23
  // for 480. The last is the whole side, and it is the one selected after a load.
  QCOMPARE(items(form.ComboBox1), QStringLiteral("2 4 5 8 10 16 20 32 40 64 80 128 160 320 640"));
  QCOMPARE(items(form.ComboBox2), QStringLiteral("2 3 4 5 6 8 10 12 15 16 20 24 30 32 40 48 60 "
                                                 "80 96 120 160 240 480"));
  QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("640"));
  QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("480"));
  QCOMPARE(form.Label1->text(), QStringLiteral("Width: 640"));
  QCOMPARE(form.Label2->text(), QStringLiteral("Height: 480"));
  QCOMPARE(form.Label3->text(), QStringLiteral("1 piece(s)"));

  // Picking 160 and 120 from the lists with the keyboard.
  QTest::keyClick(form.ComboBox1, Qt::Key_Up);
  // Two steps up from 640 pass 320 and reach 160, and 640 / 160 gives 4 pieces across.
  QTest::keyClick(form.ComboBox1, Qt::Key_Up);
  QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("160"));
  QCOMPARE(form.Label3->text(), QStringLiteral("4 piece(s)"));
  // Three steps up from 480 pass 240 and 160 and reach 120. That makes 4 rows, so the counter
  // shows 4 x 4 = 16.
  for (int i = 0; i < 3; ++i) QTest::keyClick(form.ComboBox2, Qt::Key_Up);
  QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("120"));
  QCOMPARE(form.Label3->text(), QStringLiteral("16 piece(s)"));

  // Typing is no choice: the field snaps back to the whole width and the
  // count follows it.
  form.ComboBox1->lineEdit()->selectAll();
  QTest::keyClicks(form.ComboBox1->lineEdit(), QStringLiteral("7"));
  QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("640"));
  QCOMPARE(form.ComboBox1->currentIndex(), form.ComboBox1->count() - 1);
  QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("120"));
  // The height keeps its 120, so one column of 480 / 120 = 4 pieces is left.
  QCOMPARE(form.Label3->text(), QStringLiteral("4 piece(s)"));

  // A new picture returns the page to one piece.
  loadThroughButton(form, dialogs,
                    writeBmp(m_pictures, QStringLiteral("prime.bmp"), patternPicture(97, 30)));
  // 97 is prime, so the whole width is its only entry.
  QCOMPARE(items(form.ComboBox1), QStringLiteral("97"));
  QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("30"));
  QCOMPARE(form.Label3->text(), QStringLiteral("1 piece(s)"));
}

void MainWindowTest::badBitmapIsRefusedAndChangesNothing() {
  TempConfig config;
  const QImage source = patternPicture(640, 480);
  const QString good = writeBmp(m_pictures, QStringLiteral("good.bmp"), source);
  // The file begins with a bitmap's signature, but the 60 bytes after it make no valid header, so
  // it is refused for its content and not for its name or first two bytes.
  const QString bad = writeFile(m_pictures, QStringLiteral("broken.bmp"),
                                QByteArray("BM") + QByteArray(60, '\x7f'));
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  DialogAnswers dialogs;
  loadThroughButton(form, dialogs, good);
  // Moves the page off its state after a load. A load that succeeds returns it to one piece, so
  // finding 160 and "4 piece(s)" again at the end shows that the refused file did not reset
  // anything.
  QTest::keyClick(form.ComboBox1, Qt::Key_Up);
  QTest::keyClick(form.ComboBox1, Qt::Key_Up);
  QCOMPARE(form.Label3->text(), QStringLiteral("4 piece(s)"));

  MessageLog log;
  // The answer is queued by hand because this click is expected to end in an error, which
  // clickFailing is used for in place of loadThroughButton.
  dialogs.answers.push_back(bad);
  clickFailing(form.Button1);
  QCOMPARE(log.texts(), QStringList{QStringLiteral("Bitmap image is not valid")});
  QCOMPARE(log.boxes.front().kind, Messages::Kind::Error);
  QCOMPARE(firstDifference(form.workspace().picture(), source), QString());
  QCOMPARE(form.Image1->size(), QSize(640, 480));
  QCOMPARE(form.workspace().pictureName(), QStringLiteral("good"));
  QCOMPARE(form.workspace().pictureExt(), QStringLiteral(".bmp"));
  QCOMPARE(form.ComboBox1->count(), 15);
  QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("160"));
  QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("480"));
  QCOMPARE(form.Label1->text(), QStringLiteral("Width: 640"));
  QCOMPARE(form.Label3->text(), QStringLiteral("4 piece(s)"));
  QVERIFY(form.Button2->isVisible());
}

// A picture beyond the stored budget ("MaxPixels") that opens as no
// preview (a run-length bitmap, which its reader holds whole) is asked
// about before anything is allocated, naming its size in pixels and
// memory: No keeps the picture on screen, Yes loads it.
void MainWindowTest::pictureBeyondTheBudgetIsAskedAbout() {
  TempConfig config;
  // The budget lies between the two pictures: 640 x 480 is 307200 pixels and loads without a
  // question, 700 x 520 is 364000 and exceeds it.
  storeInteger("MaxPixels", 320000);
  const QImage source = patternPicture(640, 480);
  const QString good = writeBmp(m_pictures, QStringLiteral("small.bmp"), source);
  const QString large = writeFile(m_pictures, QStringLiteral("large.bmp"),
                                  bmpFile(700, 520, {.bits = 8, .runLength = true}));
  kt::picture::PictureBudget anyway;
  // Lifts the limit for this direct call to the loader, which supplies the picture expected after
  // Yes without going through the window.
  anyway.anyway = true;
  const kt::raster::Picture big = kt::picture::loadPicture(large, anyway).image;
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  DialogAnswers dialogs;
  loadThroughButton(form, dialogs, good);
  // The amounts are rounded for display: 364000 pixels read as 0.4 megapixels and the limit of
  // 320000 as 0.3, while both memory figures come to 1 MiB.
  const QString question =
      QStringLiteral(
          "The picture \"%1\" is 700 x 520 pixels (0.4 megapixels, 1 MiB in memory), "
          "more than the 0.3 megapixels (1 MiB) allowed.\n\nLoad it anyway?")
          .arg(QDir::toNativeSeparators(large));
  {
    MessageLog log(Messages::Answer::No);
    loadThroughButton(form, dialogs, large);
    QCOMPARE(log.texts(), QStringList{question});
    QCOMPARE(log.boxes.front().kind, Messages::Kind::Confirmation);
    QCOMPARE(firstDifference(form.workspace().picture(), source), QString());
    QCOMPARE(form.workspace().pictureName(), QStringLiteral("small"));
  }
  {
    // A log of its own gives this round a new answer and an empty list. The same question must
    // come again, so the earlier No is not remembered.
    MessageLog log(Messages::Answer::Yes);
    loadThroughButton(form, dialogs, large);
    QCOMPARE(log.texts(), QStringList{question});
    QCOMPARE(firstDifference(form.workspace().picture(), big), QString());
    QCOMPARE(form.Image1->size(), QSize(700, 520));
    QCOMPARE(form.workspace().pictureName(), QStringLiteral("large"));
  }
}

// A bitmap cut short loads as far as it goes; the warning comes after
// the picture is on screen.
void MainWindowTest::damagedPictureLoadsWithAWarning() {
  TempConfig config;
  const QImage source = patternPicture(64, 48);
  const QByteArray whole = readFile(writeBmp(m_pictures, QStringLiteral("whole.bmp"), source));
  // Cuts off ten rows: 64 pixels of 3 bytes are 192 bytes, a multiple of 4, so the rows carry no
  // padding. 48 - 10 leaves the 38 rows named in the warning.
  const QString cut =
      writeFile(m_pictures, QStringLiteral("cut.bmp"), whole.left(whole.size() - 64 * 3 * 10));
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  DialogAnswers dialogs;
  MessageLog log;
  loadThroughButton(form, dialogs, cut);
  QCOMPARE(
      log.texts(),
      QStringList{QStringLiteral("Only part of the picture \"%1\" could be read: the file ends "
                                 "after 38 of its 48 rows. The rest of it is black.")
                      .arg(QDir::toNativeSeparators(cut))});
  QCOMPARE(log.boxes.front().kind, Messages::Kind::Warning);
  QCOMPARE(form.workspace().pictureName(), QStringLiteral("cut"));
  QCOMPARE(form.Image1->size(), QSize(64, 48));
  // A bitmap of this kind stores its bottom row first, so the lost rows are the top ten. The
  // comparison starts at y = 10 and covers the 38 rows that were read.
  QCOMPARE(
      firstDifference(form.workspace().picture().copy(0, 10, 64, 38), source.copy(0, 10, 64, 38)),
      QString());
  QVERIFY(form.Button2->isVisible());
}

// Supplies the program's entry point for this test class. The .moc include after it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
KT_GUI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
