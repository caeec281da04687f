#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/error.h"

namespace kt::raster {

// "6.0 GiB", "512 MiB", "12 KiB", "100 bytes": a size as a person reads it.
std::string bytesText(int64_t bytes);

// The bytes the user may still write in the folder (or, while it is not
// made yet, in the nearest folder above it that is); -1 when the system
// does not say.
int64_t freeBytes(const QString& folder);

// The free space a split keeps on the file system it writes to, so that
// the other programs on it go on working: kKeptFree, what a desktop writes
// in the next moments (its logs, a browser's cache, the settings programs
// save, the file system's journal), which does not grow with the disk;
// on a small file system (a stick, a memory card, a RAM disk of less than
// 512 MiB), which holds no system, an eighth of it (kKeptFreeSmallShare).
// A larger reserve would refuse small splits on a nearly full large disk
// that has room for them.
constexpr int64_t kKeptFree = int64_t{64} << 20;
constexpr int64_t kKeptFreeSmallShare = 8;
int64_t keptFreeBytes(int64_t fileSystemBytes);

// What setKeptFree takes besides a number of bytes: the rule above, or no
// check at all (a split then meets a full disk as the disk fails it).
constexpr int64_t kKeptFreeByRule = -1;
constexpr int64_t kKeptFreeUnchecked = -2;

// The tests' seam: the bytes kept free by every FreeSpaceGuard made from
// now on, kKeptFreeByRule or kKeptFreeUnchecked. Returns the setting it
// replaces. Only while no split runs.
int64_t setKeptFree(int64_t bytes);

// Refuses, before anything is written, to write `bytes` into a folder that
// has less room: throws kt::Error "WHAT needs about 4.0 GiB in "FOLDER",
// which has 1.2 GiB free." With `keepFree`, the bytes a split keeps free
// count too ("..., which has 1.2 GiB free, of which 64 MiB are kept free.").
// Nothing when the system does not say.
void checkFreeSpace(const QString& folder, int64_t bytes, const QString& what,
                    bool keepFree = false);

// A split stopped before its files would take the free space it keeps:
// "Not enough free space in "out": the split needs more than the 412 MiB
// left with 64 MiB kept free (nothing of this split is kept)". `left` is
// what the split could have used: what it had written and what was still
// free above the kept space when it stopped (what it needed so far is just
// beyond it).
class NotEnoughSpace : public kt::Error {
 public:
  NotEnoughSpace(const QString& folder, int64_t left, int64_t kept);
};

// Keeps a split from filling the file system of its output folder: every
// file (and folder) is claimed, with its size, before it is written, and a
// claim that would leave less than the kept free space (keptFreeBytes, or
// setKeptFree's) is refused with NotEnoughSpace. The free space is measured
// again at least every kMeasureEvery and whenever the bytes claimed since
// come near what was left, so that other programs' writes count too; a
// file counts as the blocks it takes. Claims may come from any thread.
class FreeSpaceGuard {
 public:
  static constexpr std::chrono::milliseconds kMeasureEvery{100};

  // Measures the file system of `folder` (or of the nearest folder above it
  // that is there); messages name `shown`. A system that does not say how
  // much is free, and the seam's kKeptFreeUnchecked, make a guard that
  // refuses nothing.
  FreeSpaceGuard(const QString& folder, QString shown);
  FreeSpaceGuard(const FreeSpaceGuard&) = delete;
  FreeSpaceGuard& operator=(const FreeSpaceGuard&) = delete;

  // What a claim holds: its bytes count as being written until it ends.
  class Claim {
   public:
    Claim() = default;
    Claim(FreeSpaceGuard* guard, int64_t bytes) : m_guard(guard), m_bytes(bytes) {}
    ~Claim();
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&&) = delete;
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

   private:
    FreeSpaceGuard* m_guard = nullptr;
    int64_t m_bytes = 0;
  };

  // Before a file of `bytes` is written (a folder: its one block, `bytes`
  // 1). Throws NotEnoughSpace when it would not leave the kept free space.
  [[nodiscard]] Claim claim(int64_t bytes);

  // Before anything is written: refuses when not one block is left above
  // the kept free space.
  void checkRoom() { (void)claim(1); }

  // Whether a claim was refused: the split fails and takes back its files.
  bool refused() const;
  int64_t keptFree() const { return m_kept; }

 private:
  void measure();  // under m_mutex
  void release(int64_t bytes);

  QString m_folder;
  QString m_shown;
  bool m_checks = false;
  int64_t m_kept = 0;
  int64_t m_block = 1;
  mutable std::mutex m_mutex;
  int64_t m_free = 0;          // at the last measure
  int64_t m_sinceMeasure = 0;  // claimed since then, and still being written then
  int64_t m_writing = 0;       // claimed and still being written
  int64_t m_claimed = 0;       // every claim of this guard
  bool m_refused = false;
  std::chrono::steady_clock::time_point m_measured;
};

}  // namespace kt::raster
