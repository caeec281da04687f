/*
 * Serves the calls of a registry session from the root's text file, with RegistryStore as the
 * in-memory form. Each change goes through changeStore, which locks, loads, runs a callback on the
 * loaded copy and saves when the callback reports Made; plain reads load the file without the
 * lock. Because each call parses a new store, a session keeps the open key's path rather than a
 * pointer, and looks the key up again every time. An empty path finds the root, which is how
 * values are reached while no key is open.
 */
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <functional>

#include "platform/error.h"
#include "platform/registry_store.h"
#include "platform/shell_folders.h"

namespace kt::platform {

namespace {

// The title only goes into the comment line at the top of the file, which is skipped on reading,
// so it plays no part in finding keys.
QString rootTitle(RootKey root) {
  switch (root) {
    case RootKey::LocalMachine:
      return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RootKey::CurrentUser:
      return QStringLiteral("HKEY_CURRENT_USER");
    case RootKey::ClassesRoot:
      return QStringLiteral("HKEY_CLASSES_ROOT");
  }
  return QString();
}

// Being noreturn, this lets a caller use a pointer right after a null check that ends here, as
// readInteger does.
[[noreturn]] void fail(const char* pattern, const QString& name) {
  throw Error(formatMessage(pattern, name.toStdString()));
}

// None means that the wish was already met, so nothing is saved. openKey and createKey take None
// as success, while deleteKey and deleteValue accept only Made.
enum class Change { Failed, None, Made };

// Applies a change to the stored root and saves it when something changed.
// A lock file beside the store is held meanwhile, so that two programs
// writing at once do not undo each other's changes.
Change changeStore(RootKey root, const std::function<Change(RegistryStore&)>& change) {
  const QString file = Registry::storeFile(root);
  // The folder must exist before the lock file can be created in it. Testing for writability first
  // refuses a read-only store without waiting for the lock.
  if (!registryStoreWritable(file) || !QDir().mkpath(QFileInfo(file).absolutePath())) {
    return Change::Failed;
  }
  QLockFile lock(file + QStringLiteral(".lock"));
  // Waits up to 5000 milliseconds for another holder. The lock is released when this function
  // returns, which is after the save.
  if (!lock.tryLock(5000)) return Change::Failed;
  // Loaded only once the lock is held: a copy read earlier could lack another program's change,
  // and saving it would undo that change.
  std::optional<RegistryStore> store = loadRegistryStore(file);
  if (!store) return Change::Failed;
  const Change result = change(*store);
  // For None and Failed the file stays untouched, whatever the callback did to the loaded copy.
  if (result != Change::Made) return result;
  return saveRegistryStore(file, *store, rootTitle(root)) ? Change::Made : Change::Failed;
}

}  // namespace

Registry::Registry(RootKey root) : m_root(root) {}

QString Registry::storeFile(RootKey root) {
  const char* name = "local-machine.reg";
  if (root == RootKey::CurrentUser) name = "current-user.reg";
  if (root == RootKey::ClassesRoot) name = "classes-root.reg";
  return configFolder() + QLatin1Char('/') + QLatin1String(name);
}

bool Registry::deleteStoreWhenUnused(RootKey root, const QStringList& ownKeys) {
  const QString file = storeFile(root);
  if (!QFileInfo::exists(file)) return true;
  RegistryStore own;
  // addKey also adds the parents, so "A\B" allows the keys "A" and "A\B". The root is in every
  // store and needs no entry.
  for (const QString& path : ownKeys) {
    if (const std::optional<QString> key = normalizeKeyPath(path)) own.addKey(*key);
  }
  // Under the lock, so that no session writes a value between the look and
  // the deletion.
  QLockFile lock(file + QStringLiteral(".lock"));
  if (!lock.tryLock(5000)) return false;
  const std::optional<RegistryStore> store = loadRegistryStore(file);
  if (!store) return false;
  for (const RegistryKey& key : store->keys()) {
    // A single value keeps the file, even one in the program's own keys, and so does a single key
    // outside the allowed set.
    if (!key.values.empty() || own.findKey(key.path) == nullptr) return false;
  }
  return QFile::remove(file);
}

bool Registry::openKey(const QString& path, bool canCreate) {
  const std::optional<QString> wanted = normalizeKeyPath(path);
  if (!wanted) return false;
  // Keys are opened for full access, which a store that cannot be written
  // does not grant.
  QString opened;
  // An existing key yields None, so opening it does not rewrite the file, though it still needs a
  // writable store and the lock.
  const Change outcome = changeStore(m_root, [&](RegistryStore& store) {
    if (const RegistryKey* key = store.findKey(*wanted)) {
      opened = key->path;
      return Change::None;
    }
    if (!canCreate) return Change::Failed;
    opened = store.addKey(*wanted).path;
    return Change::Made;
  });
  // The callback may have set opened before the save failed, so the session takes it over only
  // after this test. A failed open leaves the previously open key in place.
  if (outcome == Change::Failed) return false;
  m_current = opened;
  m_open = true;
  return true;
}

bool Registry::openKeyReadOnly(const QString& path) {
  const std::optional<QString> wanted = normalizeKeyPath(path);
  if (!wanted) return false;
  const std::optional<RegistryStore> store = loadRegistryStore(storeFile(m_root));
  const RegistryKey* key = store ? store->findKey(*wanted) : nullptr;
  if (key == nullptr) return false;
  // The path is copied because key points into the local store. It has the spelling of the file,
  // not that of the caller.
  m_current = key->path;
  m_open = true;
  return true;
}

void Registry::closeKey() {
  // The empty path is the root's, so value calls after this act on the values of the root.
  m_current.clear();
  m_open = false;
}

bool Registry::keyExists(const QString& path) const {
  const std::optional<QString> wanted = normalizeKeyPath(path);
  const std::optional<RegistryStore> store = loadRegistryStore(storeFile(m_root));
  // An empty path, or one of backslashes only, names the root, which exists even when the file
  // does not.
  return wanted && store && store->findKey(*wanted) != nullptr;
}

void Registry::createKey(const QString& path) {
  const std::optional<QString> wanted = normalizeKeyPath(path);
  const Change outcome = changeStore(m_root, [&](RegistryStore& store) {
    // A path with a control character is refused here, so it ends in the same exception as a store
    // that cannot be written.
    if (!wanted) return Change::Failed;
    if (store.findKey(*wanted) != nullptr) return Change::None;
    store.addKey(*wanted);
    return Change::Made;
  });
  if (outcome == Change::Failed) fail("Failed to create key %s", path);
}

bool Registry::deleteKey(const QString& path) {
  const std::optional<QString> wanted = normalizeKeyPath(path);
  return changeStore(m_root, [&](RegistryStore& store) {
           // removeKey refuses the empty path, so the root cannot be deleted.
           return wanted && store.removeKey(*wanted) ? Change::Made : Change::Failed;
         }) == Change::Made;
}

bool Registry::valueExists(const QString& name) const {
  const std::optional<RegistryStore> store = loadRegistryStore(storeFile(m_root));
  const RegistryKey* key = store ? store->findKey(m_current) : nullptr;
  return key != nullptr && RegistryStore::findValue(*key, name) != nullptr;
}

int32_t Registry::readInteger(const QString& name) const {
  const std::optional<RegistryStore> store = loadRegistryStore(storeFile(m_root));
  const RegistryKey* key = store ? store->findKey(m_current) : nullptr;
  const RegistryValue* value = key ? RegistryStore::findValue(*key, name) : nullptr;
  // An unreadable store and a deleted key also end here, since both leave value null.
  if (value == nullptr) fail("Failed to get data for '%s'", name);
  if (value->type != RegistryValue::Type::Integer) fail("Invalid data type for '%s'", name);
  return value->number;
}

QString Registry::readString(const QString& name) const {
  const std::optional<RegistryStore> store = loadRegistryStore(storeFile(m_root));
  const RegistryKey* key = store ? store->findKey(m_current) : nullptr;
  const RegistryValue* value = key ? RegistryStore::findValue(*key, name) : nullptr;
  if (value == nullptr) return QString();
  if (value->type != RegistryValue::Type::Text) fail("Invalid data type for '%s'", name);
  return value->text;
}

void Registry::writeValue(const RegistryValue& value) {
  const Change outcome = changeStore(m_root, [&](RegistryStore& store) {
    // The open key may have been deleted by another session meanwhile.
    RegistryKey* key = store.findKey(m_current);
    if (key == nullptr) return Change::Failed;
    if (RegistryValue* old = RegistryStore::findValue(*key, value.name)) {
      // Saved first because the assignment overwrites the name too. Writing "quality" over
      // "Quality" replaces type and data but keeps "Quality".
      const QString spelling = old->name;
      *old = value;
      old->name = spelling;
    } else {
      key->values.push_back(value);
    }
    // Reported even when the new value equals the old one, so each successful write rewrites the
    // file.
    return Change::Made;
  });
  if (outcome == Change::Failed) fail("Failed to set data for '%s'", value.name);
}

void Registry::writeInteger(const QString& name, int32_t value) {
  RegistryValue item;
  item.name = name;
  item.type = RegistryValue::Type::Integer;
  item.number = value;
  writeValue(item);
}

void Registry::writeString(const QString& name, const QString& value) {
  RegistryValue item;
  item.name = name;
  item.type = RegistryValue::Type::Text;
  item.text = value;
  writeValue(item);
}

bool Registry::deleteValue(const QString& name) {
  return changeStore(m_root, [&](RegistryStore& store) {
           RegistryKey* key = store.findKey(m_current);
           if (key == nullptr) return Change::Failed;
           const auto removed = std::erase_if(key->values, [&](const RegistryValue& v) {
             return v.name.compare(name, Qt::CaseInsensitive) == 0;
           });
           // Without a match this is Failed, which skips the save and makes the call return false.
           return removed > 0 ? Change::Made : Change::Failed;
         }) == Change::Made;
}

QStringList Registry::valueNames() const {
  QStringList names;
  const std::optional<RegistryStore> store = loadRegistryStore(storeFile(m_root));
  const RegistryKey* key = store ? store->findKey(m_current) : nullptr;
  // A missing key and an unreadable store give the same empty list as a key without values.
  if (key == nullptr) return names;
  for (const RegistryValue& value : key->values) names << value.name;
  return names;
}

}  // namespace kt::platform
