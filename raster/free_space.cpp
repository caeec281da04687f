#include "raster/free_space.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/error.h"

#if defined(Q_OS_UNIX)
#include <sys/statvfs.h>

#include <QFile>
#endif

namespace kt::raster {

namespace {

// The nearest folder at or above `folder` that is there; empty when none is.
QString existingFolder(const QString& folder) {
  QString existing = QFileInfo(folder).absoluteFilePath();
  while (!QFileInfo(existing).isDir()) {
    const QString above = QFileInfo(existing).absolutePath();
    if (above == existing) return {};
    existing = above;
  }
  return existing;
}

// A file system's size, the bytes the user may still write on it and its
// block; free is -1 when the system does not say.
struct Space {
  int64_t free = -1;
  int64_t total = 0;
  int64_t block = 1;
};

Space spaceOf(const QString& folder) {
  const QString existing = existingFolder(folder);
  if (existing.isEmpty()) return {};
#if defined(Q_OS_UNIX)
  // statvfs itself: QStorageInfo also looks the mount up, which costs more
  // than a guard's measure may.
  struct statvfs s {};
  if (::statvfs(QFile::encodeName(existing).constData(), &s) != 0) return {};
  const auto block = static_cast<int64_t>(s.f_frsize != 0 ? s.f_frsize : s.f_bsize);
  return {static_cast<int64_t>(s.f_bavail) * block, static_cast<int64_t>(s.f_blocks) * block,
          std::max<int64_t>(block, 1)};
#else
  const QStorageInfo storage(existing);
  if (!storage.isValid() || !storage.isReady()) return {};
  return {storage.bytesAvailable(), storage.bytesTotal(), std::max(storage.blockSize(), 1)};
#endif
}

std::atomic<int64_t>& keptFreeSetting() {
  static std::atomic<int64_t> setting{kKeptFreeByRule};
  return setting;
}

// The kept free space on a file system of `total` bytes, as set.
int64_t keptFreeOn(int64_t total) {
  const int64_t setting = keptFreeSetting().load();
  if (setting == kKeptFreeUnchecked) return 0;
  return setting >= 0 ? setting : keptFreeBytes(total);
}

// A size with one decimal where it helps: "3.1 MiB", "64 MiB", "412 MiB",
// "1.2 GiB" (on a small disk whole MiB say little).
std::string spaceText(int64_t byteCount) {
  const auto bytes = static_cast<double>(byteCount);
  constexpr double kKiB = 1024.0;
  const char* unit = "KiB";
  double value = bytes / kKiB;
  if (bytes >= kKiB * kKiB * kKiB) {
    unit = "GiB";
    value = bytes / (kKiB * kKiB * kKiB);
  } else if (bytes >= kKiB * kKiB) {
    unit = "MiB";
    value = bytes / (kKiB * kKiB);
  } else if (bytes < kKiB) {
    return bytesText(byteCount);
  }
  char text[40];
  std::snprintf(text, sizeof text, value >= 100 ? "%.0f %s" : "%.1f %s", value, unit);
  std::string shown = text;
  if (const auto point = shown.find(".0 "); point != std::string::npos) shown.erase(point, 2);
  return shown;
}

}  // namespace

std::string bytesText(int64_t byteCount) {
  const auto bytes = static_cast<double>(byteCount);
  constexpr double kKiB = 1024.0;
  char text[40];
  if (bytes >= kKiB * kKiB * kKiB) {
    std::snprintf(text, sizeof text, "%.1f GiB", bytes / (kKiB * kKiB * kKiB));
  } else if (bytes >= kKiB * kKiB) {
    std::snprintf(text, sizeof text, "%.0f MiB", bytes / (kKiB * kKiB));
  } else if (bytes >= kKiB) {
    std::snprintf(text, sizeof text, "%.0f KiB", bytes / kKiB);
  } else {
    std::snprintf(text, sizeof text, "%.0f bytes", bytes);
  }
  return text;
}

int64_t freeBytes(const QString& folder) { return spaceOf(folder).free; }

int64_t keptFreeBytes(int64_t fileSystemBytes) {
  return std::min(kKeptFree, std::max<int64_t>(fileSystemBytes, 0) / kKeptFreeSmallShare);
}

int64_t setKeptFree(int64_t bytes) { return keptFreeSetting().exchange(bytes); }

void checkFreeSpace(const QString& folder, int64_t bytes, const QString& what, bool keepFree) {
  const Space space = spaceOf(folder);
  if (space.free < 0) return;
  const int64_t kept = keepFree ? keptFreeOn(space.total) : 0;
  if (bytes <= space.free - kept) return;
  QString message =
      QStringLiteral("%1 needs about %2 in \"%3\", which has %4 free")
          .arg(what, QString::fromStdString(bytesText(bytes)), QDir::toNativeSeparators(folder),
               QString::fromStdString(bytesText(space.free)));
  // The kept space is named where it makes the difference.
  if (bytes <= space.free) {
    message +=
        QStringLiteral(", of which %1 are kept free").arg(QString::fromStdString(bytesText(kept)));
  }
  throw Error((message + QLatin1Char('.')).toStdString());
}

NotEnoughSpace::NotEnoughSpace(const QString& folder, int64_t left, int64_t kept)
    : kt::Error(QStringLiteral("Not enough free space in \"%1\": the split needs more than the %2 "
                               "left with %3 kept free")
                    .arg(QDir::toNativeSeparators(folder), QString::fromStdString(spaceText(left)),
                         QString::fromStdString(spaceText(kept)))
                    .toStdString()) {
  setHint("nothing of this split is kept");
}

FreeSpaceGuard::Claim::~Claim() {
  if (m_guard != nullptr) m_guard->release(m_bytes);
}

FreeSpaceGuard::Claim::Claim(Claim&& other) noexcept
    : m_guard(std::exchange(other.m_guard, nullptr)), m_bytes(other.m_bytes) {}

FreeSpaceGuard::FreeSpaceGuard(const QString& folder, QString shown)
    : m_folder(folder), m_shown(std::move(shown)) {
  if (keptFreeSetting().load() == kKeptFreeUnchecked) return;
  const Space space = spaceOf(folder);
  if (space.free < 0) return;
  m_checks = true;
  m_kept = keptFreeOn(space.total);
  m_block = space.block;
  m_free = space.free;
  m_measured = std::chrono::steady_clock::now();
}

void FreeSpaceGuard::measure() {
  const Space space = spaceOf(m_folder);
  m_measured = std::chrono::steady_clock::now();
  // A folder gone meanwhile fails the write itself.
  if (space.free < 0) return;
  m_free = space.free;
  m_sinceMeasure = m_writing;
}

FreeSpaceGuard::Claim FreeSpaceGuard::claim(int64_t bytes) {
  if (!m_checks) return {};
  const int64_t blocks = (std::max<int64_t>(bytes, 0) + m_block - 1) / m_block * m_block;
  const std::lock_guard lock(m_mutex);
  // Measured again when the claims since come near half of what was left,
  // or after a while; always before a refusal.
  const bool due = m_sinceMeasure + blocks > (m_free - m_kept) / 2 ||
                   std::chrono::steady_clock::now() - m_measured >= kMeasureEvery;
  if (due) measure();
  if (m_free - m_sinceMeasure - blocks < m_kept) {
    if (!due) measure();
    if (m_free - m_sinceMeasure - blocks < m_kept) {
      m_refused = true;
      const int64_t written = m_claimed - m_writing;
      const int64_t left = written + std::max<int64_t>(m_free - m_writing - m_kept, 0);
      throw NotEnoughSpace(m_shown, left, m_kept);
    }
  }
  m_sinceMeasure += blocks;
  m_writing += blocks;
  m_claimed += blocks;
  return {this, blocks};
}

void FreeSpaceGuard::release(int64_t bytes) {
  const std::lock_guard lock(m_mutex);
  m_writing -= bytes;
}

bool FreeSpaceGuard::refused() const {
  const std::lock_guard lock(m_mutex);
  return m_refused;
}

}  // namespace kt::raster
