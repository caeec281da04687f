// The "Also AVIF" and "Also WebP" boxes below the format buttons: where
// they apply, the pieces of a split in each format and the page that offers
// them; the choice kept in the settings as "AlsoFormats" for the next start.

#include <QCheckBox>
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

namespace {

// The caption is compared with its mnemonic ampersand, so AVIF is found as "AVI&F", not "AVIF".
// Gives null when no button matches; the caller checks before using it.
QRadioButton* formatButton(kt::app::TForm1& form, const QString& caption) {
  for (QRadioButton* button : form.findChildren<QRadioButton*>()) {
    if (button->text() == caption) return button;
  }
  return nullptr;
}

}  // namespace

class AlsoFormatsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void boxesApplyWhereThePageOffersFormats();
  void splitWritesEveryFormatAndTheChoiceIsKept();
};

void AlsoFormatsWindowTest::boxesApplyWhereThePageOffersFormats() {
  WindowSession session;
  kt::app::TForm1& form = session.form();
  QRadioButton* avif = formatButton(form, QStringLiteral("AVI&F"));
  QVERIFY(avif != nullptr);
  const struct {
    const char* style;
    QRadioButton* format;
    bool avifEnabled, webpEnabled, shown;
  } cases[] = {
      {"Classic", form.RadioButton1, false, false, true},
      {"Responsive", form.RadioButton1, true, true, true},
      {"Image map", form.RadioButton3, true, true, true},
      // The chosen format is the page's own; BMP pieces have no page.
      {"Responsive", avif, false, true, true},
      {"Responsive", form.RadioButton2, false, false, true},
      // The zoom page's tiles take the row.
      {"Zoom", form.RadioButton1, false, false, false},
      // The e-mail page's row holds its base address instead.
      {"E-mail", form.RadioButton1, false, false, false},
  };
  // All rows run on one window, so what a row leaves behind reaches the next; each sets both style
  // and format to be independent of that.
  for (const auto& c : cases) {
    form.PageStyleBox->setCurrentText(QLatin1String(c.style));
    c.format->click();
    // Names the row in a failure, as every row fails at the same source lines.
    const QByteArray where = QByteArray(c.style) + " " + c.format->text().toLatin1();
    QVERIFY2(form.CheckBoxAlsoAvif->isEnabled() == c.avifEnabled, where);
    QVERIFY2(form.CheckBoxAlsoWebp->isEnabled() == c.webpEnabled, where);
    QVERIFY2(form.CheckBoxAlsoAvif->isVisible() == c.shown, where);
    QVERIFY2(form.BaseUrlEdit->isVisible() == (QLatin1String(c.style) == "E-mail"), where);
  }
}

void AlsoFormatsWindowTest::splitWritesEveryFormatAndTheChoiceIsKept() {
  QTemporaryDir dir;
  WindowSession session;
  kt::app::TForm1& form = session.form();
  QVERIFY(!form.CheckBoxAlsoAvif->isChecked() && !form.CheckBoxAlsoWebp->isChecked());
  loadThroughButton(form, session.dialogs,
                    writeBmp(dir, QStringLiteral("pic.bmp"), patternPicture(40, 30)));
  // Set directly instead of clicked: the window is still on Classic, where both boxes are disabled
  // and would ignore a mouse click.
  form.CheckBoxAlsoWebp->setChecked(true);
  form.CheckBoxAlsoAvif->setChecked(true);
  // Each split gets its own start folder, so the second listing can't contain files of the first.
  // The pieces land in a subfolder named after the picture, here "pic".
  const auto split = [&](const QString& folder) {
    session.startIn(dir.filePath(folder));
    MessageLog log(kt::app::Messages::Answer::No);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    return QDir(dir.filePath(folder + QStringLiteral("/pic")));
  };
  // The Classic page shows the chosen format alone.
  const QDir classic = split(QStringLiteral("classic"));
  QCOMPARE(classic.entryList(QDir::Files, QDir::Name), (QStringList{"pic.htm", "pic_1_1.jpg"}));

  form.PageStyleBox->setCurrentText(QStringLiteral("Responsive"));
  const QDir responsive = split(QStringLiteral("responsive"));
  // No lines are drawn, so the whole 40 x 30 picture is the single piece 1_1, written once per
  // format: the chosen JPEG and both extras.
  QCOMPARE(responsive.entryList(QDir::Files, QDir::Name),
           (QStringList{"pic.htm", "pic_1_1.avif", "pic_1_1.jpg", "pic_1_1.webp"}));
  // A browser takes the first source it supports, so AVIF must stand before WebP, with the JPEG
  // left to the img. WebP was ticked first above, so the order of ticking must not show here.
  QVERIFY(readFile(responsive.filePath(QStringLiteral("pic.htm")))
              .contains("<picture><source type=\"image/avif\" srcset=\"pic_1_1.avif\" "
                        "width=\"40\" height=\"30\"><source type=\"image/webp\" "
                        "srcset=\"pic_1_1.webp\" width=\"40\" height=\"30\"><img "));

  // One box off and one on: both start unticked, so a ticked AVIF after the restart can only come
  // from the settings, and an unticked WebP shows that the removal was kept too.
  form.CheckBoxAlsoWebp->setChecked(false);
  session.restart();
  {
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(QString::fromLatin1(kt::platform::kSettingsKey), false));
    QCOMPARE(reg.readString(QStringLiteral("AlsoFormats")), QStringLiteral("avif"));
  }
  // The window is asked for again, because the reference held in form was taken before the
  // restart.
  QVERIFY(session.form().CheckBoxAlsoAvif->isChecked());
  QVERIFY(!session.form().CheckBoxAlsoWebp->isChecked());
}

KT_GUI_TEST_MAIN(AlsoFormatsWindowTest)
#include "also_formats_window_test.moc"
