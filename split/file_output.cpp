#include "split/file_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/error.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kt::split {

namespace {

std::string shown(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

[[noreturn]] void fail(const char* pattern, const QString& path, const std::string& cause) {
  kt::Error error(kt::formatMessage(pattern, shown(path)));
  error.setHint(cause);
  throw error;
}

std::error_code lastError() { return {errno, std::generic_category()}; }

OutputCalls& realCalls() {
  static OutputCalls calls;
  return calls;
}

std::atomic<OutputCalls*>& currentCalls() {
  static std::atomic<OutputCalls*> calls{&realCalls()};
  return calls;
}

OutputCalls& calls() { return *currentCalls().load(); }

// Tries a few names before giving up on a folder where every try collides.
constexpr int kNameTries = 100;

// Writes the bytes into a new file of a short name of its own in the
// folder (the target's name may already be as long as the file system
// allows). Returns its name, or the error that stopped it; a partly
// written file is removed.
std::error_code writeTemporary(const QString& target, const QByteArray& bytes, QString& name) {
  const QString folder = QFileInfo(target).absolutePath();
  static std::atomic<unsigned> serial{0};
  static const qint64 pid = QCoreApplication::applicationPid();
  const QString prefix = folder + QStringLiteral("/.tilvara-%1-").arg(pid);
  std::error_code error = std::make_error_code(std::errc::file_exists);
  for (int i = 0; i < kNameTries && error == std::errc::file_exists; ++i) {
    name = prefix + QString::number(serial.fetch_add(1)) + QStringLiteral(".tmp");
    error = calls().writeNew(name, bytes, target);
  }
  return error;
}

}  // namespace

std::error_code OutputCalls::writeNew(const QString& path, const QByteArray& bytes,
                                      const QString& /*stagedFor*/) {
#if defined(Q_OS_UNIX)
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return lastError();
  const char* data = bytes.constData();
  auto left = static_cast<size_t>(bytes.size());
  std::error_code error;
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? lastError() : std::make_error_code(std::errc::no_space_on_device);
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  if (::close(fd) != 0 && !error && errno != EINTR) error = lastError();
  return error;
#else
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    return file.exists() ? std::make_error_code(std::errc::file_exists)
                         : std::make_error_code(std::errc::io_error);
  }
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  if (!written || file.error() != QFileDevice::NoError) {
    return std::make_error_code(std::errc::io_error);
  }
  return {};
#endif
}

std::error_code OutputCalls::rename(const QString& from, const QString& to) {
  std::error_code error;
  std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(),
                          error);
  return error;
}

OutputCalls* setOutputCalls(OutputCalls* replacement) {
  OutputCalls* previous =
      currentCalls().exchange(replacement != nullptr ? replacement : &realCalls());
  return previous == &realCalls() ? nullptr : previous;
}

std::string causeOf(const std::error_code& error, const QString& folder) {
  if (error == std::errc::no_space_on_device) return "the disk is full";
#if defined(EDQUOT)
  if (error.category() == std::generic_category() && error.value() == EDQUOT) {
    return "the disk quota is used up";
  }
#endif
  if (error == std::errc::read_only_file_system) return "the disk is read-only";
  if (error == std::errc::is_a_directory) return "a folder of that name is in the way";
  if (!QFileInfo(folder).isDir()) return "the folder " + shown(folder) + " no longer exists";
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    return "the folder " + shown(folder) + " may not be written";
  }
  return error.message();
}

StagedFile::StagedFile(const QString& path, const QByteArray& bytes) : m_path(path) {
  const QString folder = QFileInfo(path).absolutePath();
  QString temporary;
  const std::error_code error = writeTemporary(path, bytes, temporary);
  if (!error) {
    m_temporary = temporary;
    return;
  }
  // Was the file made? Then it is what the disk would not take.
  const bool made = QFileInfo::exists(temporary);
  QFile::remove(temporary);
  fail(made ? "Cannot write file %s" : "Cannot create file %s", path, causeOf(error, folder));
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
  const QString folder = QFileInfo(m_path).absolutePath();
  const std::filesystem::path target = QFileInfo(m_path).filesystemFilePath();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(target, error);
  if (std::filesystem::exists(status)) {
    // A file that may not be written, or something else than a file, is
    // not replaced; a file that is replaced keeps its permissions.
    if (std::filesystem::is_directory(status)) {
      discard();
      fail("Cannot create file %s", m_path, "a folder of that name is in the way");
    }
    if (!std::filesystem::is_regular_file(status)) {
      discard();
      fail("Cannot create file %s", m_path, "something that is not a file has that name");
    }
    if (!QFileInfo(m_path).isWritable()) {
      discard();
      fail("Cannot create file %s", m_path, "the file is read-only");
    }
    std::filesystem::permissions(QFileInfo(m_temporary).filesystemFilePath(), status.permissions(),
                                 error);
  }

  // The rename replaces the target in one step and is the only write the
  // target sees.
  error = calls().rename(m_temporary, m_path);
  if (error) {
    discard();
    fail("Cannot create file %s", m_path, causeOf(error, folder));
  }
  m_temporary.clear();
}

void saveFileAtomically(const QString& path, const QByteArray& bytes) {
  StagedFile(path, bytes).commit();
}

}  // namespace kt::split
