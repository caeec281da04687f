#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <vector>

#include "app/run_mode.h"
#include "app/ui/fm3.h"
#include "app/ui/messages.h"
#include "app/ui/unit1.h"
#include "app/ui/window_sets.h"
#include "tests/core/scoped_env.h"

using kt::app::Messages;
using kt::app::TAboutBox;
using kt::app::TForm1;

namespace {

constexpr char kEndOfCall[] = "-- end of call --";

// A desktop in a temporary folder whose web browser is a script that appends
// its arguments, one per line, and an end line for each start to a log.
// Its folders and the browser's path hold blanks.
class FakeBrowser {
 public:
  FakeBrowser() {
    m_env.set("XDG_CONFIG_HOME", path("config").toUtf8());
    m_env.set("XDG_CONFIG_DIRS", path("etc").toUtf8());
    m_env.set("XDG_DATA_HOME", path("data").toUtf8());
    m_env.set("XDG_DATA_DIRS", path("share").toUtf8());
    m_env.unset("XDG_CURRENT_DESKTOP");
    const QString script = path("bin dir/fake browser");
    write(script,
          "#!/bin/sh\n"
          "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo '" +
              QByteArray(kEndOfCall) + "'; } >> \"" + log().toUtf8() + "\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(path("data/applications/fake.desktop"),
          "[Desktop Entry]\nType=Application\nName=Fake\nExec=\"" + script.toUtf8() + "\" %U\n");
    write(path("config/mimeapps.list"), "[Default Applications]\ntext/html=fake.desktop\n");
  }

  QString path(const QString& relative) const { return m_dir.filePath(relative); }
  QString log() const { return path("calls.log"); }

  // The arguments of each start, in order.
  QList<QStringList> calls() const {
    QFile in(log());
    if (!in.open(QIODevice::ReadOnly)) return {};
    QList<QStringList> calls{{}};
    for (const QString& line : QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts)) {
      if (line == QLatin1String(kEndOfCall)) {
        calls.append(QStringList());
      } else {
        calls.last().append(line);
      }
    }
    calls.removeLast();  // what follows the last end line is not a finished start
    return calls;
  }

  // The browser runs detached: polls until it has finished count starts.
  bool waitForCalls(int count) const {
    for (int i = 0; i < 200; ++i) {
      if (calls().size() >= count) return true;
      QThread::msleep(50);
    }
    return false;
  }

 private:
  static void write(const QString& file, const QByteArray& text) {
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
  }

  QTemporaryDir m_dir;
  kt::test::ScopedEnv m_env;
};

// The main window set, created with the current folder in startDir, so that
// startDir becomes StartDir; the current folder is put back afterwards.
class MainWindows {
 public:
  explicit MainWindows(const QString& startDir) {
    const QString before = QDir::currentPath();
    QDir().mkpath(startDir);
    QDir::setCurrent(startDir);
    kt::app::createWindowSet(kt::app::WindowSet::Main, m_all);
    QDir::setCurrent(before);
  }
  ~MainWindows() { qDeleteAll(m_all); }
  MainWindows(const MainWindows&) = delete;
  MainWindows& operator=(const MainWindows&) = delete;

  TForm1* form() const { return qobject_cast<TForm1*>(m_all.at(0)); }
  TAboutBox* about() const { return qobject_cast<TAboutBox*>(m_all.at(1)); }

 private:
  std::vector<QWidget*> m_all;
};

// Answers the completion question of a split.
void answer(Messages::Answer reply) {
  Messages::setHandler([reply](Messages::Kind, const QString&, bool yesNo) {
    return yesNo ? reply : Messages::Answer::Ok;
  });
}

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { Messages::setHandler({}); }

  // The page's path reaches the browser whole, blanks and all, as one argument.
  void yesOpensThePageAsOneArgument() {
    FakeBrowser browser;
    MainWindows windows(browser.path("my start dir"));
    TForm1* form = windows.form();
    QCOMPARE(QFileInfo(form->workspace().startDir()).canonicalFilePath(),
             QFileInfo(browser.path("my start dir")).canonicalFilePath());
    const QString picture = browser.path("my pictures/sea view.jpg");
    QDir().mkpath(QFileInfo(picture).path());
    QVERIFY(QFile::copy(QStringLiteral(KT_TEST_DATA_DIR "/pictures/f.jpg"), picture));
    form->LoadPicture(picture);

    answer(Messages::Answer::Yes);
    form->Button2->click();

    const QString page =
        QDir(form->workspace().startDir()).filePath(QStringLiteral("sea view/sea view.htm"));
    QVERIFY(QFileInfo(page).isFile());
    QVERIFY(browser.waitForCalls(1));
    QFile log(browser.log());
    QVERIFY(log.open(QIODevice::ReadOnly));
    qInfo().noquote() << "The browser's log:\n" + QString::fromUtf8(log.readAll());
    QCOMPARE(browser.calls(), QList<QStringList>{{page}});
  }

  // After No the only start is the one that the about box's button makes.
  void noStartsNothing() {
    FakeBrowser browser;
    MainWindows windows(browser.path("start"));
    windows.form()->LoadPicture(QStringLiteral(KT_TEST_DATA_DIR "/pictures/f-24.bmp"));
    answer(Messages::Answer::No);
    windows.form()->Button2->click();
    QVERIFY(QFileInfo(browser.path("start/f-24/f-24.htm")).isFile());

    windows.about()->WebButton1->click();
    QVERIFY(browser.waitForCalls(1));
    QCOMPARE(browser.calls(), QList<QStringList>{{TAboutBox::kHomePage}});
  }

  void aboutBoxWebButtonsOpenTheirAddresses() {
    FakeBrowser browser;
    MainWindows windows(browser.path("start"));
    windows.about()->WebButton1->click();
    QVERIFY(browser.waitForCalls(1));
    windows.about()->WebButton2->click();
    QVERIFY(browser.waitForCalls(2));
    QCOMPARE(browser.calls(),
             (QList<QStringList>{{TAboutBox::kHomePage}, {TAboutBox::kDownloadPage}}));
  }

  // A desktop whose only word on web pages is the system's defaults.list,
  // as on a machine where nobody ever chose a browser.
  void systemDefaultsListFindsTheBrowser() {
    FakeBrowser browser;
    QVERIFY(QFile::remove(browser.path("config/mimeapps.list")));
    QDir().mkpath(browser.path("share/applications"));
    QFile list(browser.path("share/applications/defaults.list"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\ntext/html=fake.desktop\n");
    list.close();
    MainWindows windows(browser.path("start"));
    windows.about()->WebButton1->click();
    QVERIFY(browser.waitForCalls(1));
    QCOMPARE(browser.calls(), QList<QStringList>{{TAboutBox::kHomePage}});
  }

  // Without a mail program the desktop's opener gets the mailto link.
  void mailButtonFallsBackToTheOpener() {
    FakeBrowser browser;
    kt::test::ScopedEnv env;
    QDir().mkpath(browser.path("opener"));
    QVERIFY(QFile::copy(browser.path("bin dir/fake browser"), browser.path("opener/xdg-open")));
    env.set("PATH", browser.path("opener").toUtf8() + ":" + qgetenv("PATH"));
    MainWindows windows(browser.path("start"));
    windows.about()->MailButton->click();
    QVERIFY(browser.waitForCalls(1));
    QCOMPARE(browser.calls(), QList<QStringList>{{QStringLiteral("mailto:") +
                                                  QString::fromLatin1(TAboutBox::kMailAddress)}});
  }
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
