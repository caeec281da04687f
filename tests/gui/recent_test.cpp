// Recent pictures behind the Load button, kept across a restart; the
// picture's name in the title bar; the file dialogs' folders.

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using namespace kt::test;
using kt::app::FileDialogs;

// Loads pictures through the Load button and the recent menu and checks the list, the title bar
// and the dialog folders before and after a restart. init() gives each test its own settings,
// windows, dialog answers and message log, and cleanup() takes them down in reverse. restart()
// replaces just the windows, so what the new ones know comes from the settings that m_config keeps
// alive, or from static state such as the folders in FileDialogs.
class RecentTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void recentListAcrossARestart();
  void goneFileLeavesTheList();
  void eightAreKept();
  void dialogFoldersAcrossARestart();

 private:
  kt::app::TForm1& form() { return m_windows->form(); }
  QString picture(const QString& name) { return writeBmp(m_dir, name, patternPicture(40, 30)); }
  // The reset comes first so that the old windows are gone before the new ones are built. The
  // assignment alone would build the new set while the old one still exists.
  void restart() {
    m_windows.reset();
    m_windows = std::make_unique<MainWindows>();
  }
  // Sends aboutToShow by hand, as opening the menu would, and so reads the entries without a popup
  // that would wait for input.
  QStringList menuTexts() {
    emit form().RecentMenu->aboutToShow();
    QStringList texts;
    for (QAction* a : form().RecentMenu->actions()) texts << a->text();
    return texts;
  }

  // Lives as long as the test object, so files written by one test are still there in the next.
  QTemporaryDir m_dir;
  std::unique_ptr<TempConfig> m_config;
  std::unique_ptr<MainWindows> m_windows;
  std::unique_ptr<DialogAnswers> m_dialogs;
  std::unique_ptr<MessageLog> m_messages;
};

void RecentTest::init() {
  m_config = std::make_unique<TempConfig>();
  m_windows = std::make_unique<MainWindows>();
  m_dialogs = std::make_unique<DialogAnswers>();
  m_messages = std::make_unique<MessageLog>();
}

// The windows go before the configuration, so that they never outlive the settings they were
// started with.
void RecentTest::cleanup() {
  m_messages.reset();
  m_dialogs.reset();
  m_windows.reset();
  m_config.reset();
}

void RecentTest::recentListAcrossARestart() {
  QCOMPARE(form().windowTitle(), QStringLiteral("Korvo Tilvara 1.3"));
  // An empty list still shows one entry, a placeholder text.
  QCOMPARE(menuTexts(), QStringList{QStringLiteral("(No recent pictures)")});
  const QString a = picture(QStringLiteral("a.bmp"));
  const QString b = picture(QStringLiteral("b & c.bmp"));
  loadThroughButton(form(), *m_dialogs, a);
  loadThroughButton(form(), *m_dialogs, b);
  // The title bar shows the ampersand as it is. Menu texts need it doubled, as checked below,
  // because Qt takes a single one as the mark of a shortcut key.
  QCOMPARE(form().windowTitle(), QStringLiteral("Korvo Tilvara 1.3 - b & c.bmp"));
  QCOMPARE(form().recentPictures(), QStringList({b, a}));
  // The drop-down sits inside the Load button, which keeps its place.
  QCOMPARE(form().RecentButton->parentWidget(), form().Button1);
  QCOMPARE(form().Button1->geometry(), QRect(222, 6, 75, 25));

  restart();
  QCOMPARE(form().recentPictures(), QStringList({b, a}));
  QCOMPARE(menuTexts(),
           QStringList({QStringLiteral("&1  b && c.bmp"), QStringLiteral("&2  a.bmp")}));
  QCOMPARE(form().RecentMenu->actions().at(1)->toolTip(), a);

  // The second entry loads as Load does and moves to the top.
  form().RecentMenu->actions().at(1)->trigger();
  QCOMPARE(form().workspace().pictureName(), QStringLiteral("a"));
  QCOMPARE(form().windowTitle(), QStringLiteral("Korvo Tilvara 1.3 - a.bmp"));
  QCOMPARE(form().recentPictures(), QStringList({a, b}));
  // Loading from the list must not leave the program's current folder at the picture's folder.
  QCOMPARE(QDir::currentPath(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
  // Both questions came from the two loads through the button; the menu entry loaded without a
  // file dialog.
  QVERIFY(m_dialogs->asked.size() == 2);
  QVERIFY(m_messages->boxes.empty());
}

void RecentTest::goneFileLeavesTheList() {
  const QString a = picture(QStringLiteral("a.bmp"));
  const QString b = picture(QStringLiteral("b.bmp"));
  loadThroughButton(form(), *m_dialogs, a);
  loadThroughButton(form(), *m_dialogs, b);
  QVERIFY(QFile::remove(a));
  // The index counts from 0 with the newest first: the list is {b, a}, so 1 is the deleted a.bmp.
  form().LoadRecent(1);
  QCOMPARE(m_messages->texts(),
           QStringList{QStringLiteral("The picture %1 is no longer there; it leaves the list of "
                                      "recent pictures.")
                           .arg(a)});
  // The picture shown stays.
  QCOMPARE(form().workspace().pictureName(), QStringLiteral("b"));
  QCOMPARE(form().recentPictures(), QStringList{b});
  // Shows that the removal reached the settings and not just the list in memory.
  restart();
  QCOMPARE(form().recentPictures(), QStringList{b});
}

void RecentTest::eightAreKept() {
  QStringList loaded;
  for (int i = 1; i <= 9; ++i) {
    // Kept newest first like the program's list: after the loop it runs from p9 down to p1, one
    // more than the program keeps.
    loaded.prepend(picture(QStringLiteral("p%1.bmp").arg(i)));
    loadThroughButton(form(), *m_dialogs, loaded.front());
  }
  // Loading one again moves it up instead of adding it twice.
  loadThroughButton(form(), *m_dialogs, loaded.at(3));
  // Does to the expected list what the program should have done: p6, at index 3, moves to the
  // front and p1 drops off the end. That leaves p6, p9, p8, p7, p5, p4, p3, p2.
  loaded.move(3, 0);
  loaded.removeLast();
  QCOMPARE(form().recentPictures(), loaded);
  restart();
  QCOMPARE(form().recentPictures(), loaded);
}

void RecentTest::dialogFoldersAcrossARestart() {
  QDir(m_dir.path()).mkpath(QStringLiteral("pictures"));
  QDir(m_dir.path()).mkpath(QStringLiteral("cuts"));
  const QString pictures = m_dir.filePath(QStringLiteral("pictures"));
  const QString cuts = m_dir.filePath(QStringLiteral("cuts"));
  loadThroughButton(form(), *m_dialogs,
                    writeBmp(m_dir, QStringLiteral("pictures/p.bmp"), patternPicture(40, 30)));
  clickTab(form(), 1);
  drag(form().Image1, QPoint(10, 10), QPoint(30, 11));
  m_dialogs->answers.push_back(m_dir.filePath(QStringLiteral("cuts/c.tvl")));
  QTest::mouseClick(form().Button6, Qt::LeftButton);
  // The folder kept is that of the file answered in the dialog, separately for pictures and for
  // cutting files.
  QCOMPARE(FileDialogs::folder(FileDialogs::Folder::Pictures), pictures);
  QCOMPARE(FileDialogs::folder(FileDialogs::Folder::CuttingFiles), cuts);

  // The next start reads them from the settings.
  m_windows.reset();
  // The folders are static and outlive the windows, so they are blanked here; otherwise the checks
  // below would pass without any settings being read. This is done between the two window sets, so
  // that the closing windows do not see the blanks.
  FileDialogs::setFolder(FileDialogs::Folder::Pictures, QString());
  FileDialogs::setFolder(FileDialogs::Folder::CuttingFiles, QString());
  m_windows = std::make_unique<MainWindows>();
  QCOMPARE(FileDialogs::folder(FileDialogs::Folder::Pictures), pictures);
  QCOMPARE(FileDialogs::folder(FileDialogs::Folder::CuttingFiles), cuts);
  // A cancelled dialog keeps the folder.
  QTest::mouseClick(form().Button1, Qt::LeftButton);
  // No answer was queued for this click, which counts as a cancelled dialog.
  QCOMPARE(FileDialogs::folder(FileDialogs::Folder::Pictures), pictures);
}

KT_GUI_TEST_MAIN(RecentTest)
#include "recent_test.moc"
