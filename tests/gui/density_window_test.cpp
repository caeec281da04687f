// The Density box: offered for the styles that lay pieces out at several
// densities, a split at 2x writes every piece at 1x and 2x, and the choice
// is kept in the settings as "Density" for the next start.

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"
#include "platform/registry.h"
#include "platform/settings_key.h"

using namespace kt::test;
using kt::platform::Registry;
using kt::platform::RootKey;

class DensityWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void densityBoxSplitsAtEachDensityAndIsKept();
  void drawnLinesSnapToTheDensitysMultiples();
};

void DensityWindowTest::densityBoxSplitsAtEachDensityAndIsKept() {
  QTemporaryDir dir;
  WindowSession session;
  kt::app::TForm1& form = session.form();
  QCOMPARE(form.DensityBox->currentIndex(), 0);  // 1x at first
  for (int i = 0; i < form.PageStyleBox->count(); ++i) {
    form.PageStyleBox->setCurrentIndex(i);
    const QString style = form.PageStyleBox->currentText();
    QCOMPARE(form.DensityBox->isEnabled(), style != "Classic" && style != "Zoom");
  }
  loadThroughButton(form, session.dialogs,
                    writeBmp(dir, QStringLiteral("pic.bmp"), patternPicture(90, 60)));
  form.PageStyleBox->setCurrentIndex(form.PageStyleBox->findText(QStringLiteral("Responsive")));
  form.DensityBox->setCurrentIndex(1);  // 2x
  session.startIn(dir.filePath(QStringLiteral("out")));
  {
    MessageLog log(kt::app::Messages::Answer::No);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
  }
  const QDir out(dir.filePath(QStringLiteral("out/pic")));
  QCOMPARE(out.entryList(QDir::Files, QDir::Name),
           QStringList({"pic.htm", "pic_1_1.jpg", "pic_1_1@2x.jpg"}));
  QCOMPARE(QImage(out.filePath(QStringLiteral("pic_1_1.jpg"))).size(), QSize(45, 30));
  QCOMPARE(QImage(out.filePath(QStringLiteral("pic_1_1@2x.jpg"))).size(), QSize(90, 60));

  session.restart();
  {
    Registry reg(RootKey::LocalMachine);
    QVERIFY(reg.openKey(QString::fromLatin1(kt::platform::kSettingsKey), false));
    QCOMPARE(reg.readInteger(QStringLiteral("Density")), 2);
  }
  QCOMPARE(session.form().DensityBox->currentIndex(), 1);
}

void DensityWindowTest::drawnLinesSnapToTheDensitysMultiples() {
  QTemporaryDir dir;
  WindowSession session;
  kt::app::TForm1& form = session.form();
  loadThroughButton(form, session.dialogs,
                    writeBmp(dir, QStringLiteral("pic.bmp"), patternPicture(90, 60)));
  form.PageStyleBox->setCurrentIndex(form.PageStyleBox->findText(QStringLiteral("Responsive")));
  form.DensityBox->setCurrentIndex(2);  // 3x
  clickTab(form, 1);
  // Sideways from y 31: a horizontal line, on 30.
  drag(form.Image1, QPoint(20, 31), QPoint(70, 36));
  QCOMPARE(form.workspace().lines().store(), QStringList{QStringLiteral("x30")});
  QVERIFY(form.Label6->text().endsWith(QStringLiteral("density 3x: cuts snap to multiples of 3")));

  // At 1x lines go where they are drawn, and the counter says nothing of it.
  form.DensityBox->setCurrentIndex(0);
  drag(form.Image1, QPoint(20, 44), QPoint(70, 49));
  QCOMPARE(form.workspace().lines().store().last(), QStringLiteral("x44"));
  QVERIFY(!form.Label6->text().contains(QStringLiteral("density")));
}

KT_GUI_TEST_MAIN(DensityWindowTest)
#include "density_window_test.moc"
