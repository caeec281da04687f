/*
 * Installs into a sandbox, uninstalls, and compares what is left on disk and in the registry with
 * exact expectations. Each test creates its SetupSandbox first, because the desktop, program
 * group, temporary and settings folders it works on lie inside it. Tests of a full removal install
 * from a made-up distribution, add things the installer did not record, call removeInstallation()
 * and look again. The hand-over tests pass a FakeStarter instead of starting a process, so the
 * program and arguments can be read back; endTemporaryCopy() then stands for the end of the copy's
 * run.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/error.h"
#include "platform/profile_file.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "setup/uninstaller.h"
#include "setup_test_support.h"

using namespace kt::setup;
using kt::platform::Registry;
using kt::platform::RootKey;

namespace {

// Stores a value and creates a subkey, so the uninstaller meets settings that are not just an
// empty key. The ASSERT returns from this helper only: if the key cannot be opened, the failure is
// recorded but the calling test runs on.
void storeSettings() {
  Registry reg(RootKey::LocalMachine);
  ASSERT_TRUE(reg.openKey(QLatin1String(kSettingsKey), true));
  reg.writeInteger(QStringLiteral("Quality"), 75);
  reg.createKey(QStringLiteral("\\SOFTWARE\\Korvo Tilvara\\Sub"));
}

// Asks through a new Registry object each time, so the answer does not depend on a key that an
// earlier object had open.
bool registryHas(const char* key) {
  return Registry(RootKey::LocalMachine).keyExists(QLatin1String(key));
}

// Hidden entries count too, so a forgotten dot file breaks the comparison. The list comes in
// QDir's default order, by name. A folder that does not exist also gives an empty list, so an
// empty result alone does not prove that the folder is there.
QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(Uninstaller, RemovesExactlyWhatTheInstallerRecorded) {
  SetupSandbox box;
  const InstallOptions options = sandboxOptions(box, makeDistribution(box));
  ASSERT_EQ(install(options), QStringList());
  const QString dest = options.destinationText;
  // The help system's index beside the help file, the settings, and things
  // that belong to others.
  SetupSandbox::writeFile(dest + "/tilvara.gid", "index");
  storeSettings();
  QDir().mkpath(box.programs() + "/Accessories");
  SetupSandbox::writeFile(box.desktop() + "/other.desktop", "someone else's");
  {
    // The inner scope ends this Registry object before the uninstaller runs, so the test holds no
    // key open during the removal.
    Registry reg(RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey(QStringLiteral("SOFTWARE\\Other"), true));
  }

  removeInstallation();

  EXPECT_FALSE(QFileInfo::exists(dest));
  EXPECT_FALSE(QFileInfo::exists(box.programs() + "/Korvo Tilvara"));
  // Comparing the complete list checks two things at once: the program's own launcher is gone, and
  // the foreign one is still there.
  EXPECT_EQ(entriesOf(box.desktop()), QStringList({"other.desktop"}));
  EXPECT_EQ(entriesOf(box.programs()), QStringList({"Accessories"}));
  EXPECT_TRUE(QFileInfo(box.home() + "/.local/opt").isDir());  // made above, stays
  EXPECT_FALSE(registryHas(kSettingsKey));
  EXPECT_FALSE(registryHas(kRecordKey));
  // Only the program's own record goes; kUninstallKey has to survive the removal, as does the key
  // of the other program.
  EXPECT_TRUE(registryHas(kUninstallKey));
  EXPECT_TRUE(registryHas("SOFTWARE\\Other"));
}

// A folder the installer used is deleted only if nothing foreign remains in it. Here both the
// launcher group and the destination hold other files, so both folders must outlive the files that
// were installed into them.
TEST(Uninstaller, KeepsFoldersThatHoldOtherFiles) {
  SetupSandbox box;
  InstallOptions options = sandboxOptions(box, makeDistribution(box));
  // A group picked from the existing ones, with a launcher of another program.
  SetupSandbox::writeFile(box.programs() + "/Graphics/gimp.desktop", "[Desktop Entry]\n");
  options.groupName = QStringLiteral("Graphics");
  ASSERT_EQ(install(options), QStringList());
  const QString dest = options.destinationText;
  // Both files are written after install(), so the record knows nothing of them, although they lie
  // inside the recorded destination.
  SetupSandbox::writeFile(dest + "/photo/photo.htm", "a page written by a split");
  SetupSandbox::writeFile(dest + "/notes.txt", "the user's notes");

  removeInstallation();

  EXPECT_EQ(entriesOf(box.programs() + "/Graphics"), QStringList({"gimp.desktop"}));
  EXPECT_EQ(entriesOf(dest), QStringList({"notes.txt", "photo"}));
  EXPECT_EQ(SetupSandbox::readFile(dest + "/photo/photo.htm"),
            QByteArray("a page written by a split"));
  EXPECT_FALSE(registryHas(kRecordKey));
}

// Deleting a recorded "a.hlp" takes "a.gid" beside it along, but "b.HLP" goes alone because the
// rule compares the extension with its case. Of the five files a.hlp, a.gid and b.HLP disappear,
// which leaves b.gid and c.txt.
TEST(Uninstaller, HelpIndexRuleNeedsTheExactExtension) {
  SetupSandbox box;
  for (const char* name : {"a.hlp", "a.gid", "b.HLP", "b.gid", "c.txt"}) {
    SetupSandbox::writeFile(box.root() + "/files/" + name, "x");
  }
  // The record is written by hand here, without an install, so that the test picks the value names
  // itself. Values "3" and "9" are followed, while the file under "34" must stay although it is
  // recorded.
  ASSERT_TRUE(RecordValue(QStringLiteral("3"), box.root() + "/files/a.hlp"));
  ASSERT_TRUE(RecordValue(QStringLiteral("9"), box.root() + "/files/b.HLP"));
  ASSERT_TRUE(RecordValue(QStringLiteral("34"), box.root() + "/files/c.txt"));  // not walked
  removeInstallation();
  EXPECT_EQ(entriesOf(box.root() + "/files"), QStringList({"b.gid", "c.txt"}));
}

// Deletion goes by the recorded paths and not by familiar names: a launcher named like the program
// stays when no record lists it.
TEST(Uninstaller, WithoutARecordOnlyTheSettingsGo) {
  SetupSandbox box;
  storeSettings();
  SetupSandbox::writeFile(box.desktop() + "/Korvo Tilvara.desktop", "not recorded");
  removeInstallation();
  EXPECT_FALSE(registryHas(kSettingsKey));
  // A run that found no record must not leave an empty one behind.
  EXPECT_FALSE(registryHas(kRecordKey));
  EXPECT_TRUE(QFileInfo::exists(box.desktop() + "/Korvo Tilvara.desktop"));
}

TEST(Uninstaller, AStoreThatCannotBeWrittenStopsBeforeDeletingAnything) {
  SetupSandbox box;
  const InstallOptions options = sandboxOptions(box, makeDistribution(box));
  ASSERT_EQ(install(options), QStringList());
  const QString folder = kt::platform::configFolder();
  // The folder has to go first, as a plain file can take its name only then. With a file in that
  // place the registry store can no longer be written.
  QDir(folder).removeRecursively();
  SetupSandbox::writeFile(folder, "not a folder");
  try {
    removeInstallation();
    // Reached only when removeInstallation() returns normally. FAIL() returns from the test and
    // throws nothing, so the handler below cannot swallow it.
    FAIL() << "no error";
  } catch (const kt::Error& e) {
    EXPECT_STREQ(e.what(),
                 "Failed to create key "
                 "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvo Tilvara");
  }
  EXPECT_TRUE(QFileInfo::exists(options.destinationText + "/tilvara.exe"));
}

TEST(Uninstaller, HandsOverToAPrivateCompleteCopy) {
  SetupSandbox box;
  const QString program = makeDistribution(box) + "/setup.exe";
  // Something planted at the old fixed name is neither used nor touched.
  SetupSandbox::writeFile(box.temp() + "/setup.exe", "planted");
  FakeStarter fake;
  QString copy;
  // The third argument receives the path of the copy; the checks below need it because the folder
  // around the copy has no fixed name.
  EXPECT_EQ(handOverToTemporaryCopy(program, fake.starter(), &copy), HandOver::Started);

  ASSERT_EQ(fake.starts.size(), 1u);
  EXPECT_EQ(fake.starts[0].program, copy);
  EXPECT_EQ(fake.starts[0].arguments, QStringList({"/U"}));
  EXPECT_EQ(QFileInfo(copy).fileName(), "setup.exe");
  // The copy sits one level down, as temp/<own folder>/setup.exe, so the parent of its folder must
  // be the temporary folder itself.
  const QFileInfo folder(QFileInfo(copy).absolutePath());
  EXPECT_EQ(folder.absolutePath(), box.temp());
  // The mask joins the six group and other bits; a single one of them set makes the result
  // non-zero and fails the check. Only the owner may list, enter or change the folder.
  EXPECT_FALSE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
  EXPECT_EQ(SetupSandbox::readFile(copy), programBytes());
  EXPECT_TRUE(QFileInfo(copy).isExecutable());
  EXPECT_EQ(SetupSandbox::readFile(box.temp() + "/setup.exe"), QByteArray("planted"));
  EXPECT_EQ(wininitFile(), box.config() + "/korvo-tilvara/wininit.ini");
  // In the "rename" section of "wininit.ini" the target NUL means deletion, so this entry lists
  // the copy to be deleted.
  EXPECT_EQ(kt::platform::readProfileString(wininitFile(), "rename", "NUL", ""),
            QFile::encodeName(copy));

  // The copy restarts itself as the installer when asked.
  EXPECT_TRUE(restartAsInstaller(copy, fake.starter()));
  ASSERT_EQ(fake.starts.size(), 2u);
  EXPECT_EQ(fake.starts[1].program, copy);
  EXPECT_EQ(fake.starts[1].arguments, QStringList());

  // A copy that did not start is still in place for the next try.
  fake.succeed = false;
  EXPECT_EQ(handOverToTemporaryCopy(program, fake.starter()), HandOver::StartFailed);
}

TEST(Uninstaller, StartsNothingWithoutACompleteCopy) {
  SetupSandbox box;
  FakeStarter fake;
  EXPECT_EQ(handOverToTemporaryCopy(box.root() + "/missing.exe", fake.starter()),
            HandOver::CopyIncomplete);
  EXPECT_TRUE(fake.starts.empty());
  // Empty means that the private folder made for the copy is gone as well, not just the file in
  // it.
  EXPECT_EQ(entriesOf(box.temp()), QStringList());
  EXPECT_FALSE(QFileInfo::exists(wininitFile()));

  // A deletion list that cannot be written ends the step: nothing starts
  // and no copy is left behind.
  const QString program = makeDistribution(box) + "/setup.exe";
  // Putting a file here works only while no settings folder exists, so it has to come before
  // anything that stores a key or a deletion entry.
  SetupSandbox::writeFile(kt::platform::configFolder(), "not a folder");
  EXPECT_THROW(handOverToTemporaryCopy(program, fake.starter()), kt::Error);
  EXPECT_TRUE(fake.starts.empty());
  EXPECT_EQ(entriesOf(box.temp()), QStringList());
}

// On Linux nothing of the program stays in its settings folder: the store
// file goes with the settings and the record when nothing else is in it, and
// the temporary copy, when its run ends, deletes itself and its entry in
// "wininit.ini". What others put there stays.
TEST(Uninstaller, LeavesNothingInTheSettingsOrTemporaryFolder) {
  SetupSandbox box;
  const QString dist = makeDistribution(box);
  ASSERT_EQ(install(sandboxOptions(box, dist)), QStringList());
  storeSettings();
  FakeStarter fake;
  QString copy;
  ASSERT_EQ(handOverToTemporaryCopy(dist + "/setup.exe", fake.starter(), &copy), HandOver::Started);
  const QString config = kt::platform::configFolder();
  // The store file holds the settings and the record, and "wininit.ini" the entry for the copy.
  // removeInstallation() clears the first, endTemporaryCopy() the second.
  EXPECT_EQ(entriesOf(config), QStringList({"local-machine.reg", "wininit.ini"}));

  removeInstallation();
  EXPECT_EQ(entriesOf(config), QStringList({"wininit.ini"}));

  // Only the listed copy deletes itself, and only once.
  EXPECT_FALSE(endTemporaryCopy(dist + "/setup.exe"));
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_TRUE(endTemporaryCopy(copy));
  EXPECT_EQ(entriesOf(box.temp()), QStringList());
  // The settings folder itself goes once its last file is gone.
  EXPECT_FALSE(QFileInfo::exists(config));
  EXPECT_FALSE(endTemporaryCopy(copy));
  EXPECT_TRUE(QFileInfo::exists(dist + "/setup.exe"));
}

TEST(Uninstaller, KeepsWhatOthersLeftInTheSettingsFolder) {
  // The "a comment" case shows the rule: the hand-over adds a [rename] section with its entry, and
  // the end of the copy takes out the entry only, so the note and the bare section header stay.
  // With nothing but headers and blank lines left, as in "an empty section", the file is deleted.
  const struct {
    const char* what;
    const char* wininit;      // what else "wininit.ini" holds; nullptr: no such file
    const char* otherKey;     // a key of another program in the store
    const char* userFile;     // a file of the user's in the settings folder
    QStringList left;         // what the settings folder holds in the end
    const char* wininitLeft;  // "wininit.ini" in the end
  } cases[] = {
      {"another entry",
       "[rename]\r\nC:\\old.txt=C:\\new.txt\r\n",
       nullptr,
       nullptr,
       {"wininit.ini"},
       "[rename]\r\nC:\\old.txt=C:\\new.txt\r\n"},
      {"a comment",
       "; the user's note\r\n",
       nullptr,
       nullptr,
       {"wininit.ini"},
       "; the user's note\r\n[rename]\r\n"},
      {"an empty section", "[other]\r\n\r\n", nullptr, nullptr, {}, nullptr},
      {"another program's key",
       nullptr,
       "SOFTWARE\\Other",
       nullptr,
       {"local-machine.reg"},
       nullptr},
      {"the user's file", nullptr, nullptr, "notes.txt", {"notes.txt"}, nullptr},
  };
  for (const auto& c : cases) {
    SetupSandbox box;
    const QString dist = makeDistribution(box);
    ASSERT_EQ(install(sandboxOptions(box, dist)), QStringList()) << c.what;
    const QString config = kt::platform::configFolder();
    // Has to be in place before the hand-over, which adds its own entry to this file; written
    // later, it would wipe that entry out.
    if (c.wininit != nullptr) SetupSandbox::writeFile(wininitFile(), c.wininit);
    if (c.otherKey != nullptr) {
      Registry reg(RootKey::LocalMachine);
      ASSERT_TRUE(reg.openKey(QLatin1String(c.otherKey), true)) << c.what;
    }
    if (c.userFile != nullptr) SetupSandbox::writeFile(config + "/" + c.userFile, "mine");
    FakeStarter fake;
    QString copy;
    ASSERT_EQ(handOverToTemporaryCopy(dist + "/setup.exe", fake.starter(), &copy),
              HandOver::Started)
        << c.what;
    removeInstallation();
    EXPECT_TRUE(endTemporaryCopy(copy)) << c.what;

    EXPECT_EQ(entriesOf(config), c.left) << c.what;
    EXPECT_EQ(entriesOf(box.temp()), QStringList()) << c.what;
    // A nullptr needs no check of its own, since the folder listing above already shows that the
    // file is gone.
    if (c.wininitLeft != nullptr) {
      EXPECT_EQ(SetupSandbox::readFile(wininitFile()), QByteArray(c.wininitLeft)) << c.what;
    }
    if (c.userFile != nullptr) {
      EXPECT_EQ(SetupSandbox::readFile(config + "/" + c.userFile), QByteArray("mine"));
    }
    if (c.otherKey != nullptr) {
      EXPECT_TRUE(registryHas(c.otherKey)) << c.what;
    }
  }
}

}  // namespace
