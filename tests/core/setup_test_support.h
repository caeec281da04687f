#pragma once

#include <QString>
#include <QStringList>
#include <map>

#include "platform/registry.h"
#include "setup/installer.h"
#include "setup/uninstall_record.h"
#include "setup_sandbox.h"

// A distribution folder with the installer's files, the program being
// larger than one copy block so that copies go round the loop.
inline QByteArray programBytes() {
  QByteArray bytes(20000, '\0');
  // The values run from 0 to 250 and repeat after 251 bytes. Since 8192 is no multiple of 251, a
  // repeated, lost or swapped block changes the content.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) % 251);
  return bytes;
}

inline QString makeDistribution(const SetupSandbox& box,
                                const QStringList& names = {"FILE_ID.DIZ", "setup.exe",
                                                            "tilvara.hlp", "tvdll.dll",
                                                            "Readme.txt"}) {
  const QString folder = box.root() + QStringLiteral("/dist");
  QDir().mkpath(folder);
  for (const QString& name : names) {
    const QString path = folder + QLatin1Char('/') + name;
    SetupSandbox::writeFile(path, name.endsWith(QLatin1String(".exe"))
                                      ? programBytes()
                                      : ("contents of " + name).toUtf8());
    // Only .exe files receive the execute bit, added to the existing permissions, so tests can see
    // whether copying preserves it.
    if (name.endsWith(QLatin1String(".exe"))) {
      QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }
  }
  return folder;
}

inline kt::setup::InstallOptions sandboxOptions(const SetupSandbox& box, const QString& source) {
  kt::setup::InstallOptions options;
  options.sourceFolder = source;
  options.destinationText = box.home() + QStringLiteral("/.local/opt/Korvo Tilvara");
  options.desktopFolder = box.desktop();
  options.programsFolder = box.programs();
  options.icon = QByteArray("\x89PNG icon");
  // This folder is only named, not created; launchers and the started program merely refer to it.
  options.workingFolder = box.home() + QStringLiteral("/Pictures");
  return options;
}

// Every value of the uninstall record, by name.
inline std::map<QString, QString> recordValues() {
  std::map<QString, QString> values;
  kt::platform::Registry reg(kt::platform::RootKey::LocalMachine);
  // A missing key gives an empty map, so tests can count absent values without a separate check.
  if (!reg.openKeyReadOnly(QLatin1String(kt::setup::kRecordKey))) return values;
  // Reading an integer as a string throws, so this also requires the record to hold nothing but
  // strings.
  for (const QString& name : reg.valueNames()) values[name] = reg.readString(name);
  return values;
}

// Records the programs that would have been started.
struct FakeStarter {
  struct Start {
    QString program;
    QStringList arguments;
    QString folder;
  };
  std::vector<Start> starts;
  // Read at the moment of the call, so a test may change it after handing out the starter.
  bool succeed = true;

  kt::setup::ProcessStarter starter() {
    // The lambda holds a pointer to this object, which must stay in place for as long as the
    // starter is used.
    return [this](const QString& program, const QStringList& arguments, const QString& folder) {
      starts.push_back({program, arguments, folder});
      return succeed;
    };
  }
};
