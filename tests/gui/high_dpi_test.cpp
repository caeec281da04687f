// The picture at 100 % on a screen with a device pixel ratio of 2: one
// device pixel per picture pixel, and the mouse still lands on picture
// pixels.

#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using namespace kt::test;

class HighDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void truePixelsAtFullSize() {
    TempConfig config;
    MainWindows windows;
    DialogAnswers dialogs;
    kt::app::TForm1& form = windows.form();
    QCOMPARE(form.devicePixelRatioF(), 2.0);
    QTemporaryDir dir;
    const QImage original = patternPicture(300, 200);
    dialogs.answers.push_back(writeBmp(dir, QStringLiteral("p.bmp"), original));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // 300 x 200 device pixels fit the viewport's 1216 x 480: true size.
    QCOMPARE(form.zoom(), 1.0);
    QCOMPARE(form.Image1->size(), QSize(150, 100));
    QImage shown = form.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1.0);
    QCOMPARE(firstDifference(shown, original), QString());

    // A line at the logical point (40, 30) lies on picture row 60.
    clickTab(form, 1);
    drag(form.Image1, QPoint(40, 30), QPoint(90, 31));
    QCOMPARE(form.workspace().lines().store(), QStringList{QStringLiteral("x60")});

    // At 200 % a picture pixel is a logical pixel.
    form.setZoom(2.0, QPointF(0, 0));
    QCOMPARE(form.Image1->size(), QSize(300, 200));
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  kt::app::Application app(argc, argv);
  HighDpiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "high_dpi_test.moc"
