#pragma once

#include <QString>
#include <QStringList>

namespace kt::setup {

// The steps of an installation that did not succeed, one readable line each,
// in the order in which they failed. An installation is complete when the
// list is empty. Beside the lines the log keeps the causes that are known:
// which step failed, on which file or folder, and the system's reason.
class InstallLog {
 public:
  void folderFailed(const QString& path, const QString& reason = QString()) {
    add(QStringLiteral("Folder: ") + path,
        because(QStringLiteral("The folder %1 could not be made").arg(path), reason));
  }
  void fileFailed(const QString& path, const QString& reason = QString()) {
    add(QStringLiteral("File: ") + path,
        because(QStringLiteral("The file %1 could not be written").arg(path), reason));
  }
  void shortcutFailed(const QString& path, const QString& reason = QString()) {
    add(QStringLiteral("Shortcut: ") + path,
        because(QStringLiteral("The launcher %1 could not be written").arg(path), reason));
  }
  void recordFailed(const QString& name) {
    add(QStringLiteral("Uninstall record value: ") + name,
        QStringLiteral("The uninstall record could not be opened to store the value %1.")
            .arg(name));
  }
  // The desktop launcher was not written because the desktop folder, or the
  // folder on its way that is named, could not be made.
  void desktopSkipped(const QString& desktop, const QString& folder, const QString& reason) {
    const QString what =
        QStringLiteral("The desktop folder ") + desktop + QStringLiteral(" could not be made");
    add(QStringLiteral("Desktop shortcut skipped: ") + desktop,
        (folder == desktop ? what + QStringLiteral(": ")
                           : what + QStringLiteral(", as the folder ") + folder +
                                 QStringLiteral(" on its way could not be made: ")) +
            reason + QStringLiteral(". The desktop launcher was skipped."));
  }
  // A failure that the platform reported with a message of its own.
  void failed(const QString& message) { add(message, message); }

  const QStringList& failures() const { return m_failures; }
  // The causes of the failures, in the same order.
  const QStringList& causes() const { return m_causes; }
  bool complete() const { return m_failures.isEmpty(); }

 private:
  static QString because(const QString& what, const QString& reason) {
    return reason.isEmpty() ? what + QLatin1Char('.') : what + QStringLiteral(": ") + reason + '.';
  }
  void add(const QString& failure, const QString& cause) {
    m_failures << failure;
    m_causes << cause;
  }

  QStringList m_failures;
  QStringList m_causes;
};

}  // namespace kt::setup
