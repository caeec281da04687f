#include "platform/registry.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/registry_store.h"
#include "platform/shell_folders.h"

namespace kt::platform {

namespace {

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

[[noreturn]] void fail(const char* pattern, const QString& name) {
  throw Error(formatMessage(pattern, name.toStdString()));
}

}  // namespace

Registry::Registry(RootKey root) : m_root(root) {}

QString Registry::storeFile(RootKey root) {
  const char* name = "local-machine.reg";
  if (root == RootKey::CurrentUser) name = "current-user.reg";
  if (root == RootKey::ClassesRoot) name = "classes-root.reg";
  return configFolder() + QLatin1Char('/') + QLatin1String(name);
}

bool Registry::openKey(const QString& path, bool canCreate) {
  const std::optional<QString> wanted = normalizeKeyPath(path);
  if (!wanted) return false;
  const QString file = storeFile(m_root);
  std::optional<RegistryStore> store = loadRegistryStore(file);
  if (!store) return false;
  QString opened;
  if (const RegistryKey* key = store->findKey(*wanted)) {
    // Keys are opened for full access, which a store that cannot be
    // written does not grant.
    if (!registryStoreWritable(file)) return false;
    opened = key->path;
  } else {
    if (!canCreate) return false;
    opened = store->addKey(*wanted).path;
    if (!saveRegistryStore(file, *store, rootTitle(m_root))) return false;
  }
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
  m_current = key->path;
  m_open = true;
  return true;
}

void Registry::closeKey() {
  m_current.clear();
  m_open = false;
}

bool Registry::keyExists(const QString& path) const {
  const std::optional<QString> wanted = normalizeKeyPath(path);
  const std::optional<RegistryStore> store = loadRegistryStore(storeFile(m_root));
  return wanted && store && store->findKey(*wanted) != nullptr;
}

void Registry::createKey(const QString& path) {
  const std::optional<QString> wanted = normalizeKeyPath(path);
  const QString file = storeFile(m_root);
  std::optional<RegistryStore> store = loadRegistryStore(file);
  if (!wanted || !store) fail("Failed to create key %s", path);
  if (store->findKey(*wanted) != nullptr) return;
  store->addKey(*wanted);
  if (!saveRegistryStore(file, *store, rootTitle(m_root))) fail("Failed to create key %s", path);
}

bool Registry::deleteKey(const QString& path) {
  const std::optional<QString> wanted = normalizeKeyPath(path);
  const QString file = storeFile(m_root);
  std::optional<RegistryStore> store = loadRegistryStore(file);
  if (!wanted || !store || !store->removeKey(*wanted)) return false;
  return saveRegistryStore(file, *store, rootTitle(m_root));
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
  const QString file = storeFile(m_root);
  std::optional<RegistryStore> store = loadRegistryStore(file);
  // The open key may have been deleted by another session meanwhile.
  RegistryKey* key = store ? store->findKey(m_current) : nullptr;
  if (key == nullptr) fail("Failed to set data for '%s'", value.name);
  if (RegistryValue* old = RegistryStore::findValue(*key, value.name)) {
    const QString spelling = old->name;
    *old = value;
    old->name = spelling;
  } else {
    key->values.push_back(value);
  }
  if (!saveRegistryStore(file, *store, rootTitle(m_root))) {
    fail("Failed to set data for '%s'", value.name);
  }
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
  const QString file = storeFile(m_root);
  std::optional<RegistryStore> store = loadRegistryStore(file);
  RegistryKey* key = store ? store->findKey(m_current) : nullptr;
  if (key == nullptr) return false;
  const auto before = key->values.size();
  std::erase_if(key->values, [&](const RegistryValue& v) {
    return v.name.compare(name, Qt::CaseInsensitive) == 0;
  });
  if (key->values.size() == before) return false;
  return saveRegistryStore(file, *store, rootTitle(m_root));
}

QStringList Registry::valueNames() const {
  QStringList names;
  const std::optional<RegistryStore> store = loadRegistryStore(storeFile(m_root));
  const RegistryKey* key = store ? store->findKey(m_current) : nullptr;
  if (key == nullptr) return names;
  for (const RegistryValue& value : key->values) names << value.name;
  return names;
}

}  // namespace kt::platform
