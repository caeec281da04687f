#pragma once

#include <QByteArray>
#include <QString>

namespace kt::split {

// A file written in two steps, so that it appears whole or not at all: the
// bytes go to a temporary file beside the target, which commit() then
// renames over the target. A staged file that is never committed is removed
// again, leaving an earlier file of that name untouched and nothing behind.
// The data are left to the system to write back; nothing waits for the
// disk.
class StagedFile {
 public:
  StagedFile() = default;
  // Writes the temporary file for the target at the given full path. Fails
  // with "Cannot create file %s" (naming the target) or "Stream write error".
  StagedFile(const QString& path, const QByteArray& bytes);
  ~StagedFile();
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const QString& path() const { return m_path; }

  // Puts the file in the target's place. A target that is read-only or not
  // a file is not replaced: "Cannot create file %s". A replaced file's
  // permissions stay.
  void commit();

 private:
  void discard();

  QString m_path;
  QString m_temporary;  // empty once committed or discarded
};

// Writes the bytes as the file at the given full path, all or nothing
// (a StagedFile committed at once).
// Fails with "Cannot create file %s" or "Stream write error".
void saveFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace kt::split
