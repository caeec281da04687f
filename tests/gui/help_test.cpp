/*
 * Tests the help window from the outside and the manual's HTML by itself. The window tests name a
 * help file first, create the main window set, press F1 in one of its windows and then look for a
 * visible HelpWindow among the application's top-level widgets. The manual tests read the shipped
 * file directly and check its links, its pictures and the copy in the program folder. The chosen
 * help file and the visible help window outlast a test function, so cleanup() resets both before
 * the next one.
 */
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>
#include <memory>
#include <vector>

#include "app/run_mode.h"
#include "app/ui/help_window.h"
#include "app/ui/window_sets.h"
#include "tests/core/scoped_env.h"

using kt::app::HelpWindow;

namespace {

// The manual as it is shipped, and the folder of the program that a build makes.
QString manualSource() {
  return QDir(QStringLiteral(KT_TEST_DATA_DIR))
      .filePath(QStringLiteral("../../setup/dist/tilvara.hlp"));
}
QString programFolder() { return QFileInfo(QStringLiteral(KT_TILVARA_EXE)).absolutePath(); }

// A file that can't be opened gives an empty string, which the caller must check, as the link and
// picture loops would simply find nothing in it.
QString readManual() {
  QFile in(manualSource());
  return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// A hidden help window counts as none, so null means that no manual is on the screen.
HelpWindow* shownHelpWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* help = qobject_cast<HelpWindow*>(w);
    if (help != nullptr && help->isVisible()) return help;
  }
  return nullptr;
}

// Anchors sit in the character format of text fragments, so the walk goes through each block's
// fragments and gathers the names there.
QStringList anchorNames(const QTextDocument* document) {
  QStringList names;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it)
      names += it.fragment().charFormat().anchorNames();
  }
  return names;
}

// The main window set, deleted at the end of a test.
struct MainWindows {
  // The set is deleted even when a check fails, because a failed QVERIFY returns from the test
  // function and the destructor still runs.
  MainWindows() { kt::app::createWindowSet(kt::app::WindowSet::Main, all); }
  ~MainWindows() { qDeleteAll(all); }
  MainWindows(const MainWindows&) = delete;
  MainWindows& operator=(const MainWindows&) = delete;
  std::vector<QWidget*> all;
};

// Presses F1 in the window, as the user would with the window active.
void pressF1(QWidget* window) {
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_F1);
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(m_config.isValid());
    // Set before a test creates windows, so that they find an empty settings folder.
    m_env.set("XDG_CONFIG_HOME", m_config.path().toUtf8());
  }

  void cleanup() {
    HelpWindow::setHelpFile(QString());
    if (HelpWindow* help = shownHelpWindow()) help->hide();
  }

  void f1OpensTheManualAtItsStart_data() {
    QTest::addColumn<int>("window");
    QTest::newRow("main window") << 0;
    QTest::newRow("about box") << 1;
  }
  void f1OpensTheManualAtItsStart() {
    QFETCH(int, window);
    HelpWindow::setHelpFile(manualSource());
    MainWindows windows;
    // Proves that the window found after the key press was opened by F1 and not left from an
    // earlier test.
    QVERIFY(shownHelpWindow() == nullptr);
    pressF1(windows.all.at(window));

    HelpWindow* help = shownHelpWindow();
    QVERIFY(help != nullptr);
    QVERIFY(help->browser()->toPlainText().contains(
        QStringLiteral("Korvo Tilvara cuts a picture into pieces for a web page.")));
    QVERIFY(anchorNames(help->browser()->document()).contains(QStringLiteral("context-1")));
    // The first section's heading is at the top of the view.
    QCOMPARE(help->browser()->cursorForPosition(QPoint(20, 8)).block().text().trimmed(),
             QStringLiteral("Korvo Tilvara 1.3"));
  }

  void escapeClosesTheManual() {
    HelpWindow::setHelpFile(manualSource());
    MainWindows windows;
    pressF1(windows.all.at(0));
    HelpWindow* help = shownHelpWindow();
    QVERIFY(help != nullptr);
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    // The key goes to the browser inside the window, yet the whole window has to close.
    QTest::keyClick(help->browser(), Qt::Key_Escape);
    QVERIFY(!help->isVisible());
  }

  void missingManualShowsANoteNamingTheFile() {
    QTemporaryDir empty;
    const QString missing = empty.filePath(QStringLiteral("tilvara.hlp"));
    HelpWindow::setHelpFile(missing);
    MainWindows windows;
    pressF1(windows.all.at(0));

    HelpWindow* help = shownHelpWindow();
    QVERIFY(help != nullptr);
    QVERIFY2(help->browser()->toPlainText().contains(missing),
             qPrintable(help->browser()->toPlainText()));
  }

  // Every link inside the manual leads to a section of it, and every picture
  // is inside the manual, as the help window reads it, at the size that the
  // manual gives it.
  void manualLinksAndPicturesAreSound() {
    const QString html = readManual();
    QVERIFY(!html.isEmpty());
    QTextDocument document;
    document.setHtml(html);
    // The names come from the parsed document, not from a text search, so a link target counts
    // only if QTextDocument sees it as an anchor.
    const QStringList anchors = anchorNames(&document);

    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    for (const auto& m : link.globalMatch(html)) {
      QVERIFY2(anchors.contains(m.captured(1)), qPrintable(m.captured(1)));
      ++links;
    }
    // Without this, a pattern that matches nothing would let the loop pass unnoticed.
    QVERIFY(links > 0);

    static const QRegularExpression picture(
        QStringLiteral("<img\\s+src=\"([^\"]+)\"\\s+width=\"(\\d+)\"\\s+height=\"(\\d+)\""));
    // loadResource() is protected in QTextDocument; the using declaration makes it callable here.
    struct ManualDocument : QTextDocument {
      using QTextDocument::loadResource;
    } manual;
    int pictures = 0;
    for (const auto& m : picture.globalMatch(html)) {
      QVERIFY(m.captured(1).startsWith(QStringLiteral("data:image/png;base64,")));
      const QVariant data = manual.loadResource(QTextDocument::ImageResource, QUrl(m.captured(1)));
      const QImage image = qvariant_cast<QPixmap>(data).toImage();
      QVERIFY2(!image.isNull(), qPrintable(m.captured(1).left(60)));
      QVERIFY2(!image.isNull(), qPrintable(m.captured(1)));
      QCOMPARE(image.size(), QSize(m.captured(2).toInt(), m.captured(3).toInt()));
      ++pictures;
    }
    // The pattern needs src, width and height in that order. A tag written otherwise is not
    // matched, and this count then differs.
    QCOMPARE(pictures, int(html.count(QStringLiteral("<img"))));
    QVERIFY(pictures > 0);
  }

  // A build puts the manual beside the program, where F1 looks.
  void buildPutsTheManualBesideTheProgram() {
    const QDir source = QFileInfo(manualSource()).dir();
    const QDir built(programFolder());
    for (const QString& file : {QStringLiteral("tilvara.hlp")}) {
      QFile shipped(source.filePath(file)), copy(built.filePath(file));
      QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(file));
      QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(built.filePath(file)));
      QVERIFY2(shipped.readAll() == copy.readAll(), qPrintable(file));
    }
  }

 private:
  // Declared before m_env, so the folder is removed after m_env is destroyed.
  QTemporaryDir m_config;
  kt::test::ScopedEnv m_env;
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
