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
    m_env.set("XDG_DATA_DIRS", (path("share1") + ":relative:" + path("share2")).toUtf8());
    m_env.unset("XDG_CURRENT_DESKTOP");
  }

  QString path(const QString& relative) const { return m_dir.filePath(relative); }
  void setDesktops(const QByteArray& names) { m_env.set("XDG_CURRENT_DESKTOP", names); }

  void write(const QString& relative, const QByteArray& text) const {
    const QString file = path(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  void setDefault(const QString& listFile, const QByteArray& ids,
                  const QByteArray& group = "Default Applications") const {
    write(listFile, "[" + group + "]\ntext/plain=other.desktop\ntext/html=" + ids + "\n");
  }
  // An installed entry whose program is named after it.
  void install(const QString& folder, const QByteArray& id) const {
    write(folder + "/applications/" + id,
          "[Desktop Entry]\nName=" + id + "\nExec=/bin/" + id + " %U\n[Desktop Action x]\n");
  }

 private:
  QTemporaryDir m_dir;
  kt::test::ScopedEnv m_env;
};

TEST(Browser, FindsTheDefaultEntryInTheXdgOrder) {
  struct Case {
    const char* what;
    std::map<QString, QByteArray> defaults;  // mimeapps.list file -> ids for text/html
    QByteArray desktops;
    QString expected;
  };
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
    FakeDesktop desktop;
    desktop.install("data", "a.desktop");
    desktop.install("share1", "b.desktop");
    desktop.install("share2", "c.desktop");
    if (!c.desktops.isEmpty()) desktop.setDesktops(c.desktops);
    for (const auto& [file, ids] : c.defaults) desktop.setDefault(file, ids);
    EXPECT_EQ(GetBrowserPath(), c.expected) << c.what;
  }
}

TEST(Browser, FallsBackToAddedAssociations) {
  FakeDesktop desktop;
  desktop.install("share2", "c.desktop");
  desktop.install("data", "a.desktop");
  desktop.setDefault("config/mimeapps.list", "gone.desktop");
  desktop.setDefault("share1/applications/mimeapps.list", "c.desktop", "Added Associations");
  desktop.setDefault("share2/applications/mimeapps.list", "a.desktop", "Added Associations");
  EXPECT_EQ(GetBrowserPath(), "/bin/c.desktop");
}

QByteArray waitForFile(const QString& file) {
  // The browser runs detached; give it time to start and write.
  for (int i = 0; i < 400 && !QFileInfo::exists(file); ++i) QThread::msleep(50);
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(not started)");
}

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

  const QString page = desktop.path("my pictures/the page.htm");
  OpenInBrowser(page);
  EXPECT_EQ(waitForFile(desktop.path("bin/args.txt")), "1\n" + page.toUtf8() + "\n");
}

TEST(Browser, FailsQuietlyWithoutAUsableBrowser) {
  FakeDesktop desktop;
  EXPECT_EQ(GetBrowserPath(), "");
  OpenInBrowser(desktop.path("page.htm"));

  desktop.write("data/applications/broken.desktop",
                "[Desktop Entry]\nExec=" + desktop.path("no such program").toUtf8() + "\n");
  desktop.setDefault("config/mimeapps.list", "broken.desktop");
  EXPECT_EQ(GetBrowserPath(), desktop.path("no"));
  OpenInBrowser(desktop.path("page.htm"));
}

}  // namespace
