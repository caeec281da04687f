/*
 * Converts between the text of a store file and a RegistryStore, and reads and replaces that file.
 * On loading, parse takes the text line by line, using normalizeKeyPath and addKey for headers and
 * parseValueLine for values; on saving, format writes the keys in their stored order, with quote
 * as the counterpart of unquote. The constructor puts the root first and removeKey refuses to drop
 * it, so a lookup of the empty path succeeds. Skipped lines are not held in the store, so the next
 * save drops them.
 */
#include "platform/registry_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace kt::platform {

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Whether path lies below (not at) the key parent.
bool isBelow(const QString& path, const QString& parent) {
  // Every other key is below the root, whose path has no backslash to compare.
  if (parent.isEmpty()) return !path.isEmpty();
  // The size test makes at() valid, and the backslash test stops at whole names: for the parent
  // "Soft", "Soft\A" is below it but "Software" is not.
  return path.size() > parent.size() && path.at(parent.size()) == QLatin1Char('\\') &&
         sameName(path.left(parent.size()), parent);
}

// quote escapes these characters and normalizeKeyPath refuses them, since a key header has no
// escapes.
bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

QString quote(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('"');
  for (QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '"':
        out += QLatin1String("\\\"");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      default:
        if (isControl(c)) {
          // Always two digits, as unquote expects: character 7 becomes \x07 and 0x7F becomes \x7f.
          out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
          out += c;
        }
    }
  }
  out += QLatin1Char('"');
  return out;
}

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Reads a quoted text that starts at pos; on success leaves pos after the
// closing quote.
std::optional<QString> unquote(const QString& line, qsizetype& pos) {
  // Each failure return leaves pos unchanged; only the closing quote moves it.
  if (pos >= line.size() || line.at(pos) != QLatin1Char('"')) return std::nullopt;
  QString out;
  for (qsizetype i = pos + 1; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (c == QLatin1Char('"')) {
      pos = i + 1;
      return out;
    }
    if (c != QLatin1Char('\\')) {
      out += c;
      continue;
    }
    // Steps to the escaped character; a backslash at the end of the line has none.
    if (++i >= line.size()) return std::nullopt;
    switch (line.at(i).unicode()) {
      case '\\':
        out += QLatin1Char('\\');
        break;
      case '"':
        out += QLatin1Char('"');
        break;
      case 'n':
        out += QLatin1Char('\n');
        break;
      case 'r':
        out += QLatin1Char('\r');
        break;
      case 't':
        out += QLatin1Char('\t');
        break;
      case 'x': {
        // i is at the x, so both digits, at i + 1 and i + 2, must lie inside the line.
        if (i + 2 >= line.size()) return std::nullopt;
        const int high = hexDigit(line.at(i + 1));
        const int low = hexDigit(line.at(i + 2));
        if (high < 0 || low < 0) return std::nullopt;
        out += QChar(static_cast<char16_t>(high * 16 + low));
        // Skips the two digits, and the loop's own step then moves past the second one. "\x1B"
        // gives 1 * 16 + 11 = 27.
        i += 2;
        break;
      }
      default:
        // An unknown escape rejects the whole text, so the line is skipped instead of being read
        // as something else.
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<RegistryValue> parseValueLine(const QString& line) {
  qsizetype pos = 0;
  std::optional<QString> name = unquote(line, pos);
  // The equals sign must directly follow the closing quote; blanks are allowed only around the
  // value after it.
  if (!name || pos >= line.size() || line.at(pos) != QLatin1Char('=')) return std::nullopt;
  ++pos;
  RegistryValue value;
  value.name = *name;
  const QString rest = line.mid(pos).trimmed();
  if (rest.startsWith(QLatin1String("dword:"))) {
    const QString digits = rest.mid(6);
    bool ok = false;
    const uint number = digits.toUInt(&ok, 16);
    // toUInt accepts a leading plus sign, so that is refused separately. Fewer than eight digits
    // are accepted: "dword:32" reads as 50.
    if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(QLatin1Char('+'))) {
      return std::nullopt;
    }
    value.type = RegistryValue::Type::Integer;
    // The digits hold the bit pattern, so ffffffff becomes -1; format casts back to unsigned to
    // write the same digits.
    value.number = static_cast<int32_t>(number);
    return value;
  }
  qsizetype textPos = 0;
  std::optional<QString> text = unquote(rest, textPos);
  // Text left over after the closing quote makes the line invalid.
  if (!text || textPos != rest.size()) return std::nullopt;
  value.type = RegistryValue::Type::Text;
  value.text = *text;
  return value;
}

}  // namespace

std::optional<QString> normalizeKeyPath(const QString& path) {
  const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    for (QChar c : part) {
      if (isControl(c)) return std::nullopt;
    }
  }
  // "\A\\B\" becomes "A\B". Backslashes alone give an empty path, which is the root and differs
  // from the empty optional of a refused path.
  return parts.join(QLatin1Char('\\'));
}

// The pointer leads into m_keys, so adding or removing keys can invalidate it.
RegistryKey* RegistryStore::findKey(const QString& path) {
  for (RegistryKey& key : m_keys) {
    if (sameName(key.path, path)) return &key;
  }
  return nullptr;
}

const RegistryKey* RegistryStore::findKey(const QString& path) const {
  for (const RegistryKey& key : m_keys) {
    if (sameName(key.path, path)) return &key;
  }
  return nullptr;
}

RegistryKey& RegistryStore::addKey(const QString& path) {
  const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  QString prefix;
  for (const QString& part : parts) {
    // For "A\B\C" this takes the values "A", "A\B" and "A\B\C", so parents are stored before their
    // children.
    prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('\\') + part;
    // An existing parent keeps its spelling, but the new key gets the caller's: with "SOFTWARE"
    // present, adding "software\New" stores "software\New".
    if (findKey(prefix) == nullptr) m_keys.push_back(RegistryKey{prefix, {}});
  }
  // Looked up again because push_back may have moved the keys. An empty path skips the loop and
  // returns the root.
  return *findKey(prefix);
}

bool RegistryStore::removeKey(const QString& path) {
  // Every key is below the root, so an empty path would clear the store and the root with it.
  if (path.isEmpty()) return false;
  const auto before = m_keys.size();
  std::erase_if(m_keys, [&](const RegistryKey& key) {
    return sameName(key.path, path) || isBelow(key.path, path);
  });
  return m_keys.size() != before;
}

RegistryValue* RegistryStore::findValue(RegistryKey& key, const QString& name) {
  for (RegistryValue& value : key.values) {
    if (sameName(value.name, name)) return &value;
  }
  return nullptr;
}

const RegistryValue* RegistryStore::findValue(const RegistryKey& key, const QString& name) {
  for (const RegistryValue& value : key.values) {
    if (sameName(value.name, name)) return &value;
  }
  return nullptr;
}

RegistryStore RegistryStore::parse(const QByteArray& bytes) {
  RegistryStore store;
  QString currentPath;
  const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  for (QString line : lines) {
    // Lines are split at LF, so a file with CR LF line ends still has the CR here, which would
    // hide a closing bracket.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      const std::optional<QString> path = normalizeKeyPath(line.mid(1, line.size() - 2));
      if (!path) continue;
      // The path is kept instead of a reference, which a later addKey could invalidate. A repeated
      // header continues the same key.
      currentPath = store.addKey(*path).path;
    } else if (line.startsWith(QLatin1Char('"'))) {
      std::optional<RegistryValue> value = parseValueLine(line);
      if (!value) continue;
      // The lookup cannot fail: currentPath is either empty, for the root, or a path that addKey
      // returned.
      RegistryKey& key = *store.findKey(currentPath);
      // Of duplicate names the last line wins, spelling included, at the place of the first.
      if (RegistryValue* old = findValue(key, value->name)) {
        *old = *value;
      } else {
        key.values.push_back(*value);
      }
    }
  }
  return store;
}

QByteArray RegistryStore::format(const QString& title) const {
  QString out = QStringLiteral("; Korvo Tilvara settings store: %1\n").arg(title);
  for (const RegistryKey& key : m_keys) {
    // The root has no header line. Its values come first because it is first in m_keys, and so
    // parse gives them back to the root.
    if (!key.path.isEmpty()) out += QLatin1Char('[') + key.path + QStringLiteral("]\n");
    for (const RegistryValue& value : key.values) {
      out += quote(value.name) + QLatin1Char('=');
      if (value.type == RegistryValue::Type::Integer) {
        // Padded to eight digits: 50 is written as 00000032 and -1 as ffffffff.
        out += QStringLiteral("dword:%1")
                   .arg(static_cast<uint32_t>(value.number), 8, 16, QLatin1Char('0'));
      } else {
        out += quote(value.text);
      }
      out += QLatin1Char('\n');
    }
  }
  return out.toUtf8();
}

std::optional<RegistryStore> loadRegistryStore(const QString& file) {
  const QFileInfo info(file);
  // Parsing no bytes gives a store with just the root, so a first write can start from it.
  if (!info.exists()) return RegistryStore::parse(QByteArray());
  QFile in(file);
  if (!info.isFile() || !in.open(QIODevice::ReadOnly)) return std::nullopt;
  return RegistryStore::parse(in.readAll());
}

bool registryStoreWritable(const QString& file) {
  const QFileInfo info(file);
  if (info.exists() && !(info.isFile() && info.isWritable())) return false;
  // The folder must take the temporary file; a missing folder is made on
  // saving when its nearest existing parent is a writable folder.
  QFileInfo folder(info.absolutePath());
  while (!folder.exists()) {
    const QString parent = folder.absolutePath();
    // At the top of the file system the parent is the folder itself, and without this test the
    // loop would not end.
    if (parent == folder.absoluteFilePath()) return false;
    folder = QFileInfo(parent);
  }
  return folder.isDir() && folder.isWritable();
}

bool saveRegistryStore(const QString& file, const RegistryStore& store, const QString& title) {
  if (!registryStoreWritable(file)) return false;
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
  // The bytes go to a temporary file that replaces the old one in commit(); returning before that
  // leaves the old file as it was.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = store.format(title);
  // A short write counts as a failure, so an incomplete store does not replace the old one.
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace kt::platform
