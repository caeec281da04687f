/*
 * Runs the installer in a sandbox home whose desktop folder is missing or blocked by a file, then
 * against a destination that cannot be made. Each test hands its InstallOptions to
 * installWithCauses() and checks the failures and causes it returns, together with the text of the
 * completion page; the desktop test also checks the record and the disk. The sandbox has to exist
 * before the folder lookups, which follow its home and configuration.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/shell_folders.h"
#include "setup/installer.h"
#include "setup_test_support.h"

using namespace kt::setup;

namespace {

// What is in the place of the desktop folder before the installation.
enum class InPlace { Nothing, File, FileOnTheWay };

struct DesktopCase {
  const char* name;
  const char* userDirsEntry;  // XDG_DESKTOP_DIR below $HOME; none when null
  // The path desktopFolder() has to give, with or without an entry.
  const char* desktopBelowHome;
  InPlace inPlace;
  // The folder that cannot be made, below $HOME; none when the launcher is written.
  const char* blockedBelowHome;
};

TEST(InstallerDesktopFolder, MadeWhenMissingOrTheLauncherIsSkippedWithItsCause) {
  const DesktopCase cases[] = {
      {"no entry, no folder", nullptr, "Desktop", InPlace::Nothing, nullptr},
      {"entry, no folder", "Work Desk/Bureau", "Work Desk/Bureau", InPlace::Nothing, nullptr},
      {"no entry, a file in its place", nullptr, "Desktop", InPlace::File, "Desktop"},
      {"entry, a file in its place", "Bureau", "Bureau", InPlace::File, "Bureau"},
      {"entry, a file on its way", "Work Desk/Bureau", "Work Desk/Bureau", InPlace::FileOnTheWay,
       "Work Desk"},
  };
  for (const DesktopCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetupSandbox box;
    // The folder has to be gone first: a file cannot be written at its path while it stands there.
    QDir(box.desktop()).removeRecursively();
    if (c.userDirsEntry != nullptr) {
      SetupSandbox::writeFile(box.config() + "/user-dirs.dirs",
                              QByteArray("XDG_DESKTOP_DIR=\"$HOME/") + c.userDirsEntry + "\"\n");
    }
    const QString desktop = box.home() + "/" + c.desktopBelowHome;
    // Looked up while nothing is there yet, so a missing folder must still give its path.
    ASSERT_EQ(kt::platform::desktopFolder(), desktop);
    if (c.inPlace == InPlace::File) SetupSandbox::writeFile(desktop, "a file");
    // For "Work Desk/Bureau" the file becomes "Work Desk", so Bureau has no folder to be made in.
    if (c.inPlace == InPlace::FileOnTheWay) {
      SetupSandbox::writeFile(QFileInfo(desktop).absolutePath(), "a file");
    }

    InstallOptions options = sandboxOptions(box, makeDistribution(box));
    options.desktopFolder = kt::platform::desktopFolder();
    const InstallOutcome outcome = installWithCauses(options);
    const QString launcher = desktop + "/Korvo Tilvara.desktop";
    const auto record = recordValues();
    // The group's launchers are made either way.
    EXPECT_EQ(record.count("5"), 1u);
    if (c.blockedBelowHome == nullptr) {
      EXPECT_EQ(outcome.failures, QStringList());
      EXPECT_EQ(outcome.causes, QStringList());
      EXPECT_TRUE(QFileInfo(launcher).isFile());
      EXPECT_EQ(record.at("6"), launcher);
      EXPECT_EQ(completionMessage(outcome),
                QStringLiteral("Korvo Tilvara has been succesfully installed."));
      continue;
    }
    const QString blocked = box.home() + "/" + c.blockedBelowHome;
    // The cause names a second folder only when the block is not at the desktop folder itself: a
    // file at "Bureau" gives the short form, one at "Work Desk" adds the part about the folder on
    // its way.
    const QString cause =
        "The desktop folder " + desktop + " could not be made" +
        (blocked == desktop ? QString(": ")
                            : ", as the folder " + blocked + " on its way could not be made: ") +
        "File exists. The desktop launcher was skipped.";
    // The failure names the desktop folder even when the block is higher up.
    EXPECT_EQ(outcome.failures, QStringList({"Desktop shortcut skipped: " + desktop}));
    EXPECT_EQ(outcome.causes, QStringList({cause}));
    EXPECT_EQ(record.count("6"), 0u);
    EXPECT_EQ(SetupSandbox::readFile(blocked), QByteArray("a file"));
    EXPECT_EQ(completionTitle(outcome.failures), QStringLiteral("Installation Incomplete!"));
    EXPECT_EQ(completionMessage(outcome),
              "Korvo Tilvara could not be installed completely:\nDesktop shortcut skipped: " +
                  desktop + "\n\n" + cause);
  }
}

TEST(InstallerCauses, EachFailedStepNamesItsFileOrFolderAndTheSystemsReason) {
  SetupSandbox box;
  InstallOptions options = sandboxOptions(box, makeDistribution(box));
  SetupSandbox::writeFile(box.root() + "/blocker", "a file, not a folder");
  options.destinationText = box.root() + "/blocker/Korvo Tilvara";
  const QString dest = options.destinationText;
  const InstallOutcome outcome = installWithCauses(options);
  // A second run meets the same blocker, so install() must list the same failures.
  EXPECT_EQ(outcome.failures, install(options));
  ASSERT_EQ(outcome.causes.size(), outcome.failures.size());
  EXPECT_EQ(outcome.causes.front(),
            "The folder " + box.root() + "/blocker could not be made: File exists.");
  // Entry 0 is the folder; the rest are files, in the same order in both lists.
  for (qsizetype i = 1; i < outcome.causes.size(); ++i) {
    const QString file = outcome.failures[i].mid(QStringLiteral("File: ").size());
    EXPECT_TRUE(outcome.causes[i].startsWith("The file " + file + " could not be written: "))
        << outcome.causes[i].toStdString();
    // Longer than the sentence with nothing between its colon and full stop, so a reason is
    // present.
    EXPECT_GT(outcome.causes[i].size(), ("The file " + file + " could not be written: .").size());
  }
  EXPECT_EQ(completionMessage(outcome),
            completionText(outcome.failures) + "\n\n" + outcome.causes.join('\n'));
}

}  // namespace
