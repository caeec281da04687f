// The profile (INI) file: a file read and written back unchanged keeps
// every byte; a value written under names taken from the input reads back
// as written (less what a value cannot hold: line ends, outer blanks and
// quotes, the part beyond 1023 characters).
#include "platform/profile_file.h"
#include "tests/fuzz/fuzz_support.h"

using kt::platform::ProfileFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = kt::fuzz::bytesOf(data, size);
  const QString file = kt::fuzz::scratchFile(QStringLiteral("in.ini"));
  kt::fuzz::writeFile(file, bytes);
  ProfileFile profile(file);
  KT_FUZZ_CHECK(profile.state() == ProfileFile::State::Read);
  KT_FUZZ_CHECK(profile.toBytes() == bytes);

  // Names from the input's first line, split at its first '|'; a section
  // or key name with brackets, '=' or a line end would not stay one name.
  const QByteArray first = bytes.left(bytes.indexOf('\n'));
  const qsizetype bar = first.indexOf('|');
  const QByteArray section = first.left(bar < 0 ? 0 : bar).trimmed();
  const QByteArray key = first.mid(bar + 1).trimmed();
  const auto plain = [](const QByteArray& name) {
    if (name.isEmpty() || name.startsWith(';')) return false;
    for (char c : name) {
      if (c == '[' || c == ']' || c == '=' || c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
  };
  if (!plain(section) || !plain(key)) return 0;
  const QByteArray value = "v " + bytes.right(20).replace('\r', ' ').replace('\n', ' ') + " v";
  profile.writeString(section, key, value);
  KT_FUZZ_CHECK(profile.readString(section, key, "(missing)") == value.left(1023));
  return 0;
}
