/*
 * Isolates file tests by swapping process-wide environment variables in the constructor and
 * restoring them in the destructor. Paths are derived from one temporary root, so code that looks
 * up its folders while the object lives stays inside it. Nested sandboxes work as long as they are
 * destroyed in reverse order.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <optional>

// A private home for tests that touch the user's folders: HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR point into a temporary folder
// for the sandbox's lifetime, with an empty desktop and programs folder.
class SetupSandbox {
 public:
  SetupSandbox() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
      // An unset variable is kept apart from an empty one, so that the destructor can unset it
      // again.
      m_saved[name] =
          qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    set("HOME", home());
    set("XDG_CONFIG_HOME", config());
    set("XDG_DATA_HOME", root() + QStringLiteral("/data"));
    set("TMPDIR", temp());
    // The configuration folder is deliberately left unmade here, so its later existence shows that
    // something wrote there.
    QDir().mkpath(desktop());
    QDir().mkpath(programs());
    QDir().mkpath(temp());
  }
  // This body runs before the members are destroyed, so the variables stop pointing at the folder
  // before it is removed.
  ~SetupSandbox() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        qputenv(name, *value);
      } else {
        qunsetenv(name);
      }
    }
  }
  SetupSandbox(const SetupSandbox&) = delete;
  SetupSandbox& operator=(const SetupSandbox&) = delete;

  QString root() const { return m_dir.path(); }
  QString home() const { return root() + QStringLiteral("/home"); }
  QString config() const { return root() + QStringLiteral("/config"); }
  QString desktop() const { return home() + QStringLiteral("/Desktop"); }
  QString programs() const { return root() + QStringLiteral("/data/applications"); }
  QString temp() const { return root() + QStringLiteral("/tmp"); }

  // Writes a file, making its folder.
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Existing content is replaced. A failed open is silent, just as readFile gives an empty
    // result for an unreadable file.
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  static QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  static void set(const char* name, const QString& value) { qputenv(name, value.toUtf8()); }

  QTemporaryDir m_dir;
  // Keys compare by address, not by text, which is enough because the map is filled once and then
  // only walked.
  std::map<const char*, std::optional<QByteArray>> m_saved;
};
