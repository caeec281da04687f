/*
 * Checks the installer from its options to the files on disk, then the helpers around it: file
 * copying, desktop entry text, destinations and groups, and the lookup of the user's folders. An
 * installer test makes a sandbox, fills a source folder with makeDistribution(), takes its options
 * from sandboxOptions() and calls install(). Failed steps come back as a list, empty on success,
 * while unusable input is thrown as kt::Error. What was installed is then read back from the disk
 * and through recordValues().
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/error.h"
#include "platform/shell_folders.h"
#include "setup/copy_one_file.h"
#include "setup/destination.h"
#include "setup/installer.h"
#include "setup/shortcut.h"
#include "setup_test_support.h"

using namespace kt::setup;

namespace {

using Record = std::map<QString, QString>;

// Turns a thrown kt::Error into its text so that a test can compare it. An action that returns
// gives "(no error)", which matches none of the expected messages; exceptions of other types pass
// through and fail the test.
std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const kt::Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Installer, InstallsEveryFileShortcutAndRecordValue) {
  SetupSandbox box;
  const InstallOptions options = sandboxOptions(box, makeDistribution(box));
  ASSERT_EQ(install(options), QStringList());

  const QString dest = options.destinationText;
  const QString group = box.programs() + QStringLiteral("/Korvo Tilvara");
  for (const char* name : {"FILE_ID.DIZ", "tilvara.hlp", "tvdll.dll", "Readme.txt"}) {
    EXPECT_EQ(SetupSandbox::readFile(dest + "/" + name), QByteArray("contents of ") + name);
  }
  EXPECT_EQ(SetupSandbox::readFile(dest + "/tilvara.exe"), programBytes());
  EXPECT_TRUE(QFileInfo(dest + "/tilvara.exe").isExecutable());
  EXPECT_FALSE(QFileInfo(dest + "/Readme.txt").permissions() & QFile::ExeOwner);

  const QString icon = dest + "/tilvara.png";
  EXPECT_EQ(SetupSandbox::readFile(icon), options.icon);
  // The whole map is compared, so a value too many fails as much as a missing one. "1" to "4" and
  // "9" are installed files, "5" to "8" launchers, "10" the icon, "32" the group folder and "33"
  // the destination. UninstallString quotes the program because its path has a space.
  const Record expected = {
      {"33", dest},
      {"10", icon},
      {"1", dest + "/FILE_ID.DIZ"},
      {"6", box.desktop() + "/Korvo Tilvara.desktop"},
      {"32", group},
      {"5", group + "/tilvara.exe.desktop"},
      {"DisplayName", "Korvo Tilvara"},
      {"UninstallString", "\"" + dest + "/tilvara.exe\" /S"},
      {"Group", "Korvo Tilvara"},
      {"2", dest + "/tilvara.exe"},
      {"7", group + "/tilvara.hlp.desktop"},
      {"3", dest + "/tilvara.hlp"},
      {"9", dest + "/tvdll.dll"},
      {"8", group + "/Readme.txt.desktop"},
      {"4", dest + "/Readme.txt"},
  };
  EXPECT_EQ(recordValues(), expected);

  // Names a person reads, the icon, the menu's category, and the pictures
  // folder to start in, never the installation folder.
  const QString tail =
      "\nPath=" + options.workingFolder + "\nIcon=" + icon + "\nCategories=Graphics;\n";
  // The program stands in Exec directly, while the manual and the readme are documents and are
  // handed to xdg-open.
  const struct {
    QString launcher;
    QString name;
    QString exec;
  } launchers[] = {
      {group + "/tilvara.exe.desktop", "Korvo Tilvara", "\"" + dest + "/tilvara.exe\""},
      {box.desktop() + "/Korvo Tilvara.desktop", "Korvo Tilvara", "\"" + dest + "/tilvara.exe\""},
      {group + "/tilvara.hlp.desktop", "Korvo Tilvara Manual",
       "xdg-open \"" + dest + "/tilvara.hlp\""},
      {group + "/Readme.txt.desktop", "Read Me", "xdg-open \"" + dest + "/Readme.txt\""},
  };
  for (const auto& l : launchers) {
    EXPECT_EQ(
        SetupSandbox::readFile(l.launcher),
        ("[Desktop Entry]\nType=Application\nName=" + l.name + "\nExec=" + l.exec + tail).toUtf8())
        << l.launcher.toStdString();
  }

  // The completion page's Yes starts the installed program where the
  // launchers do.
  FakeStarter fake;
  // The fake starter takes the place of a real start and notes the program, arguments and folder
  // it was given.
  EXPECT_TRUE(runInstalledProgram(dest, options.workingFolder, fake.starter()));
  ASSERT_EQ(fake.starts.size(), 1u);
  EXPECT_EQ(fake.starts[0].program, dest + "/tilvara.exe");
  EXPECT_EQ(fake.starts[0].arguments, QStringList());
  EXPECT_EQ(fake.starts[0].folder, options.workingFolder);

  // Without an icon, none is written, recorded or named.
  SetupSandbox box2;
  // A second sandbox starts without a record, so a "10" from the first installation cannot be
  // mistaken for a new one.
  InstallOptions plain = sandboxOptions(box2, makeDistribution(box2));
  plain.icon.clear();
  ASSERT_EQ(install(plain), QStringList());
  EXPECT_FALSE(QFileInfo::exists(plain.destinationText + "/tilvara.png"));
  EXPECT_EQ(recordValues().count("10"), 0u);
  EXPECT_FALSE(SetupSandbox::readFile(box2.programs() + "/Korvo Tilvara/tilvara.exe.desktop")
                   .contains("Icon="));
}

// A distribution that holds the manual as a web page as well: it is
// installed and recorded, and the manual's launcher, named as before, opens
// it, as the desktop opens a ".hlp" file with nothing. Without the page
// installed the launcher opens the help file.
TEST(Installer, TheManualsLauncherOpensItsWebPage) {
  for (const bool copyFails : {false, true}) {
    SetupSandbox box;
    const QString dist = makeDistribution(box, {"FILE_ID.DIZ", "setup.exe", "tilvara.hlp",
                                                "tilvara.html", "tvdll.dll", "Readme.txt"});
    const InstallOptions options = sandboxOptions(box, dist);
    const QString dest = options.destinationText;
    if (copyFails) QDir().mkpath(dest + "/tilvara.html");  // a folder where the page goes
    const QStringList failures = install(options);
    const QString launcher = QString::fromUtf8(
        SetupSandbox::readFile(box.programs() + "/Korvo Tilvara/tilvara.hlp.desktop"));
    if (copyFails) {
      // The page is the only failure: the rest is installed, and the launcher falls back to the
      // help file.
      EXPECT_EQ(failures, QStringList{"File: " + dest + "/tilvara.html"});
      EXPECT_EQ(recordValues().count("11"), 0u);
      EXPECT_TRUE(launcher.contains("\nExec=xdg-open \"" + dest + "/tilvara.hlp\"\n"))
          << launcher.toStdString();
    } else {
      EXPECT_EQ(failures, QStringList());
      EXPECT_EQ(SetupSandbox::readFile(dest + "/tilvara.html"),
                QByteArray("contents of tilvara.html"));
      EXPECT_EQ(recordValues().at("11"), dest + "/tilvara.html");
      EXPECT_EQ(recordValues().at("7"), box.programs() + "/Korvo Tilvara/tilvara.hlp.desktop");
      EXPECT_TRUE(launcher.contains("\nName=Korvo Tilvara Manual\n")) << launcher.toStdString();
      EXPECT_TRUE(launcher.contains("\nExec=xdg-open \"" + dest + "/tilvara.html\"\n"))
          << launcher.toStdString();
    }
  }
}

// A trailing slash or backslash is dropped from the paths made, while value "33" keeps the text as
// typed. "/opt/Korvo Tilvara\" thus puts the program at "/opt/Korvo Tilvara/tilvara.exe" and
// records the backslash. "/A/B/C" needs several levels made.
TEST(Installer, DestinationFormsGiveTheSameFoldersAndPaths) {
  struct Case {
    const char* typed;   // below the sandbox root
    const char* folder;  // the folder that must exist afterwards
  };
  const Case cases[] = {
      {"/opt/Korvo Tilvara/", "/opt/Korvo Tilvara"},
      {"/opt/Korvo Tilvara\\", "/opt/Korvo Tilvara"},
      {"/A/B/C", "/A/B/C"},
  };
  for (const Case& c : cases) {
    SetupSandbox box;
    InstallOptions options = sandboxOptions(box, makeDistribution(box));
    options.destinationText = box.root() + c.typed;
    EXPECT_EQ(install(options), QStringList()) << c.typed;
    const QString folder = box.root() + c.folder;
    EXPECT_TRUE(QFileInfo(folder).isDir()) << c.typed;
    const Record record = recordValues();
    EXPECT_EQ(record.at("33"), options.destinationText) << c.typed;
    EXPECT_EQ(record.at("2"), folder + "/tilvara.exe") << c.typed;
    EXPECT_EQ(SetupSandbox::readFile(folder + "/tilvara.exe"), programBytes()) << c.typed;
  }
}

TEST(Installer, GroupOffMakesNoGroupButTheDesktopShortcutKeepsTheGroupName) {
  SetupSandbox box;
  InstallOptions options = sandboxOptions(box, makeDistribution(box));
  options.makeGroup = false;
  options.groupName = QStringLiteral("Picture Tools");
  ASSERT_EQ(install(options), QStringList());
  EXPECT_TRUE(QDir(box.programs()).isEmpty());
  const Record record = recordValues();
  // The values of the group's launchers, its folder and its name, none of which exist without a
  // group.
  for (const char* absent : {"5", "7", "8", "32", "Group"}) EXPECT_EQ(record.count(absent), 0u);
  EXPECT_EQ(record.at("6"), box.desktop() + "/Picture Tools.desktop");
  EXPECT_TRUE(QFileInfo::exists(box.desktop() + "/Picture Tools.desktop"));

  // And with neither choice, no shortcut at all.
  SetupSandbox box2;
  // The options are replaced as a whole, so "Picture Tools" is gone and makeGroup has to be turned
  // off again.
  options = sandboxOptions(box2, makeDistribution(box2));
  options.makeGroup = false;
  options.makeDesktopShortcut = false;
  ASSERT_EQ(install(options), QStringList());
  EXPECT_TRUE(QDir(box2.desktop()).isEmpty());
  EXPECT_EQ(recordValues().count("6"), 0u);
}

// The distribution holds "mysetup.exe" in place of "setup.exe", so the program is not found.
// install() still reports no failure: it leaves out the program, its two launchers and the values
// that describe them, and installs the documents. Value "9" is absent for another reason:
// tvdll.dll is not in this distribution.
TEST(Installer, AnInstallerUnderAnotherNameFindsNoProgramToInstall) {
  SetupSandbox box;
  const InstallOptions options = sandboxOptions(
      box, makeDistribution(box, {"mysetup.exe", "FILE_ID.DIZ", "tilvara.hlp", "Readme.txt"}));
  ASSERT_EQ(install(options), QStringList());
  const QString dest = options.destinationText;
  EXPECT_FALSE(QFileInfo::exists(dest + "/tilvara.exe"));
  EXPECT_FALSE(QFileInfo::exists(dest + "/tvdll.dll"));
  EXPECT_FALSE(QFileInfo::exists(box.desktop() + "/Korvo Tilvara.desktop"));
  EXPECT_TRUE(QFileInfo::exists(dest + "/Readme.txt"));
  EXPECT_TRUE(QFileInfo::exists(box.programs() + "/Korvo Tilvara/Readme.txt.desktop"));
  const Record record = recordValues();
  for (const char* absent : {"2", "5", "6", "9", "DisplayName", "UninstallString", "Group"}) {
    EXPECT_EQ(record.count(absent), 0u) << absent;
  }
  for (const char* present : {"1", "3", "4", "7", "8", "32", "33"}) {
    EXPECT_EQ(record.count(present), 1u) << present;
  }
}

TEST(Installer, FailedStepsAreListedAndNotRecorded) {
  SetupSandbox box;
  InstallOptions options = sandboxOptions(box, makeDistribution(box));
  SetupSandbox::writeFile(box.root() + "/blocker", "a file, not a folder");
  options.destinationText = box.root() + "/blocker/Korvo Tilvara";
  const QString dest = options.destinationText;
  const QStringList failures = install(options);
  // The list follows the order of the steps: the folder, the icon, then the files. The folder
  // entry names the level that could not be made, "blocker", and not the full destination.
  // Installation goes on after it, which is why the files are listed too.
  EXPECT_EQ(failures,
            QStringList({"Folder: " + box.root() + "/blocker", "File: " + dest + "/tilvara.png",
                         "File: " + dest + "/FILE_ID.DIZ", "File: " + dest + "/tilvara.exe",
                         "File: " + dest + "/tilvara.hlp", "File: " + dest + "/tvdll.dll",
                         "File: " + dest + "/Readme.txt"}));
  EXPECT_EQ(completionTitle(failures), QStringLiteral("Installation Incomplete!"));
  EXPECT_EQ(completionText(failures),
            "Korvo Tilvara could not be installed completely:\nFolder: " + box.root() +
                "/blocker\nFile: " + dest + "/tilvara.png\nFile: " + dest +
                "/FILE_ID.DIZ\nFile: " + dest + "/tilvara.exe\nFile: " + dest +
                "/tilvara.hlp\nFile: " + dest + "/tvdll.dll\nFile: " + dest + "/Readme.txt");
  const Record record = recordValues();
  for (const char* absent : {"1", "2", "3", "4", "9", "10"}) EXPECT_EQ(record.count(absent), 0u);
  EXPECT_EQ(SetupSandbox::readFile(box.root() + "/blocker"), QByteArray("a file, not a folder"));

  EXPECT_EQ(completionTitle({}), QStringLiteral("Installation Complete!"));
  EXPECT_EQ(completionText({}), QStringLiteral("Korvo Tilvara has been succesfully installed."));
}

TEST(Installer, ARecordThatCannotBeWrittenIsListed) {
  SetupSandbox box;
  const InstallOptions options = sandboxOptions(box, makeDistribution(box));
  // The file takes the place of the record's folder before install() can make it, so no value can
  // be stored there.
  SetupSandbox::writeFile(kt::platform::configFolder(), "not a folder");
  const QStringList failures = install(options);
  ASSERT_FALSE(failures.isEmpty());
  // That "33" comes first shows that no step before it failed; the values are listed by their own
  // keys.
  EXPECT_EQ(failures.front(), QStringLiteral("Uninstall record value: 33"));
  EXPECT_TRUE(failures.contains(QStringLiteral("Uninstall record value: UninstallString")));
  EXPECT_TRUE(failures.contains(QStringLiteral("Uninstall record value: 2")));
  EXPECT_EQ(SetupSandbox::readFile(options.destinationText + "/tilvara.exe"), programBytes());
}

TEST(Installer, InstallingTwiceReplacesTheFilesAndKeepsTheRecord) {
  SetupSandbox box;
  const InstallOptions options = sandboxOptions(box, makeDistribution(box));
  ASSERT_EQ(install(options), QStringList());
  const Record first = recordValues();
  // Only the source changes between two runs with the same options, so the second must overwrite
  // the installed readme and leave the record with neither more nor fewer values.
  SetupSandbox::writeFile(options.sourceFolder + "/Readme.txt", "newer readme");
  ASSERT_EQ(install(options), QStringList());
  EXPECT_EQ(recordValues(), first);
  EXPECT_EQ(SetupSandbox::readFile(options.destinationText + "/Readme.txt"),
            QByteArray("newer readme"));
}

// Bad input is refused with an exception rather than listed as a failed step, and the check has to
// come before the first folder is made.
TEST(Installer, RefusesUnusableInputBeforeMakingAnything) {
  struct Case {
    QString destination;  // relative to the sandbox root when it starts with '/'
    QString group;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"", "Korvo Tilvara", "Please enter the directory where Korvo Tilvara is to be installed."},
      {"opt/Korvo Tilvara", "Korvo Tilvara",
       "The destination directory must be a full path starting with /: opt/Korvo Tilvara"},
      {"/opt/K", "", "\"\" cannot name the program group: enter a name without a slash."},
      {"/opt/K", "a/b", "\"a/b\" cannot name the program group: enter a name without a slash."},
      {"/opt/K", "..", "\"..\" cannot name the program group: enter a name without a slash."},
  };
  for (const Case& c : cases) {
    SetupSandbox box;
    InstallOptions options = sandboxOptions(box, makeDistribution(box));
    // The sandbox root goes before full paths only: put before the empty or the relative text, it
    // would turn them into full paths and the expected refusal would not come.
    options.destinationText =
        c.destination.startsWith('/') ? box.root() + c.destination : c.destination;
    options.groupName = c.group;
    EXPECT_EQ(errorOf([&] { install(options); }), c.error);
    EXPECT_FALSE(QFileInfo::exists(box.root() + "/opt"));
    EXPECT_FALSE(QFileInfo::exists(kt::platform::configFolder()));
    EXPECT_TRUE(QDir(box.desktop()).isEmpty());
  }
}

TEST(CopyOneFile, CopiesWholeFilesAroundTheBlockSize) {
  SetupSandbox box;
  // The sizes sit around the 8192-byte block: empty, one byte short, exact, one over, two full
  // blocks, and 20000, which is two blocks and 3616 bytes. left() gives the whole array when it is
  // shorter than asked, so programBytes() has to hold at least 20000 bytes for the last size to
  // count.
  for (int size : {0, 1, 8191, 8192, 8193, 16384, 20000}) {
    const QByteArray bytes = programBytes().left(size);
    SetupSandbox::writeFile(box.root() + "/src", bytes);
    EXPECT_TRUE(CopyOneFile(box.root() + "/src", box.root() + "/dst")) << size;
    EXPECT_EQ(SetupSandbox::readFile(box.root() + "/dst"), bytes) << size;
    EXPECT_TRUE(sameFileContents(box.root() + "/src", box.root() + "/dst")) << size;
  }
  SetupSandbox::writeFile(box.root() + "/other", "other");
  EXPECT_FALSE(sameFileContents(box.root() + "/src", box.root() + "/other"));
}

TEST(CopyOneFile, AFailedCopyLeavesTheDestinationAsItWas) {
  SetupSandbox box;
  SetupSandbox::writeFile(box.root() + "/dst", "the user's file");
  // A copy that emptied the destination before opening its source would lose the user's file here.
  EXPECT_FALSE(CopyOneFile(box.root() + "/missing", box.root() + "/dst"));
  EXPECT_FALSE(CopyOneFile(box.root(), box.root() + "/dst"));  // a folder is no source
  EXPECT_EQ(SetupSandbox::readFile(box.root() + "/dst"), QByteArray("the user's file"));
  // A missing folder on the way makes the copy fail rather than being made.
  EXPECT_FALSE(CopyOneFile(box.root() + "/dst", box.root() + "/no/such/folder/x"));
}

// Exec is escaped twice, first as a quoted argument and then as a string value. A dollar sign,
// quote or backtick gets one backslash, which the second pass doubles; a backslash becomes two,
// then four. A percent sign is doubled, as it would otherwise start a field code. Name and Path go
// through the second pass only, so the one backslash in Path becomes two.
TEST(Shortcut, ExecQuotesTheTargetAsDesktopEntriesRequire) {
  ShortcutFolders folders;
  folders.workingFolder = QStringLiteral("/home/a\\b");
  EXPECT_EQ(
      desktopEntryText(QStringLiteral("/x/a b$c\"d\\e%f`g.exe"), QStringLiteral(" lead"), folders),
      QStringLiteral("[Desktop Entry]\nType=Application\nName=\\slead\n"
                     "Exec=\"/x/a b\\\\$c\\\\\"d\\\\\\\\e%%f\\\\`g.exe\"\n"
                     "Path=/home/a\\\\b\nCategories=Graphics;\n"));
  folders.icon = QStringLiteral("/x/i\tcon.png");
  // Default folders leave out the Path and Icon lines altogether. A target that does not end in
  // ".exe" goes through xdg-open.
  EXPECT_TRUE(desktopEntryText(QStringLiteral("/x/a"), QStringLiteral("n"), ShortcutFolders())
                  .endsWith(QStringLiteral("Exec=xdg-open \"/x/a\"\nCategories=Graphics;\n")));
  // The line break needs only the second pass, so it has one backslash where the path's own
  // backslash becomes four.
  EXPECT_EQ(desktopEntryText(QStringLiteral("/x\\y/line\nbreak.txt"), QStringLiteral("n"), folders),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=n\n"
                           "Exec=xdg-open \"/x\\\\\\\\y/line\\nbreak.txt\"\n"
                           "Path=/home/a\\\\b\nIcon=/x/i\\tcon.png\nCategories=Graphics;\n"));
}

TEST(Destination, ListsProgramGroupsAndDefaults) {
  SetupSandbox box;
  // Made out of order and in mixed case to show the sorting: case is ignored, so "beta" stands
  // between "Accessories" and "games". The hidden folder and the plain file are left out, and a
  // missing folder gives an empty list.
  for (const char* name : {"games", "Accessories", ".hidden", "Zeta", "beta"}) {
    QDir().mkpath(box.programs() + "/" + name);
  }
  SetupSandbox::writeFile(box.programs() + "/alpha.desktop", "a file, not a group");
  EXPECT_EQ(programGroups(box.programs()), QStringList({"Accessories", "beta", "games", "Zeta"}));
  EXPECT_EQ(programGroups(box.root() + "/missing"), QStringList());

  EXPECT_EQ(defaultDestination(kt::platform::programFilesFolder()),
            box.home() + "/.local/opt/Korvo Tilvara");
  EXPECT_EQ(defaultInstallOptions(box.root()).destinationText,
            box.home() + "/.local/opt/Korvo Tilvara");
  // The folder part keeps its trailing slash. Picking adds the program's own folder name, and for
  // "/" no second slash appears.
  EXPECT_EQ(pickerFolderPart(QStringLiteral("/opt/apps/Korvo Tilvara")), "/opt/apps/");
  EXPECT_EQ(pickedDestination(QStringLiteral("/opt/apps")), "/opt/apps/Korvo Tilvara");
  EXPECT_EQ(pickedDestination(QStringLiteral("/")), "/Korvo Tilvara");
}

TEST(ShellFolders, FollowTheUsersFolders) {
  SetupSandbox box;
  EXPECT_EQ(kt::platform::programsFolder(), box.programs());
  EXPECT_EQ(kt::platform::programFilesFolder(), box.home() + "/.local/opt");
  EXPECT_EQ(kt::platform::configFolder(), box.config() + "/korvo-tilvara");
  EXPECT_EQ(kt::platform::temporaryFolder(), box.temp());
  EXPECT_EQ(kt::platform::desktopFolder(), box.desktop());
  EXPECT_EQ(kt::platform::picturesFolder(), box.home());
  // The entries in user-dirs.dirs are tried only where the xdg-user-dir program is found.
  if (!QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir")).isEmpty()) {
    SetupSandbox::writeFile(box.config() + "/user-dirs.dirs",
                            "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                            "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // The desktop folder is given although it has not been made, unlike the pictures folder below.
    EXPECT_EQ(kt::platform::desktopFolder(), box.home() + "/Schreibtisch");
    // A pictures folder that does not exist is no place to start in.
    EXPECT_EQ(kt::platform::picturesFolder(), box.home());
    QDir().mkpath(box.home() + "/Bilder");
    EXPECT_EQ(kt::platform::picturesFolder(), box.home() + "/Bilder");
  }

  const QString first = kt::platform::makePrivateTemporaryFolder();
  const QString second = kt::platform::makePrivateTemporaryFolder();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_NE(first, second);
  EXPECT_EQ(QFileInfo(first).absolutePath(), box.temp());
  const QFile::Permissions perms = QFileInfo(first).permissions();
  // testFlags() asks for all three owner bits together, while the mask below fails if even one bit
  // for the group or for others is set.
  EXPECT_TRUE(perms.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther));
}

}  // namespace
