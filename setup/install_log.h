#pragma once

#include <QString>
#include <QStringList>

namespace kt::setup {

// The steps of an installation that did not succeed, one readable line each,
// in the order in which they failed. An installation is complete when the
// list is empty.
class InstallLog {
 public:
  void folderFailed(const QString& path) { m_failures << QStringLiteral("Folder: ") + path; }
  void fileFailed(const QString& path) { m_failures << QStringLiteral("File: ") + path; }
  void shortcutFailed(const QString& path) { m_failures << QStringLiteral("Shortcut: ") + path; }
  void recordFailed(const QString& name) {
    m_failures << QStringLiteral("Uninstall record value: ") + name;
  }
  // A failure that the platform reported with a message of its own.
  void failed(const QString& message) { m_failures << message; }

  const QStringList& failures() const { return m_failures; }
  bool complete() const { return m_failures.isEmpty(); }

 private:
  QStringList m_failures;
};

}  // namespace kt::setup
