#include "platform/profile_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdint>

#include "platform/error.h"

namespace kt::platform {

namespace {

// A value is read into a buffer of 1024 bytes, its last one the terminator.
constexpr qsizetype kMaxValueLength = 1023;
const QByteArray kCrLf = "\r\n";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimBlanks(const QByteArray& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

// Names match regardless of case, for ASCII and Latin-1 letters.
QByteArray fold(const QByteArray& name) {
  QByteArray out = trimBlanks(name);
  for (char& ch : out) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) {
      ch = static_cast<char>(b + 0x20);
    }
  }
  return out;
}

// A value cannot hold a line end: it would start a line of its own.
QByteArray cutAtLineEnd(const QByteArray& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
  return text.left(i);
}

QByteArray unquote(const QByteArray& text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    return text.mid(1, text.size() - 2);
  }
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An optional sign, then "0x", "0X" or "$" and up to 32 bits of hexadecimal
// digits (taken as a 32-bit pattern), or decimal digits within int's range.
bool parseWhole(const QByteArray& text, int& result) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (text.mid(i, 2) == "0x" || text.mid(i, 2) == "0X") {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;
  const uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0 || digit >= base) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > limit) return false;
  }
  uint32_t bits = static_cast<uint32_t>(value);
  if (negative) bits = 0u - bits;
  result = static_cast<int>(bits);
  return true;
}

}  // namespace

QString settingsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/korvo-tilvara");
}

ProfileFile::ProfileFile(const QString& file) : m_path(file) {
  if (!file.isEmpty() && !file.contains(QLatin1Char('/'))) {
    m_path = settingsFolder() + QLatin1Char('/') + file;
    m_inSettingsFolder = true;
  }
  QFile in(m_path);
  if (in.open(QIODevice::ReadOnly)) {
    parse(in.readAll());
    if (in.error() == QFileDevice::NoError) {
      m_state = State::Read;
      return;
    }
  }
  m_state = QFile::exists(m_path) ? State::Unreadable : State::Missing;
  m_readError = in.errorString();
  parse({});
}

void ProfileFile::parse(const QByteArray& bytes) {
  m_sections.assign(1, Section{});
  m_sectionIndex.clear();
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype stop = start;
    while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
    Line line{bytes.mid(start, stop - start), {}};
    if (stop < bytes.size()) {
      const qsizetype endLength =
          bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1;
      line.end = bytes.mid(stop, endLength);
      stop += endLength;
    }
    start = stop;

    const QByteArray text = trimBlanks(line.text);
    if (text.isEmpty() && !m_sections.back().lines.empty()) {
      Line& previous = m_sections.back().lines.back();
      previous.end.append(line.text).append(line.end);
      continue;
    }
    const qsizetype close = text.indexOf(']');
    if (text.startsWith('[') && close > 0) {
      const QByteArray name = fold(text.mid(1, close - 1));
      if (!m_sectionIndex.contains(name)) {
        m_sectionIndex.insert(name, static_cast<int>(m_sections.size()));
      }
      m_sections.push_back(Section{{std::move(line)}, {}});
      continue;
    }
    Section& current = m_sections.back();
    const qsizetype equals = text.indexOf('=');
    if (!text.startsWith(';') && equals >= 0) {
      const QByteArray key = fold(text.left(equals));
      if (!current.keys.contains(key)) {
        current.keys.insert(key, static_cast<int>(current.lines.size()));
      }
    }
    current.lines.push_back(std::move(line));
  }
}

const ProfileFile::Line* ProfileFile::findKey(const QByteArray& section,
                                              const QByteArray& key) const {
  const int s = m_sectionIndex.value(fold(section), -1);
  if (s < 0) return nullptr;
  const Section& found = m_sections[static_cast<size_t>(s)];
  const int k = found.keys.value(fold(key), -1);
  return k < 0 ? nullptr : &found.lines[static_cast<size_t>(k)];
}

QByteArray ProfileFile::readString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue) const {
  const Line* line = findKey(section, key);
  if (line == nullptr) return defaultValue;
  const QByteArray& text = line->text;
  return unquote(trimBlanks(text.mid(text.indexOf('=') + 1))).left(kMaxValueLength);
}

int ProfileFile::readInt(const QByteArray& section, const QByteArray& key, int defaultValue) const {
  int value = defaultValue;
  return parseWhole(readString(section, key, {}), value) ? value : defaultValue;
}

void ProfileFile::writeString(const QByteArray& section, const QByteArray& key,
                              const QByteArray& value) {
  const QByteArray sectionName = cutAtLineEnd(section);
  const QByteArray keyName = cutAtLineEnd(key);
  const QByteArray valueText = cutAtLineEnd(value);

  const QByteArray sectionId = fold(sectionName);
  const int s = m_sectionIndex.value(sectionId, -1);
  if (s < 0) {
    // A new section goes at the end of the file, after a line end of its own.
    for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it) {
      if (it->lines.empty()) continue;
      QByteArray& end = it->lines.back().end;
      if (end.isEmpty() || (end.back() != '\n' && end.back() != '\r')) end.append(kCrLf);
      break;
    }
    m_sectionIndex.insert(sectionId, static_cast<int>(m_sections.size()));
    m_sections.push_back(
        Section{{{'[' + sectionName + ']', kCrLf}, {keyName + '=' + valueText, kCrLf}},
                {{fold(keyName), 1}}});
    return;
  }

  Section& target = m_sections[static_cast<size_t>(s)];
  const int k = target.keys.value(fold(keyName), -1);
  if (k >= 0) {
    // The key keeps its spelling; its line keeps its line end.
    Line& line = target.lines[static_cast<size_t>(k)];
    line.text = trimBlanks(line.text.left(line.text.indexOf('='))) + '=' + valueText;
    return;
  }
  // A new key goes after the section's last line that is not blank, so the
  // blank lines that part it from the next section stay where they are:
  // they move from that line's end to the new key's. No key line moves, so
  // the key indexes stay valid.
  Line& last = target.lines.back();
  const qsizetype endLength = last.end.startsWith(kCrLf)                               ? 2
                              : last.end.startsWith('\r') || last.end.startsWith('\n') ? 1
                                                                                       : 0;
  const QByteArray blanks = last.end.mid(endLength);
  last.end = endLength > 0 ? last.end.left(endLength) : kCrLf;
  target.keys.insert(fold(keyName), static_cast<int>(target.lines.size()));
  target.lines.push_back(Line{keyName + '=' + valueText, kCrLf + blanks});
}

bool ProfileFile::deleteKey(const QByteArray& section, const QByteArray& key) {
  const int s = m_sectionIndex.value(fold(section), -1);
  if (s < 0) return false;
  Section& target = m_sections[static_cast<size_t>(s)];
  const int k = target.keys.value(fold(key), -1);
  if (k < 0) return false;
  target.lines.erase(target.lines.begin() + k);
  // The lines after it moved up: index the section's keys afresh, the first
  // of duplicate keys winning as when the file is read. Only the lines before
  // the first header have no header line.
  target.keys.clear();
  for (size_t i = s == 0 ? 0 : 1; i < target.lines.size(); ++i) {
    const QByteArray text = trimBlanks(target.lines[i].text);
    const qsizetype equals = text.indexOf('=');
    if (text.startsWith(';') || equals < 0) continue;
    const QByteArray name = fold(text.left(equals));
    if (!target.keys.contains(name)) target.keys.insert(name, static_cast<int>(i));
  }
  return true;
}

bool ProfileFile::hasContent() const {
  for (size_t s = 0; s < m_sections.size(); ++s) {
    const std::vector<Line>& lines = m_sections[s].lines;
    for (size_t i = s == 0 ? 0 : 1; i < lines.size(); ++i) {
      if (!trimBlanks(lines[i].text).isEmpty()) return true;
    }
  }
  return false;
}

QByteArray ProfileFile::toBytes() const {
  QByteArray out;
  for (const Section& section : m_sections) {
    for (const Line& line : section.lines) out.append(line.text).append(line.end);
  }
  return out;
}

void ProfileFile::save() const {
  const auto fail = [this] {
    return Error(
        formatMessage("Unable to write to %s", QDir::toNativeSeparators(m_path).toStdString()));
  };
  if (m_state == State::Unreadable) throw fail();
  if (m_inSettingsFolder && !QDir().mkpath(settingsFolder())) throw fail();
  // QSaveFile writes a temporary file beside the target and renames it over
  // the target only when everything was written.
  QSaveFile out(m_path);
  if (!out.open(QIODevice::WriteOnly)) throw fail();
  const QByteArray bytes = toBytes();
  if (out.write(bytes) != bytes.size() || !out.commit()) throw fail();
}

void writeProfileString(const QString& file, const QByteArray& section, const QByteArray& key,
                        const QByteArray& value) {
  ProfileFile profile(file);
  profile.writeString(section, key, value);
  profile.save();
}

QByteArray readProfileString(const QString& file, const QByteArray& section, const QByteArray& key,
                             const QByteArray& defaultValue) {
  return ProfileFile(file).readString(section, key, defaultValue);
}

int readProfileInt(const QString& file, const QByteArray& section, const QByteArray& key,
                   int defaultValue) {
  return ProfileFile(file).readInt(section, key, defaultValue);
}

}  // namespace kt::platform
