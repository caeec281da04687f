// The page settings beside Save As: the page style box and the e-mail
// page's base address, kept in the settings store, and a split of each
// style from the window with the window's own texts.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"
#include "platform/registry.h"

using namespace kt::test;
using kt::platform::Registry;
using kt::platform::RootKey;

// Tests the page style box and the base address field beside it, both as the window shows them and
// as they reach the settings store and the written page. The first test fixes the list of styles
// and when the address can be edited, and the second carries both values from one set of windows
// to the next. The last is driven by a data table: each row picks a style and an address, splits a
// small picture and checks either the files and page or the error message. Each test function
// creates its own TempConfig ahead of the windows, so the windows are destroyed first.
class PageStyleWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void styleBoxAndBaseAddressField();
  void styleAndBaseAddressComeBackNextRun();
  void splitOfEachStyle_data();
  void splitOfEachStyle();
};

void PageStyleWindowTest::styleBoxAndBaseAddressField() {
  TempConfig config;
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  QStringList items;
  for (int i = 0; i < form.PageStyleBox->count(); ++i) items << form.PageStyleBox->itemText(i);
  QCOMPARE(items, QStringList({"Classic", "Responsive", "E-mail", "Image map", "Zoom"}));
  QCOMPARE(form.PageStyleBox->currentText(), QStringLiteral("Classic"));
  QVERIFY(form.PageStyleBox->isVisible());
  // The address is for the e-mail page only.
  for (int i = 0; i < form.PageStyleBox->count(); ++i) {
    form.PageStyleBox->setCurrentIndex(i);
    QCOMPARE(form.BaseUrlEdit->isEnabled(), form.PageStyleBox->currentText() == "E-mail");
  }
}

// Each scope stands for one run of the program, and the single TempConfig outlives them all, so
// what one run stores is what the next one reads.
void PageStyleWindowTest::styleAndBaseAddressComeBackNextRun() {
  TempConfig config;
  {
    MainWindows windows;
    kt::app::TForm1& form = windows.form();
    // The style has to be chosen before the typing: the address field is enabled only for E-mail,
    // and a disabled field takes no key events.
    form.PageStyleBox->setCurrentIndex(form.PageStyleBox->findText(QStringLiteral("E-mail")));
    QTest::keyClicks(form.BaseUrlEdit, QStringLiteral("https://mail.example/p/"));
    QTest::mouseClick(form.Button3, Qt::LeftButton);  // Exit
  }
  {
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE\\Korvo Tilvara"), false));
    // The store holds the style as a word of its own, "email", not as the caption "E-mail", so
    // renaming a caption need not change stored settings.
    QCOMPARE(reg.readString(QStringLiteral("PageStyle")), QStringLiteral("email"));
    QCOMPARE(reg.readString(QStringLiteral("BaseURL")), QStringLiteral("https://mail.example/p/"));
    // A style this program does not know keeps the Classic page next time.
    reg.writeString(QStringLiteral("PageStyle"), QStringLiteral("fancy"));
  }
  {
    MainWindows windows;
    QCOMPARE(windows.form().PageStyleBox->currentText(), QStringLiteral("Classic"));
    // The unknown style costs only the style: the address stored next to it still comes back.
    QCOMPARE(windows.form().BaseUrlEdit->text(), QStringLiteral("https://mail.example/p/"));
    windows.form().PageStyleBox->setCurrentIndex(
        windows.form().PageStyleBox->findText(QStringLiteral("Responsive")));
    QTest::mouseClick(windows.form().Button3, Qt::LeftButton);
  }
  MainWindows windows;
  QCOMPARE(windows.form().PageStyleBox->currentText(), QStringLiteral("Responsive"));
  // The field's enabled state must follow the restored style at start, without anyone changing the
  // box.
  QVERIFY(!windows.form().BaseUrlEdit->isEnabled());
}

// Values in a row are streamed in the order of these columns, and the test fetches them by the
// same names. An empty error marks a row whose split must succeed.
void PageStyleWindowTest::splitOfEachStyle_data() {
  QTest::addColumn<QString>("style");
  QTest::addColumn<QString>("baseUrl");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QByteArray>("pageHas");
  QTest::addColumn<QString>("error");
  QTest::newRow("responsive") << "Responsive"
                              << "" << QStringList{"pic.htm", "pic_1_1.jpg"}
                              << QByteArray("<!DOCTYPE html>") << "";
  QTest::newRow("e-mail") << "E-mail"
                          << "https://m.example/p" << QStringList{"pic.htm", "pic_1_1.jpg"}
                          << QByteArray("src=\"https://m.example/p/pic_1_1.jpg\"") << "";
  QTest::newRow("map") << "Image map"
                       << "" << QStringList{"pic.htm", "pic.jpg"}
                       << QByteArray("usemap=\"#kt-map\"") << "";
  // The tiles, the viewer and the pyramid's folders beside the page.
  QTest::newRow("zoom") << "Zoom"
                        << "" << QStringList{"pic.dzi", "pic.htm", "pic.jpg"}
                        << QByteArray("<script src=\"openseadragon/openseadragon.min.js\">") << "";
  // The files and page text stay empty because the test returns before it compares them when an
  // error is expected.
  QTest::newRow("e-mail, bad address")
      << "E-mail"
      << "www.example" << QStringList{} << QByteArray()
      << "The base address 'www.example' is not an absolute http or https address, such as "
         "https://example.com/pictures/";
}

void PageStyleWindowTest::splitOfEachStyle() {
  QFETCH(QString, style);
  QFETCH(QString, baseUrl);
  QFETCH(QStringList, files);
  QFETCH(QByteArray, pageHas);
  QFETCH(QString, error);
  TempConfig config;
  QTemporaryDir dir;
  MainWindows windows;
  DialogAnswers dialogs;
  MessageLog messages(kt::app::Messages::Answer::No);
  kt::app::TForm1& form = windows.form();
  form.workspace().setStartDir(dir.path());
  loadThroughButton(form, dialogs,
                    writeBmp(dir, QStringLiteral("pic.bmp"), patternPicture(40, 30)));
  form.PageStyleBox->setCurrentIndex(form.PageStyleBox->findText(style));
  // Setting the text from code works on a disabled field too, so the same line serves the styles
  // that take no address.
  form.BaseUrlEdit->setText(baseUrl);
  const QString folder = dir.filePath(QStringLiteral("pic"));
  if (!error.isEmpty()) {
    clickFailing(form.Button2);
    QCOMPARE(messages.texts(), QStringList{error});
    // A refused address must leave nothing behind, not even the output folder.
    QVERIFY(!QDir(folder).exists());
    return;
  }
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  // Only plain files are listed, sorted by name, so the expected lists must be in that order and
  // subfolders do not count.
  QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), files);
  QVERIFY(readFile(QDir(folder).filePath(QStringLiteral("pic.htm"))).contains(pageHas));
  // The window's texts are those of every split.
  QCOMPARE(messages.texts(),
           QStringList{QStringLiteral("All pieces of image was saved in %1 directory!\n\rDo you "
                                      "want to preview pic.htm file?")
                           .arg(QDir::toNativeSeparators(folder))});
}

KT_GUI_TEST_MAIN(PageStyleWindowTest)
#include "page_style_window_test.moc"
