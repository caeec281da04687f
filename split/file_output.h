#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <system_error>

namespace kt::split {

// A file written in two steps, so that it appears whole or not at all: the
// bytes go to a temporary file beside the target, which commit() then
// puts in the target's place. Where the system has them, the temporary file
// is one without a name, which commit() links under the target's name (a
// crash leaves nothing behind); else a hidden file renamed over the target. A staged file that is
// never committed is removed again, leaving an earlier file of that name untouched and nothing
// behind. The data are left to the system to write back; nothing waits for the disk.
//
// A piece of a split may instead be placed: when no file of its name is
// there, it is written under that name at once (no temporary file, no
// second step at commit), and removed again when it is never committed, so
// that a failed or cancelled split still leaves what was there before. Only
// a crash in mid-write can leave such a new file short; a file that is
// there already is always staged and replaced whole.
//
// Every failure names the target file and carries its cause as the
// kt::Error's hint ("the disk is full", "the folder ... no longer exists",
// "a folder of that name is in the way", ...).
class StagedFile {
 public:
  enum class Way {
    Staged,  // always through a temporary file
    Placed,  // a new file under its own name, staged only when the name is taken
  };

  StagedFile() = default;
  // Writes the temporary file for the target at the given full path (or,
  // placed, the target itself when it is new). Fails with "Cannot create
  // file %s" when the file cannot be made and "Cannot write file %s" when
  // its bytes cannot all be written (each naming the target); no file of
  // this call stays behind.
  StagedFile(const QString& path, const QByteArray& bytes, Way way = Way::Staged);
  ~StagedFile();
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const QString& path() const { return m_path; }

  // Puts the file in the target's place. A target that is read-only or not
  // a file is not replaced, nor is one whose folder went away or may no
  // longer be written: "Cannot create file %s". A replaced file's
  // permissions stay.
  void commit();

  // Commits as commit() does, keeping the file it replaces: under a hidden
  // name of its own beside the target (a second link to it where the file
  // system has them, so that it takes no room; else the file itself moved
  // aside just before the new one takes its place), which is returned; empty
  // when the target was new. putBack() puts it back, or removing it lets it go.
  QString commitKeeping();

 private:
  void discard();

  bool place(const QByteArray& bytes);
  bool stageUnnamed(const QByteArray& bytes);
  QString commitAs(bool keep);
  QString commitUnnamed(bool keep);
  QString replaceTarget(const QString& folder, bool keep);

  QString m_path;
  QString m_temporary;    // empty once committed or discarded
  int m_unnamed = -1;     // the file without a name, open until committed or discarded
  bool m_placed = false;  // written under the target's name, until committed or discarded
};

// Writes the bytes as the file at the given full path, all or nothing
// (a StagedFile committed at once).
// Fails with "Cannot create file %s" or "Cannot write file %s".
void saveFileAtomically(const QString& path, const QByteArray& bytes);

// Puts a file that StagedFile::commitKeeping kept back in the place of
// `target`, in one step; false when it cannot.
bool putBack(const QString& kept, const QString& target);

// The file system calls that staged files make. Tests put a stand-in in
// their place to fail as a full disk, a folder removed or made read-only
// during a split would.
class OutputCalls {
 public:
  virtual ~OutputCalls() = default;
  // Makes a new file (failing with file_exists when there is one) and
  // writes the bytes into it; `stagedFor` is the target it stands in for.
  // A failure may leave the file partly written; the caller removes it.
  virtual std::error_code writeNew(const QString& path, const QByteArray& bytes,
                                   const QString& stagedFor);
  // Renames `from` over `to` in one step.
  virtual std::error_code rename(const QString& from, const QString& to);
};

// Puts `calls` in place of the file system calls for every file staged
// from now on (nullptr: the real ones) and returns those it replaces. Only
// while no split runs; the calls themselves may come from any thread.
OutputCalls* setOutputCalls(OutputCalls* calls);

// The cause of a failed call as the user reads it, for a file in `folder`.
std::string causeOf(const std::error_code& error, const QString& folder);

}  // namespace kt::split
