// The browser lookup: the lists of default applications (mimeapps.list, and
// the same bytes as defaults.list and mimeinfo.cache) and the desktop entry
// they name come from the input (split at its first NUL byte); the lookup
// finds a program or nothing, and never reads outside its files.
#include <QDir>

#include "platform/browser.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// XDG folders of the run's own, with nothing of the machine's in them.
void setUpFolders() {
  static bool done = false;
  if (done) return;
  done = true;
  const QString home = kt::fuzz::scratchFile(QStringLiteral("home"));
  for (const char* sub : {"config", "data/applications", "none"}) {
    QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
  }
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
  qputenv("XDG_CONFIG_DIRS", (home + QStringLiteral("/none")).toLocal8Bit());
  qputenv("XDG_DATA_DIRS", (home + QStringLiteral("/none")).toLocal8Bit());
  qunsetenv("XDG_CURRENT_DESKTOP");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUpFolders();
  const QByteArray bytes = kt::fuzz::bytesOf(data, size);
  const qsizetype nul = bytes.indexOf('\0');
  const QByteArray mimeApps = nul < 0 ? bytes : bytes.left(nul);
  const QByteArray entry = nul < 0 ? QByteArray() : bytes.mid(nul + 1);
  const QString home = kt::fuzz::scratchFile(QStringLiteral("home"));
  kt::fuzz::writeFile(home + QStringLiteral("/config/mimeapps.list"), mimeApps);
  kt::fuzz::writeFile(home + QStringLiteral("/data/applications/defaults.list"), mimeApps);
  kt::fuzz::writeFile(home + QStringLiteral("/data/applications/mimeinfo.cache"), mimeApps);
  kt::fuzz::writeFile(home + QStringLiteral("/data/applications/browser.desktop"), entry);

  const QString program = kt::platform::GetBrowserPath();
  const QString mailer = kt::platform::defaultProgram(QStringLiteral("x-scheme-handler/mailto"));
  const QString fromEntry = kt::platform::browserPathFromCommand(QString::fromUtf8(entry));
  KT_FUZZ_CHECK(!fromEntry.contains(QLatin1Char('"')) || entry.startsWith('"'));
  (void)program;
  (void)mailer;
  return 0;
}
