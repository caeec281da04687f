#include "split/file_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/error.h"

namespace kt::split {

namespace {

[[noreturn]] void cannotCreate(const QString& path) {
  throw kt::Error(
      kt::formatMessage("Cannot create file %s", QDir::toNativeSeparators(path).toStdString()));
}

// Tries a few names before giving up on a folder where every try collides.
constexpr int kNameTries = 100;

// The temporary file of one save: removed again unless it was renamed
// over the target.
class TemporaryFile {
 public:
  // Creates a new file of a short name of its own in the folder (the
  // target's name may already be as long as the file system allows).
  bool create(const QString& folder) {
    static std::atomic<unsigned> serial{0};
    static const qint64 pid = QCoreApplication::applicationPid();
    const QString prefix = folder + QStringLiteral("/.tilvara-%1-").arg(pid);
    for (int i = 0; i < kNameTries; ++i) {
      m_file.setFileName(prefix + QString::number(serial.fetch_add(1)) + QStringLiteral(".tmp"));
      if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
      if (!m_file.exists()) return false;
    }
    return false;
  }

  ~TemporaryFile() {
    if (m_file.isOpen()) m_file.close();
    if (!m_renamed && !m_file.fileName().isEmpty()) m_file.remove();
  }

  QFile& file() { return m_file; }
  void renamed() { m_renamed = true; }

 private:
  QFile m_file;
  bool m_renamed = false;
};

}  // namespace

void saveFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo target(path);
  // An existing file that may not be written is not replaced either.
  const bool exists = target.exists();
  if (exists && (!target.isFile() || !target.isWritable())) cannotCreate(path);

  TemporaryFile temp;
  if (!temp.create(target.absolutePath())) cannotCreate(path);
  QFile& file = temp.file();
  if (file.write(bytes) != bytes.size()) throw kt::Error("Stream write error");
  file.close();
  if (file.error() != QFileDevice::NoError) throw kt::Error("Stream write error");
  if (exists) file.setPermissions(target.permissions());

  // The rename replaces the target in one step and is the only write the
  // target sees. The data are not forced to disk first: a crash of the
  // machine may lose the newest files, as it may lose any recent write.
  std::error_code error;
  std::filesystem::rename(QFileInfo(file.fileName()).filesystemFilePath(),
                          target.filesystemFilePath(), error);
  if (error) cannotCreate(path);
  temp.renamed();
}

}  // namespace kt::split
