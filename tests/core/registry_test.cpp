/*
 * Drives the registry class against its real store file and checks both the file's text and what
 * later sessions read from it. The tests first create a SetupSandbox, because Registry::storeFile
 * finds its path under the configuration folder, and the sandbox must have redirected that before
 * a session starts. Sessions share nothing but the file, so closing one and opening another proves
 * that a value reached the disk. Failures come in two forms: a false return from opening or
 * deleting, and a kt::Error whose exact text is compared through errorOf.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/shell_folders.h"
#include "setup_sandbox.h"

using kt::platform::Registry;
using kt::platform::RootKey;

namespace {

// Turns a thrown kt::Error into its message so that a test can compare the text in one expression.
// Exceptions of other types pass through and fail the test.
std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const kt::Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Registry, KeepsValuesAndTheirTypesInAReadableFile) {
  SetupSandbox box;
  {
    // The inner scope ends this session before the file is examined, so the later reads cannot be
    // served from its memory.
    Registry reg(RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Korvo Tilvara"), true));
    reg.writeInteger(QStringLiteral("Height"), 400);
    // A negative number is stored as its 32-bit two's complement: -8 becomes fffffff8, while 400
    // is 0x190 and is padded to eight digits.
    reg.writeInteger(QStringLiteral("Left"), -8);
    reg.writeString(QStringLiteral("Group"), QStringLiteral("Korvo Tilvara"));
  }
  EXPECT_EQ(Registry::storeFile(RootKey::LocalMachine),
            box.config() + QStringLiteral("/korvo-tilvara/local-machine.reg"));
  // The whole text is compared, which fixes the layout too: the parent key gets a section of its
  // own, and values stay in the order they were written rather than sorted.
  EXPECT_EQ(SetupSandbox::readFile(Registry::storeFile(RootKey::LocalMachine)),
            QByteArray("; Korvo Tilvara settings store: HKEY_LOCAL_MACHINE\n"
                       "[SOFTWARE]\n"
                       "[SOFTWARE\\Korvo Tilvara]\n"
                       "\"Height\"=dword:00000190\n"
                       "\"Left\"=dword:fffffff8\n"
                       "\"Group\"=\"Korvo Tilvara\"\n"));

  // A new session reads them back; names match regardless of case.
  Registry reg(RootKey::LocalMachine);
  ASSERT_TRUE(reg.openKey(QStringLiteral("software\\KORVO TILVARA"), false));
  // The key was opened in another case, yet the path comes back in the spelling it was created
  // with and without the leading backslash.
  EXPECT_EQ(reg.currentPath(), QStringLiteral("SOFTWARE\\Korvo Tilvara"));
  EXPECT_EQ(reg.readInteger(QStringLiteral("height")), 400);
  EXPECT_EQ(reg.readInteger(QStringLiteral("Left")), -8);
  EXPECT_EQ(reg.readString(QStringLiteral("GROUP")), QStringLiteral("Korvo Tilvara"));
  // A missing string reads as empty, whereas a missing integer throws, as the check for Width
  // further down shows.
  EXPECT_EQ(reg.readString(QStringLiteral("Missing")), QString());
  EXPECT_EQ(reg.valueNames(), QStringList({"Height", "Left", "Group"}));
  EXPECT_EQ(errorOf([&] { reg.readInteger(QStringLiteral("Group")); }),
            "Invalid data type for 'Group'");
  EXPECT_EQ(errorOf([&] { reg.readString(QStringLiteral("Height")); }),
            "Invalid data type for 'Height'");
  EXPECT_EQ(errorOf([&] { reg.readInteger(QStringLiteral("Width")); }),
            "Failed to get data for 'Width'");

  // The other roots live in files of their own.
  EXPECT_FALSE(Registry(RootKey::CurrentUser).keyExists(QStringLiteral("SOFTWARE")));
}

TEST(Registry, TextsWithQuotesAndControlCharactersSurviveTheFile) {
  SetupSandbox box;
  // The space after \x01 ends that hex escape. The last five bytes are two UTF-8 characters, of
  // two and three bytes, so text beyond ASCII is covered as well.
  const QString tricky =
      QString::fromUtf8("a \"quoted\" C:\\path\nline\ttab\r\x01 \xC3\xA9\xE2\x98\x83");
  const QString name = QStringLiteral("we\"ird\\name");
  {
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.openKey(QStringLiteral("Key"), true));
    reg.writeString(name, tricky);
  }
  const QByteArray file = SetupSandbox::readFile(Registry::storeFile(RootKey::CurrentUser));
  // Three line ends are the header comment, the [Key] section and one value line. A raw line break
  // from the text would raise the count and split the value.
  EXPECT_EQ(file.count('\n'), 3) << file.constData();
  Registry reg(RootKey::CurrentUser);
  ASSERT_TRUE(reg.openKey(QStringLiteral("Key"), false));
  EXPECT_EQ(reg.readString(name), tricky);
}

TEST(Registry, ReadsHandWrittenFilesAndSkipsBrokenLines) {
  SetupSandbox box;
  // Five lines are broken: a quote in the wrong place, letters that are not hex, nine hex digits
  // where 32 bits hold eight, an unknown escape, and plain text. A reader must drop just those
  // lines and go on. The file also has CRLF line ends, a short dword and a repeated section.
  SetupSandbox::writeFile(Registry::storeFile(RootKey::LocalMachine),
                          "; comment\r\n"
                          "\"RootValue\"=dword:1\r\n"
                          "[A\\B]\r\n"
                          "\"Good\"=\"yes\"\r\n"
                          "\"Unclosed=\"x\"\r\n"
                          "\"BadHex\"=dword:xyz\r\n"
                          "\"TooLong\"=dword:123456789\r\n"
                          "\"BadEscape\"=\"\\q\"\r\n"
                          "garbage\r\n"
                          "[A\\B]\r\n"
                          "\"Later\"=dword:0000000a\r\n");
  Registry reg(RootKey::LocalMachine);
  // The value stands before the first section, so it belongs to the root and is readable with no
  // key opened.
  EXPECT_EQ(reg.readInteger(QStringLiteral("RootValue")), 1);
  // The file names only A\B, so the parent has to be supplied while reading.
  EXPECT_TRUE(reg.keyExists(QStringLiteral("A")));
  ASSERT_TRUE(reg.openKey(QStringLiteral("A\\B"), false));
  // Both [A\B] sections feed the same key: Good comes from the first and Later from the second.
  EXPECT_EQ(reg.valueNames(), QStringList({"Good", "Later"}));
  EXPECT_EQ(reg.readInteger(QStringLiteral("Later")), 10);
}

TEST(Registry, CreatesOpensAndDeletesKeys) {
  SetupSandbox box;
  Registry reg(RootKey::LocalMachine);
  // Without the create flag a missing key is just a false return, and the lookup leaves no store
  // file behind.
  EXPECT_FALSE(reg.openKey(QStringLiteral("\\SOFTWARE\\Korvo Tilvara"), false));
  EXPECT_FALSE(reg.hasCurrentKey());
  EXPECT_FALSE(QFile::exists(Registry::storeFile(RootKey::LocalMachine)));

  ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Korvo Tilvara\\"), true));
  // The lookup starts at the root even though a deeper key is open. The trailing backslash given
  // above made no difference.
  EXPECT_TRUE(reg.keyExists(QStringLiteral("SOFTWARE")));
  reg.createKey(QStringLiteral("SOFTWARE\\Korvo Tilvara\\Sub\\Deeper"));
  reg.createKey(QStringLiteral("SOFTWARE\\Korvo Tilvara 2"));
  reg.writeString(QStringLiteral("v"), QStringLiteral("x"));

  // Deleting a key takes everything below it and nothing beside it, even a
  // key whose name begins with the same letters.
  EXPECT_TRUE(reg.deleteKey(QStringLiteral("\\software\\korvo tilvara")));
  EXPECT_FALSE(reg.keyExists(QStringLiteral("SOFTWARE\\Korvo Tilvara\\Sub")));
  EXPECT_FALSE(reg.keyExists(QStringLiteral("SOFTWARE\\Korvo Tilvara")));
  EXPECT_TRUE(reg.keyExists(QStringLiteral("SOFTWARE\\Korvo Tilvara 2")));
  EXPECT_FALSE(reg.deleteKey(QStringLiteral("SOFTWARE\\Korvo Tilvara")));

  // Writing to a key that another session deleted fails as the store does.
  EXPECT_EQ(errorOf([&] { reg.writeString(QStringLiteral("v"), QStringLiteral("y")); }),
            "Failed to set data for 'v'");

  // The current key is gone, so an existing one must be opened before values can be written again.
  ASSERT_TRUE(reg.openKey(QStringLiteral("SOFTWARE"), false));
  reg.writeInteger(QStringLiteral("n"), 1);
  EXPECT_TRUE(reg.deleteValue(QStringLiteral("N")));
  EXPECT_FALSE(reg.deleteValue(QStringLiteral("n")));
  EXPECT_FALSE(reg.valueExists(QStringLiteral("n")));
}

TEST(Registry, AStoreThatCannotBeWrittenFailsAsTheSystemWould) {
  SetupSandbox box;
  {
    Registry reg(RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey(QStringLiteral("SOFTWARE\\Korvo Tilvara"), true));
    reg.writeInteger(QStringLiteral("Quality"), 75);
  }
  const QString file = Registry::storeFile(RootKey::LocalMachine);
  QFile::setPermissions(file, QFile::ReadOwner);
  // Permission bits do not bind the superuser, so the read-only part runs only where the system
  // really refuses the write.
  const bool enforced = !QFileInfo(file).isWritable();  // not so for the superuser
  if (enforced) {
    Registry reg(RootKey::LocalMachine);
    // Opening with the create flag needs write access even though the key already exists; a
    // read-only open of the same key succeeds.
    EXPECT_FALSE(reg.openKey(QStringLiteral("SOFTWARE\\Korvo Tilvara"), true));
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("SOFTWARE\\Korvo Tilvara")));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Quality")), 75);
  }
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

  // A configuration folder that is a file cannot hold the store at all.
  Registry reg(RootKey::CurrentUser);
  // This key is opened while the folder still works, so that the failures below start from a valid
  // current key.
  ASSERT_TRUE(reg.openKey(QStringLiteral("Key"), true));
  const QString folder = kt::platform::configFolder();
  ASSERT_TRUE(QDir(folder).removeRecursively());
  SetupSandbox::writeFile(folder, "not a folder");
  EXPECT_FALSE(reg.openKey(QStringLiteral("Other"), true));
  // A failed open keeps the previous key current instead of leaving the session without one.
  EXPECT_EQ(reg.currentPath(), QStringLiteral("Key"));
  // The message repeats the path exactly as it was passed, leading backslash included.
  EXPECT_EQ(errorOf([&] { reg.createKey(QStringLiteral("\\SOFTWARE\\X")); }),
            "Failed to create key \\SOFTWARE\\X");
  EXPECT_EQ(errorOf([&] { reg.writeInteger(QStringLiteral("Top"), 1); }),
            "Failed to set data for 'Top'");
  EXPECT_EQ(SetupSandbox::readFile(folder), QByteArray("not a folder"));
}

TEST(Registry, AStoreFileThatCannotBeReadIsNeverReplaced) {
  SetupSandbox box;
  // A folder where the store file should be: it can be neither read nor
  // overwritten, and nothing inside it is touched.
  const QString file = Registry::storeFile(RootKey::LocalMachine);
  // writeFile makes the parent folders of its path, which turns the store file's own path into a
  // folder.
  SetupSandbox::writeFile(file + QStringLiteral("/inside"), "keep");
  Registry reg(RootKey::LocalMachine);
  EXPECT_FALSE(reg.openKey(QStringLiteral("SOFTWARE"), true));
  EXPECT_FALSE(reg.keyExists(QString()));
  EXPECT_EQ(SetupSandbox::readFile(file + QStringLiteral("/inside")), QByteArray("keep"));
}

}  // namespace
