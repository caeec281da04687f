// Stored window bounds that would put the main window out of reach are
// fitted onto the screen at start-up.
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "gui_test_support.h"
#include "platform/registry.h"

using kt::platform::Registry;
using kt::platform::RootKey;
using namespace kt::test;

// Writes window bounds under the settings key, starts the main window and checks where it ends up.
// The order matters: TempConfig comes first, then the stored values, and only then MainWindows,
// because the bounds are applied at start-up. One test stores bounds that need fitting, the other
// a position that must be kept.
class StoredBoundsTest : public QObject {
  Q_OBJECT

 private slots:
  void fittedOntoTheScreen_data() {
    QTest::addColumn<QRect>("stored");
    QTest::newRow("left of 2000") << QRect(2000, 40, 624, 400);
    // This is 4992 x 3200 pixels, so on a smaller screen moving the window is not enough and it
    // has to shrink.
    QTest::newRow("saved at scale factor 2") << QRect(80, 80, 2 * 624 * 4, 2 * 400 * 4);
    // The right edge is at -3000 + 700 - 1 = -2301, so nothing shows on a screen that begins at 0.
    QTest::newRow("above and left") << QRect(-3000, -900, 700, 450);
  }
  void fittedOntoTheScreen() {
    QFETCH(QRect, stored);
    TempConfig config;
    {
      // The block ends the life of reg before the window is created.
      Registry reg(RootKey::LocalMachine);
      QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE\\Korvo Tilvara"), true));
      reg.writeInteger(QStringLiteral("Left"), stored.x());
      reg.writeInteger(QStringLiteral("Top"), stored.y());
      reg.writeInteger(QStringLiteral("Width"), stored.width());
      reg.writeInteger(QStringLiteral("Height"), stored.height());
    }
    MainWindows windows;
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(windows.form().pos(), windows.form().size());
    QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                     .arg(placed.x())
                                                     .arg(placed.y())
                                                     .arg(placed.width())
                                                     .arg(placed.height())
                                                     .arg(screen.width())
                                                     .arg(screen.height())));
  }

  // Bounds that fit stay exactly as stored.
  void boundsThatFitStay() {
    TempConfig config;
    {
      Registry reg(RootKey::LocalMachine);
      QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE\\Korvo Tilvara"), true));
      // Width and Height are not stored, so the 624 x 400 checked below is the size used without
      // them.
      reg.writeInteger(QStringLiteral("Left"), 30);
      reg.writeInteger(QStringLiteral("Top"), 50);
    }
    MainWindows windows;
    QCoreApplication::processEvents();
    QCOMPARE(windows.form().pos(), QPoint(30, 50));
    QCOMPARE(windows.form().size(), QSize(624, 400));
  }
};

QTEST_MAIN(StoredBoundsTest)
#include "stored_bounds_test.moc"
