/*
 * Copies a file through a QSaveFile, so that the destination's name gets the new data in one step
 * at commit, and compares two files byte for byte. Both functions work in fixed blocks, so memory
 * use does not grow with the file. CopyOneFile adds the execute bits last, on the file that commit
 * has put in place.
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

bool CopyOneFile(const QString& source, const QString& destination, QString* reason) {
  const auto fail = [reason](const QString& why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  QFile in(source);
  if (!QFileInfo(source).isFile()) return fail(QStringLiteral("the source is not a file"));
  if (!in.open(QIODevice::ReadOnly)) return fail(in.errorString());
  const QString target = QFileInfo(destination).absoluteFilePath();
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
  std::array<char, kBlockSize> block{};
  for (;;) {
    const qint64 got = in.read(block.data(), kBlockSize);
    if (got < 0 || (got > 0 && out.write(block.data(), got) != got)) {
      // The text is taken before cancelWriting, which sets an error text of its own on out.
      const QString why = got < 0 ? in.errorString() : out.errorString();
      out.cancelWriting();  // the destructor drops the partial copy
      return fail(why);
    }
    // A short block ends the file: 20000 bytes come as 8192, 8192 and 3616. A file of exactly
    // 16384 bytes takes a third read, which gives 0 and writes nothing.
    if (got < kBlockSize) break;
  }
  if (!out.commit()) return fail(out.errorString());
  const QFileDevice::Permissions execute = in.permissions() & kExecuteBits;
  if (execute != QFileDevice::Permissions() &&
      !QFile::setPermissions(target, QFile::permissions(target) | execute)) {
    return fail(QStringLiteral("its execute permission could not be set"));
  }
  return true;
}

bool sameFileContents(const QString& first, const QString& second) {
  QFile a(first);
  QFile b(second);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return false;
  if (a.size() != b.size()) return false;
  std::array<char, kBlockSize> blockA{};
  std::array<char, kBlockSize> blockB{};
  for (;;) {
    const qint64 gotA = a.read(blockA.data(), kBlockSize);
    const qint64 gotB = b.read(blockB.data(), kBlockSize);
    if (gotA != gotB || gotA < 0) return false;
    // Both files ended together without a difference; two empty files get here on the first read.
    if (gotA == 0) return true;
    if (!std::equal(blockA.begin(), blockA.begin() + gotA, blockB.begin())) return false;
  }
}

}  // namespace kt::setup
