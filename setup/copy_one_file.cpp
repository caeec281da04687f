/*
 * Copies a file through a QSaveFile and compares two files, both in blocks of one fixed size. The
 * copy's permissions are settled only after the commit, on the file at its final place.
 */
#include "setup/copy_one_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>

namespace kt::setup {

namespace {

constexpr qint64 kBlockSize = 8192;

constexpr QFileDevice::Permissions kExecuteBits =
    QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

}  // namespace

bool CopyOneFile(const QString& source, const QString& destination) {
  QFile in(source);
  // open() alone is not enough of a test: isFile() also turns away folders and missing paths.
  if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) return false;
  const QString target = QFileInfo(destination).absoluteFilePath();
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  std::array<char, kBlockSize> block{};
  for (;;) {
    const qint64 got = in.read(block.data(), kBlockSize);
    if (got < 0 || (got > 0 && out.write(block.data(), got) != got)) {
      out.cancelWriting();  // the destructor drops the partial copy
      return false;
    }
    // A short block marks the end: 20000 bytes arrive as 8192, 8192 and 3616, while 16384 bytes
    // need a third read that returns 0.
    if (got < kBlockSize) break;
  }
  if (!out.commit()) return false;
  const QFileDevice::Permissions execute = in.permissions() & kExecuteBits;
  // The bits are added to the permissions the target already has, so its read and write bits stay
  // as they are.
  if (execute != QFileDevice::Permissions()) {
    return QFile::setPermissions(target, QFile::permissions(target) | execute);
  }
  return true;
}

bool sameFileContents(const QString& first, const QString& second) {
  QFile a(first);
  QFile b(second);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return false;
  // Different sizes settle the answer without reading any content.
  if (a.size() != b.size()) return false;
  std::array<char, kBlockSize> blockA{};
  std::array<char, kBlockSize> blockB{};
  for (;;) {
    const qint64 gotA = a.read(blockA.data(), kBlockSize);
    const qint64 gotB = b.read(blockB.data(), kBlockSize);
    if (gotA != gotB || gotA < 0) return false;
    // Both reads gave 0 here, so the files ended together with no differing block; two empty files
    // count as equal.
    if (gotA == 0) return true;
    if (!std::equal(blockA.begin(), blockA.begin() + gotA, blockB.begin())) return false;
  }
}

}  // namespace kt::setup
