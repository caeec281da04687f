#include "split/file_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/error.h"

namespace kt::split {

namespace {

[[noreturn]] void cannotCreate(const QString& path) {
  throw kt::Error(
      kt::formatMessage("Cannot create file %s", QDir::toNativeSeparators(path).toStdString()));
}

// Tries a few names before giving up on a folder where every try collides.
constexpr int kNameTries = 100;

// Opens a new file of a short name of its own in the folder (the target's
// name may already be as long as the file system allows).
bool createTemporary(const QString& folder, QFile& file) {
  static std::atomic<unsigned> serial{0};
  static const qint64 pid = QCoreApplication::applicationPid();
  const QString prefix = folder + QStringLiteral("/.tilvara-%1-").arg(pid);
  for (int i = 0; i < kNameTries; ++i) {
    file.setFileName(prefix + QString::number(serial.fetch_add(1)) + QStringLiteral(".tmp"));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
    if (!file.exists()) return false;
  }
  return false;
}

}  // namespace

StagedFile::StagedFile(const QString& path, const QByteArray& bytes) : m_path(path) {
  QFile file;
  if (!createTemporary(QFileInfo(path).absolutePath(), file)) cannotCreate(path);
  m_temporary = file.fileName();
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  if (!written || file.error() != QFileDevice::NoError) {
    discard();
    throw kt::Error("Stream write error");
  }
}

StagedFile::~StagedFile() { discard(); }

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_temporary(std::exchange(other.m_temporary, QString())) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    discard();
    m_path = std::move(other.m_path);
    m_temporary = std::exchange(other.m_temporary, QString());
  }
  return *this;
}

void StagedFile::discard() {
  if (!m_temporary.isEmpty()) QFile::remove(m_temporary);
  m_temporary.clear();
}

void StagedFile::commit() {
  if (m_temporary.isEmpty()) throw std::logic_error("no staged file to commit");
  const std::filesystem::path target = QFileInfo(m_path).filesystemFilePath();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(target, error);
  if (std::filesystem::exists(status)) {
    // A file that may not be written, or something else than a file, is
    // not replaced; a file that is replaced keeps its permissions.
    if (!std::filesystem::is_regular_file(status) || !QFileInfo(m_path).isWritable()) {
      discard();
      cannotCreate(m_path);
    }
    std::filesystem::permissions(QFileInfo(m_temporary).filesystemFilePath(), status.permissions(),
                                 error);
  }

  // The rename replaces the target in one step and is the only write the
  // target sees.
  std::filesystem::rename(QFileInfo(m_temporary).filesystemFilePath(), target, error);
  if (error) {
    discard();
    cannotCreate(m_path);
  }
  m_temporary.clear();
}

void saveFileAtomically(const QString& path, const QByteArray& bytes) {
  StagedFile(path, bytes).commit();
}

}  // namespace kt::split
