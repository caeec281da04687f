#include "split/file_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/error.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/resource.h>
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

// A short name of its own for a temporary file in the folder (the target's
// name may already be as long as the file system allows).
QString temporaryName(const QString& folder) {
  static std::atomic<unsigned> serial{0};
  static const qint64 pid = QCoreApplication::applicationPid();
  return folder + QStringLiteral("/.tilvara-%1-%2.tmp").arg(pid).arg(serial.fetch_add(1));
}

// Writes the bytes into a new temporary file in the target's folder.
// Returns its name, or the error that stopped it; a partly written file is
// removed.
std::error_code writeTemporary(const QString& target, const QByteArray& bytes, QString& name) {
  const QString folder = QFileInfo(target).absolutePath();
  std::error_code error = std::make_error_code(std::errc::file_exists);
  for (int i = 0; i < kNameTries && error == std::errc::file_exists; ++i) {
    name = temporaryName(folder);
    error = calls().writeNew(name, bytes, target);
  }
  return error;
}

#if defined(Q_OS_UNIX)
std::error_code writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  auto left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      return written < 0 ? lastError() : std::make_error_code(std::errc::no_space_on_device);
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return {};
}
#endif

#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
// Files without a name are linked under a name through /proc; staged files
// held while a picture arrives keep theirs open, so at most half as many as
// the process may open are unnamed at a time, the rest named.
int mostUnnamed() {
  static const int most = [] {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
    return static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / 2, 16, 16384));
  }();
  return most;
}

std::atomic<int>& unnamedOpen() {
  static std::atomic<int> count{0};
  return count;
}

bool unnamedFilesWork() {
  static const bool work = ::access("/proc/self/fd", X_OK) == 0;
  return work;
}

int linkUnnamed(int fd, const QString& path) {
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
  return ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, QFile::encodeName(path).constData(),
                  AT_SYMLINK_FOLLOW);
}

#endif

}  // namespace

std::error_code OutputCalls::writeNew(const QString& path, const QByteArray& bytes,
                                      const QString& /*stagedFor*/) {
#if defined(Q_OS_UNIX)
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return lastError();
  std::error_code error = writeAll(fd, bytes);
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

StagedFile::StagedFile(const QString& path, const QByteArray& bytes, Way way) : m_path(path) {
  if (way == Way::Placed && place(bytes)) return;
  if (stageUnnamed(bytes)) return;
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
    : m_path(std::move(other.m_path)),
      m_temporary(std::exchange(other.m_temporary, QString())),
      m_unnamed(std::exchange(other.m_unnamed, -1)),
      m_placed(std::exchange(other.m_placed, false)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    discard();
    m_path = std::move(other.m_path);
    m_temporary = std::exchange(other.m_temporary, QString());
    m_unnamed = std::exchange(other.m_unnamed, -1);
    m_placed = std::exchange(other.m_placed, false);
  }
  return *this;
}

// Writes the bytes as a new file under the target's name; false when a file
// of that name is there, which is then staged and replaced at commit.
bool StagedFile::place(const QByteArray& bytes) {
  const std::error_code error = calls().writeNew(m_path, bytes, m_path);
  if (!error) {
    m_placed = true;
    return true;
  }
  if (error == std::errc::file_exists) return false;
  // Only a failed write leaves a file of this call behind: failing to make
  // it says nothing of a file of that name that may be someone else's.
  const bool made = (error == std::errc::no_space_on_device || error == std::errc::io_error ||
                     error == std::errc::file_too_large
#if defined(EDQUOT)
                     || (error.category() == std::generic_category() && error.value() == EDQUOT)
#endif
                         ) &&
                    QFileInfo::exists(m_path);
  if (made) QFile::remove(m_path);
  fail(made ? "Cannot write file %s" : "Cannot create file %s", m_path,
       causeOf(error, QFileInfo(m_path).absolutePath()));
}

// Writes the bytes into a file without a name in the target's folder; false
// when the system makes none there (or the test stand-ins are in place),
// and the named way is taken. A write that fails fails as the named way's.
bool StagedFile::stageUnnamed(const QByteArray& bytes) {
#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
  if (&calls() != &realCalls() || !unnamedFilesWork()) return false;
  if (unnamedOpen().fetch_add(1) >= mostUnnamed()) {
    unnamedOpen().fetch_sub(1);
    return false;
  }
  const QString folder = QFileInfo(m_path).absolutePath();
  const int fd =
      ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    unnamedOpen().fetch_sub(1);
    return false;
  }
  m_unnamed = fd;
  const std::error_code error = writeAll(fd, bytes);
  if (error) {
    discard();
    fail("Cannot write file %s", m_path, causeOf(error, folder));
  }
  return true;
#else
  (void)bytes;
  return false;
#endif
}

void StagedFile::discard() {
  if (m_placed) QFile::remove(m_path);
  m_placed = false;
  if (!m_temporary.isEmpty()) QFile::remove(m_temporary);
  m_temporary.clear();
#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
  if (m_unnamed >= 0) {
    ::close(m_unnamed);
    unnamedOpen().fetch_sub(1);
  }
#endif
  m_unnamed = -1;
}

void StagedFile::commit() { commitAs(false); }

QString StagedFile::commitKeeping() { return commitAs(true); }

QString StagedFile::commitAs(bool keep) {
  if (m_placed) {
    m_placed = false;
    return {};
  }
  if (m_unnamed >= 0) return commitUnnamed(keep);
  if (m_temporary.isEmpty()) throw std::logic_error("no staged file to commit");
  return replaceTarget(QFileInfo(m_path).absolutePath(), keep);
}

// Links the unnamed file under the target's name. Where a file of that name
// is there already, it gets a temporary name and replaces the target as a
// named one does.
QString StagedFile::commitUnnamed(bool keep) {
#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
  if (linkUnnamed(m_unnamed, m_path) == 0) {
    discard();
    return {};
  }
  const QString folder = QFileInfo(m_path).absolutePath();
  std::error_code error = lastError();
  if (error == std::errc::file_exists) {
    QString temporary;
    for (int i = 0; i < kNameTries && error == std::errc::file_exists; ++i) {
      temporary = temporaryName(folder);
      error = linkUnnamed(m_unnamed, temporary) == 0 ? std::error_code() : lastError();
    }
    if (!error) {
      discard();
      m_temporary = temporary;
      return replaceTarget(folder, keep);
    }
  }
  discard();
  fail("Cannot create file %s", m_path, causeOf(error, folder));
#else
  (void)keep;
  return {};
#endif
}

namespace {

// A second name for the file `target`, hidden beside it; empty when the
// file system has no second names (or the name cannot be made).
QString secondName(const QString& target) {
#if defined(Q_OS_UNIX)
  const QString folder = QFileInfo(target).absolutePath();
  for (int i = 0; i < kNameTries; ++i) {
    QString name = temporaryName(folder);
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0) {
      return name;
    }
    if (errno != EEXIST) break;
  }
#else
  (void)target;
#endif
  return {};
}

}  // namespace

QString StagedFile::replaceTarget(const QString& folder, bool keep) {
  const std::filesystem::path target = QFileInfo(m_path).filesystemFilePath();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(target, error);
  QString kept;
  bool movedAside = false;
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
    if (keep) {
      kept = secondName(m_path);
      if (kept.isEmpty()) {
        // No second name: the file itself goes aside, and comes back when
        // the new one cannot take its place.
        const QString aside = temporaryName(folder);
        movedAside = !calls().rename(m_path, aside);
        if (movedAside) kept = aside;
      }
    }
  }

  // The rename replaces the target in one step and is the only write the
  // target sees.
  error = calls().rename(m_temporary, m_path);
  if (error) {
    if (movedAside) {
      calls().rename(kept, m_path);
    } else if (!kept.isEmpty()) {
      QFile::remove(kept);
    }
    discard();
    fail("Cannot create file %s", m_path, causeOf(error, folder));
  }
  m_temporary.clear();
  return kept;
}

void saveFileAtomically(const QString& path, const QByteArray& bytes) {
  StagedFile(path, bytes).commit();
}

bool putBack(const QString& kept, const QString& target) { return !calls().rename(kept, target); }

}  // namespace kt::split
