/*
 * Checks how the default browser and mail program are found on an XDG desktop, and how a page or a
 * mail link is handed to them. FakeDesktop points the XDG variables and PATH into a temporary
 * folder, then the tests write desktop entries and list files there and ask GetBrowserPath which
 * program wins. The tests that start something use small shell scripts as the programs; these log
 * their argument count and arguments to a file. As the programs run detached, the tests poll for
 * that file before they compare it.
 */
#include "platform/browser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <map>

#include "scoped_env.h"

using kt::platform::browserPathFromCommand;
using kt::platform::GetBrowserPath;
using kt::platform::OpenInBrowser;

namespace {

// A space ends the path only outside quotes, and the quotes themselves are dropped even in the
// middle of a word: C:\a"b"\x.exe -n gives C:\ab\x.exe. A quote that is never closed runs to the
// end of the command, and an empty command or an empty pair of quotes gives an empty path.
TEST(Browser, TakesTheProgramPathFromTheOpenCommand) {
  const std::vector<std::pair<QString, QString>> cases = {
      {R"("C:\BROWSER\BROWSE.EXE" -nohome)", R"(C:\BROWSER\BROWSE.EXE)"},
      {R"(C:\BROWSER\BROWSE.EXE %1)", R"(C:\BROWSER\BROWSE.EXE)"},
      {R"(C:\BROWSER\BROWSE.EXE)", R"(C:\BROWSER\BROWSE.EXE)"},
      {R"("C:\Program Files\Browser\browser.exe" "%1")", R"(C:\Program Files\Browser\browser.exe)"},
      {R"("C:\Program Files\Browser\browser.exe")", R"(C:\Program Files\Browser\browser.exe)"},
      {R"(C:\a"b"\x.exe -n)", R"(C:\ab\x.exe)"},
      {"firefox-esr %u", "firefox-esr"},
      {R"("/opt/My Browser/run" --new-window %U)", "/opt/My Browser/run"},
      {R"("/opt/unclosed quote)", "/opt/unclosed quote"},
      {"", ""},
      {R"("")", ""},
  };
  for (const auto& [command, expected] : cases) {
    EXPECT_EQ(browserPathFromCommand(command), expected) << command.toStdString();
  }
}

// A desktop set up in a temporary folder: the four XDG folder variables and
// the desktop names point into it for the life of the object.
class FakeDesktop {
 public:
  FakeDesktop() {
    m_env.set("XDG_CONFIG_HOME", path("config").toUtf8());
    m_env.set("XDG_CONFIG_DIRS", (path("etc1") + ':' + path("etc2")).toUtf8());
    m_env.set("XDG_DATA_HOME", path("data").toUtf8());
    // The XDG base directory specification has relative paths ignored, so the middle entry must
    // not disturb the search of share1 and then share2.
    m_env.set("XDG_DATA_DIRS", (path("share1") + ":relative:" + path("share2")).toUtf8());
    // The desktop names of the machine running the test would otherwise add their own lists to the
    // search.
    m_env.unset("XDG_CURRENT_DESKTOP");
    // The desktop's opener is a script that logs its arguments, found
    // before any opener of the machine.
    write("opener/xdg-open",
          "#!/bin/sh\n{ printf '%s\\n' \"$#\" \"$@\"; } >> \"$(dirname \"$0\")/calls.log\"\n");
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    QFile::setPermissions(path("opener/xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The old PATH stays behind the new folder because the scripts themselves need programs such
    // as dirname from it.
    m_env.set("PATH", path("opener").toUtf8() + ":" + qgetenv("PATH"));
  }

  QString path(const QString& relative) const { return m_dir.filePath(relative); }
  // What the opener was started with: per start, the count and the arguments.
  QByteArray openerCalls() const {
    // No log yet reads as an empty array, the same as an opener that was never started.
    QFile in(path("opener/calls.log"));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  // The opener runs detached: waits until its log holds that many lines.
  QByteArray waitForOpener(qsizetype lines) const {
    // Gives up after 400 waits of 50 ms, about 20 seconds, and returns what is there, so a missing
    // start fails the comparison instead of hanging. A start with one argument adds two lines, the
    // count and the argument, and the log grows with each start.
    for (int i = 0; i < 400 && openerCalls().count('\n') < lines; ++i) QThread::msleep(50);
    return openerCalls();
  }
  void setDesktops(const QByteArray& names) { m_env.set("XDG_CURRENT_DESKTOP", names); }

  // The ASSERT macros need a function returning void, and on failure they leave only this
  // function: the caller goes on. An existing file is replaced, so a list file holds just what the
  // last call wrote.
  void write(const QString& relative, const QByteArray& text) const {
    const QString file = path(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  // The text/plain line comes first so that a lookup has to match the type and not just take the
  // first line of the group. Empty ids leave a text/html key without a value.
  void setDefault(const QString& listFile, const QByteArray& ids,
                  const QByteArray& group = "Default Applications") const {
    write(listFile, "[" + group + "]\ntext/plain=other.desktop\ntext/html=" + ids + "\n");
  }
  // An installed entry whose program is named after it.
  void install(const QString& folder, const QByteArray& id) const {
    // The program need not exist, since its path only shows which entry was chosen: a.desktop
    // gives /bin/a.desktop. The second group makes the entry end before the file does.
    write(folder + "/applications/" + id,
          "[Desktop Entry]\nName=" + id + "\nExec=/bin/" + id + " %U\n[Desktop Action x]\n");
  }

 private:
  QTemporaryDir m_dir;
  // Declared after m_dir, so it is destroyed first, while the temporary folder still exists.
  kt::test::ScopedEnv m_env;
};

// Where an entry is installed does not decide, only the order of the lists: c.desktop lives in
// share2 but wins when share1's list names it and share2's list names a.desktop.
TEST(Browser, FindsTheDefaultEntryInTheXdgOrder) {
  struct Case {
    const char* what;
    std::map<QString, QByteArray> defaults;  // mimeapps.list file -> ids for text/html
    QByteArray desktops;
    QString expected;
  };
  // With the desktops Mine:OTHER:last there is no list for Mine, so OTHER comes next; its list has
  // the name in lower case, and b.desktop wins over last's c.desktop. In "gone.desktop;
  // c.desktop;a.desktop" the first id is not installed and the space before the second does not
  // count.
  const std::vector<Case> cases = {
      {"config home first",
       {{"config/mimeapps.list", "a.desktop"}, {"etc1/mimeapps.list", "b.desktop"}},
       "",
       "/bin/a.desktop"},
      {"config dirs before data home",
       {{"etc2/mimeapps.list", "b.desktop"}, {"data/applications/mimeapps.list", "a.desktop"}},
       "",
       "/bin/b.desktop"},
      {"data dirs in their order",
       {{"share2/applications/mimeapps.list", "a.desktop"},
        {"share1/applications/mimeapps.list", "c.desktop"}},
       "",
       "/bin/c.desktop"},
      {"desktop lists before the plain one, in the desktops' order",
       {{"config/mimeapps.list", "a.desktop"},
        {"config/other-mimeapps.list", "b.desktop"},
        {"config/last-mimeapps.list", "c.desktop"}},
       "Mine:OTHER:last",
       "/bin/b.desktop"},
      {"first installed of a list",
       {{"config/mimeapps.list", "gone.desktop; c.desktop;a.desktop"}},
       "",
       "/bin/c.desktop"},
      {"no installed entry in a list: the next file",
       {{"config/mimeapps.list", "gone.desktop"}, {"etc1/mimeapps.list", "a.desktop"}},
       "",
       "/bin/a.desktop"},
      {"nothing set", {{"config/mimeapps.list", ""}}, "", ""},
  };
  for (const Case& c : cases) {
    // A new desktop for each case keeps the lists of one case out of the next.
    FakeDesktop desktop;
    desktop.install("data", "a.desktop");
    desktop.install("share1", "b.desktop");
    desktop.install("share2", "c.desktop");
    if (!c.desktops.isEmpty()) desktop.setDesktops(c.desktops);
    for (const auto& [file, ids] : c.defaults) desktop.setDefault(file, ids);
    EXPECT_EQ(GetBrowserPath(), c.expected) << c.what;
  }
}

// The only default names an entry that is not installed, so the search goes on to the added
// associations, where share1's list comes before share2's.
TEST(Browser, FallsBackToAddedAssociations) {
  FakeDesktop desktop;
  desktop.install("share2", "c.desktop");
  desktop.install("data", "a.desktop");
  desktop.setDefault("config/mimeapps.list", "gone.desktop");
  desktop.setDefault("share1/applications/mimeapps.list", "c.desktop", "Added Associations");
  desktop.setDefault("share2/applications/mimeapps.list", "a.desktop", "Added Associations");
  EXPECT_EQ(GetBrowserPath(), "/bin/c.desktop");
}

// The folder order outranks the kind of list: share1's mimeinfo.cache is used before share2's
// defaults.list, and only within one folder does defaults.list come first.
TEST(Browser, ReadsTheOlderListsOfTheDataFolders) {
  struct Case {
    const char* what;
    std::map<QString, QByteArray> lists;  // list file -> its text/html line's ids
    QString expected;
  };
  const std::vector<Case> cases = {
      {"only a system defaults.list",
       {{"share2/applications/defaults.list", "c.desktop"}},
       "/bin/c.desktop"},
      {"data home before the system",
       {{"share1/applications/defaults.list", "b.desktop"},
        {"data/applications/defaults.list", "a.desktop"}},
       "/bin/a.desktop"},
      {"any mimeapps.list default first",
       {{"data/applications/defaults.list", "a.desktop"},
        {"share2/applications/mimeapps.list", "c.desktop"}},
       "/bin/c.desktop"},
      {"defaults.list before the cache of its folder",
       {{"share1/applications/mimeinfo.cache", "b.desktop"},
        {"share1/applications/defaults.list", "c.desktop"}},
       "/bin/c.desktop"},
      {"a folder's cache before the next folder's defaults.list",
       {{"share1/applications/mimeinfo.cache", "gone.desktop;b.desktop"},
        {"share2/applications/defaults.list", "c.desktop"}},
       "/bin/b.desktop"},
      {"an entry not installed: the next list",
       {{"data/applications/defaults.list", "gone.desktop"},
        {"share2/applications/defaults.list", "a.desktop"}},
       "/bin/a.desktop"},
  };
  for (const Case& c : cases) {
    FakeDesktop desktop;
    desktop.install("data", "a.desktop");
    desktop.install("share1", "b.desktop");
    desktop.install("share2", "c.desktop");
    for (const auto& [file, ids] : c.lists) {
      // The cache keeps its types under a group name of its own.
      desktop.setDefault(file, ids,
                         file.endsWith("mimeinfo.cache") ? "MIME Cache" : "Default Applications");
    }
    EXPECT_EQ(GetBrowserPath(), c.expected) << c.what;
  }
  // The older lists come before the added associations.
  FakeDesktop desktop;
  desktop.install("data", "a.desktop");
  desktop.install("share1", "b.desktop");
  desktop.setDefault("config/mimeapps.list", "a.desktop", "Added Associations");
  desktop.setDefault("share1/applications/defaults.list", "b.desktop");
  EXPECT_EQ(GetBrowserPath(), "/bin/b.desktop");
}

// Waits only for the file to exist, so a script must make it appear complete, by a rename. After
// about 20 seconds the result is "(not started)", which differs from an empty file.
QByteArray waitForFile(const QString& file) {
  // The browser runs detached; give it time to start and write.
  for (int i = 0; i < 400 && !QFileInfo::exists(file); ++i) QThread::msleep(50);
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(not started)");
}

// The script writes to args.part and renames it, so waitForFile can't read half of it. The count
// of 1 also shows that --new-window from the Exec line is not passed on.
TEST(Browser, StartsTheBrowserWithThePageAsOneArgument) {
  FakeDesktop desktop;
  // The "browser" records how many arguments it got and each on a line of its own.
  desktop.write("bin/my browser",
                "#!/bin/sh\n"
                "out=\"$(dirname \"$0\")/args\"\n"
                "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$out.part\"\n"
                "mv \"$out.part\" \"$out.txt\"\n");
  ASSERT_TRUE(QFile::setPermissions(desktop.path("bin/my browser"),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  desktop.write("data/applications/my-browser.desktop",
                "[Desktop Entry]\nExec=\"" + desktop.path("bin/my browser").toUtf8() +
                    "\" --new-window %U\n");
  desktop.setDefault("config/mimeapps.list", "my-browser.desktop");

  // Split at its spaces, this path would arrive as at least three arguments.
  const QString page = desktop.path("my pictures/the page.htm");
  OpenInBrowser(page);
  EXPECT_EQ(waitForFile(desktop.path("bin/args.txt")), "1\n" + page.toUtf8() + "\n");
}

// Without a browser that starts, the desktop's opener gets the page, as one
// argument; so does it the mail address when no mail program is set.
TEST(Browser, HandsOverToTheDesktopsOpenerWithoutABrowser) {
  FakeDesktop desktop;
  EXPECT_EQ(GetBrowserPath(), "");
  const QString page = desktop.path("my pages/page.htm");
  OpenInBrowser(page);
  const QByteArray once = "1\n" + page.toUtf8() + "\n";
  EXPECT_EQ(desktop.waitForOpener(2), once);

  // The Exec path is not quoted, so it is cut at its first space and GetBrowserPath gives the path
  // ending in "no". Nothing exists there, the start fails and the opener takes over.
  desktop.write("data/applications/broken.desktop",
                "[Desktop Entry]\nExec=" + desktop.path("no such program").toUtf8() + "\n");
  desktop.setDefault("config/mimeapps.list", "broken.desktop");
  EXPECT_EQ(GetBrowserPath(), desktop.path("no"));
  OpenInBrowser(page);
  // The log is cumulative: two lines from the first page, two from this one, and two more after
  // the mail address.
  EXPECT_EQ(desktop.waitForOpener(4), once + once);
  kt::platform::openMailAddress("someone@example.org");
  EXPECT_EQ(desktop.waitForOpener(6), once + once + "1\nmailto:someone@example.org\n");
}

// The mail program is the default one for mailto links, found as the
// browser is.
TEST(Browser, StartsTheMailProgramWithTheLink) {
  FakeDesktop desktop;
  desktop.write("bin/mailer",
                "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/mail.part\"\n"
                "mv \"$(dirname \"$0\")/mail.part\" \"$(dirname \"$0\")/mail.txt\"\n");
  ASSERT_TRUE(QFile::setPermissions(desktop.path("bin/mailer"),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  desktop.write("share2/applications/mailer.desktop",
                "[Desktop Entry]\nExec=" + desktop.path("bin/mailer").toUtf8() + " %u\n");
  // Written directly because setDefault only writes text/html lines.
  desktop.write("share2/applications/defaults.list",
                "[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n");
  kt::platform::openMailAddress("someone@example.org");
  EXPECT_EQ(waitForFile(desktop.path("bin/mail.txt")), "1\nmailto:someone@example.org\n");
  // Read once the mailer has finished its file; an empty log means the link did not go to the
  // opener as well.
  EXPECT_EQ(desktop.openerCalls(), "");
}

}  // namespace
