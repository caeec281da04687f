#pragma once

// A real small disk for the tests of a split meeting a full file system: a
// tmpfs of the given size over a temporary folder, where the machine lets
// the test mount one (mounted() says; the tests skip without it).

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#if defined(__linux__)
#include <sys/mount.h>
#endif

#include "raster/free_space.h"

namespace kt::test {

class SmallDisk {
 public:
  // `size` as mount takes it: "64k", "4m".
  explicit SmallDisk(const char* size = "64k") {
#if defined(__linux__)
    // The system call rather than the mount command: no fork, which the
    // ThreadSanitizer run does not follow.
    const QByteArray options = QByteArray("size=") + size;
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                        options.constData()) == 0;
#else
    (void)size;
#endif
  }
  ~SmallDisk() {
#if defined(__linux__)
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return m_mounted; }
  QString path() const { return m_dir.path(); }

 private:
  QTemporaryDir m_dir;
  bool m_mounted = false;
};

// The free space a split keeps, set for as long as it lives
// (kt::raster::setKeptFree).
class KeptFree {
 public:
  explicit KeptFree(int64_t bytes) : m_previous(kt::raster::setKeptFree(bytes)) {}
  ~KeptFree() { kt::raster::setKeptFree(m_previous); }
  KeptFree(const KeptFree&) = delete;
  KeptFree& operator=(const KeptFree&) = delete;

 private:
  int64_t m_previous;
};

}  // namespace kt::test
