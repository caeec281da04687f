/*
 * Checks how typed settings reads and writes behave over a registry-like store that is kept as a
 * file. The tests create a SetupSandbox before they touch the store, prepare its state directly
 * through Registry, and then open a SettingsKey with the access under test. Results are judged by
 * the returned values, by the messages the key has gathered, and by the exact bytes of the store
 * file.
 */
#include "platform/settings_key.h"

#include <gtest/gtest.h>

#include <QFile>
#include <optional>

#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "setup_sandbox.h"

using kt::platform::Registry;
using kt::platform::RootKey;
using kt::platform::SettingsAccess;
using kt::platform::SettingsKey;

namespace {

const QString kValue = QStringLiteral("Value");
// Contains the name held in kValue, so the two constants must change together.
const QString kWrongType = QStringLiteral("Invalid data type for 'Value'");

// Leaves the key in place even in a fresh sandbox, which the tests of accesses that need an
// existing key rely on. A failed open is only recorded, and the Registry is returned all the same.
Registry settingsKey() {
  Registry reg(RootKey::LocalMachine);
  EXPECT_TRUE(reg.openKey(QLatin1String(kt::platform::kSettingsKey), true));
  return reg;
}

// Every typed read of one value, in this order: integer, integer with a
// fallback of -5, switch with a fallback of on, text; then how many of them
// kept "Invalid data type for 'Value'".
TEST(SettingsKey, ReadsMissingWrongTypeAndPresentValues) {
  struct Case {
    const char* what;
    std::optional<int> storedNumber;
    const char* storedText;
    std::optional<int> integer;
    int withFallback;
    bool flag;
    QString text;
    int wrongTypes;
  };
  // A stored 0 is a value and not a gap: the integer read gives 0 instead of -5 and the switch is
  // off despite its fallback, so only the text read is of the wrong type. Text "12" is not parsed
  // as a number, so the three numeric reads fail and the count is 3.
  const Case cases[] = {
      {"missing", std::nullopt, nullptr, std::nullopt, -5, true, QString(), 0},
      {"integer 0", 0, nullptr, 0, 0, false, QString(), 1},
      {"negative integer", -8, nullptr, -8, -8, true, QString(), 1},
      {"text", std::nullopt, "12", std::nullopt, -5, true, "12", 3},
      {"empty text", std::nullopt, "", std::nullopt, -5, true, "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetupSandbox box;
    Registry reg = settingsKey();
    if (c.storedNumber) reg.writeInteger(kValue, *c.storedNumber);
    if (c.storedText) reg.writeString(kValue, QString::fromLatin1(c.storedText));
    // Each access gets its own key object, so messages from the first pass do not add to the count
    // of the second.
    for (SettingsAccess access : {SettingsAccess::Read, SettingsAccess::Change}) {
      SettingsKey key(access);
      ASSERT_TRUE(key.isOpen());
      EXPECT_EQ(key.readInteger(kValue), c.integer);
      EXPECT_EQ(key.readInteger(kValue, -5), c.withFallback);
      EXPECT_EQ(key.readFlag(kValue, true), c.flag);
      // A null QString equals an empty one, so this cannot tell a missing value from empty text;
      // the message count, 0 against 3, does.
      EXPECT_EQ(key.readText(kValue), c.text);
      EXPECT_EQ(key.errors(), QStringList(c.wrongTypes, kWrongType));
    }
  }
}

TEST(SettingsKey, WritesEachTypeAndReplacesAValueOfAnotherType) {
  SetupSandbox box;
  settingsKey().writeString(QStringLiteral("Flag"), QStringLiteral("was text"));
  {
    // The inner scope ends the key's life before the file is compared.
    SettingsKey key(SettingsAccess::Change);
    key.writeInteger(QStringLiteral("Count"), -3);
    key.writeFlag(QStringLiteral("Flag"), true);
    key.writeFlag(QStringLiteral("Off"), false);
    key.writeText(QStringLiteral("Name"), QStringLiteral("Korvo"));
  }
  // Flag stays first because the switch replaces the earlier text in its place. -3 is stored as
  // its 32-bit two's complement, fffffffd.
  EXPECT_EQ(SetupSandbox::readFile(Registry::storeFile(RootKey::LocalMachine)),
            QByteArray("; Korvo Tilvara settings store: HKEY_LOCAL_MACHINE\n"
                       "[SOFTWARE]\n"
                       "[SOFTWARE\\Korvo Tilvara]\n"
                       "\"Flag\"=dword:00000001\n"
                       "\"Count\"=dword:fffffffd\n"
                       "\"Off\"=dword:00000000\n"
                       "\"Name\"=\"Korvo\"\n"));
}

// Which access opens the key in which store; a key that does not open reads
// the defaults and writes nothing.
TEST(SettingsKey, OpensAsItsAccessAllows) {
  enum class Store { WithKey, Empty, Unusable };
  struct Case {
    SettingsAccess access;
    Store store;
    bool opens;
  };
  const Case cases[] = {
      {SettingsAccess::Read, Store::WithKey, true},
      {SettingsAccess::Read, Store::Empty, false},
      {SettingsAccess::Read, Store::Unusable, false},
      {SettingsAccess::Change, Store::WithKey, true},
      {SettingsAccess::Change, Store::Empty, false},
      {SettingsAccess::Change, Store::Unusable, false},
      {SettingsAccess::Create, Store::WithKey, true},
      {SettingsAccess::Create, Store::Empty, true},
      {SettingsAccess::Create, Store::Unusable, false},
      {SettingsAccess::CreateBelowSoftware, Store::WithKey, true},
      {SettingsAccess::CreateBelowSoftware, Store::Empty, true},
      {SettingsAccess::CreateBelowSoftware, Store::Unusable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "access " << static_cast<int>(c.access) << ", store "
                                    << static_cast<int>(c.store));
    SetupSandbox box;
    const QString file = Registry::storeFile(RootKey::LocalMachine);
    if (c.store == Store::WithKey) settingsKey().writeInteger(kValue, 7);
    // A configuration folder that is a file holds no store at all.
    if (c.store == Store::Unusable) SetupSandbox::writeFile(kt::platform::configFolder(), "file");
    // The key opens in its constructor, so the store must be in its final state by now.
    SettingsKey key(c.access);
    EXPECT_EQ(key.isOpen(), c.opens);
    if (c.opens) {
      // For an empty store this shows that the key was really created, as a separate Registry
      // finds it.
      EXPECT_TRUE(
          Registry(RootKey::LocalMachine).keyExists(QStringLiteral("SOFTWARE\\Korvo Tilvara")));
      continue;
    }
    // Taken after the refused open, so the later comparison covers the two writes alone.
    const QByteArray before = SetupSandbox::readFile(file);
    EXPECT_EQ(key.readInteger(kValue, -5), -5);
    EXPECT_EQ(key.readText(kValue), QString());
    key.writeInteger(kValue, 1);
    key.writeText(QStringLiteral("Other"), QStringLiteral("x"));
    EXPECT_EQ(SetupSandbox::readFile(file), before);
    EXPECT_TRUE(key.errors().isEmpty());
  }
}

// A store that can be read but not written: only Read opens the key (not so
// for the superuser, who may write the file anyway).
TEST(SettingsKey, AStoreThatCannotBeWrittenOpensForReadingOnly) {
  SetupSandbox box;
  settingsKey().writeInteger(kValue, 7);
  const QString file = Registry::storeFile(RootKey::LocalMachine);
  QFile::setPermissions(file, QFile::ReadOwner);
  if (!QFileInfo(file).isWritable()) {
    SettingsKey read(SettingsAccess::Read);
    // The stored 7 differs from the fallback, so a key that failed to open could not pass here.
    EXPECT_EQ(read.readInteger(kValue, -5), 7);
    for (SettingsAccess access :
         {SettingsAccess::Change, SettingsAccess::Create, SettingsAccess::CreateBelowSoftware}) {
      SCOPED_TRACE(static_cast<int>(access));
      EXPECT_FALSE(SettingsKey(access).isOpen());
    }
  }
  // The checks above do not leave the test on failure, so write permission is restored before the
  // sandbox goes.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace
