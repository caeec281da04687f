// Disk and folder faults during a split: the disk fills up at a piece or at
// the page, the output folder is removed or may no longer be written, a
// folder stands in a piece's place. The split stops with a message naming
// the file and the cause; the pieces saved before stay whole, nothing is
// left under a piece's name or as a temporary file, and no page is
// written. The faults come through the file-output layer's seam
// (OutputCalls), on one thread and on several.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/error.h"
#include "small_disk.h"
#include "split/file_output.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "test_files.h"

using namespace kt::split;
using namespace kt::split::testing;

namespace {

enum class Fault { None, DiskFull, FolderRemoved, FolderReadOnly, RenameRefused };

// Fails the calls for one target as the fault would and passes all others
// to the real file system.
class FaultyDisk : public OutputCalls {
 public:
  FaultyDisk(Fault fault, QString target) : m_fault(fault), m_target(std::move(target)) {
    m_previous = setOutputCalls(this);
  }
  ~FaultyDisk() override { setOutputCalls(m_previous); }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  std::error_code writeNew(const QString& path, const QByteArray& bytes,
                           const QString& stagedFor) override {
    if (stagedFor == m_target) {
      switch (m_fault) {
        case Fault::DiskFull:
          // Half the bytes go in, then the disk has no more room.
          OutputCalls::writeNew(path, bytes.left(bytes.size() / 2), stagedFor);
          return std::make_error_code(std::errc::no_space_on_device);
        case Fault::FolderRemoved: {
          // Out of the way in one step, so that no other worker's file
          // lands in it while it is emptied.
          const QString folder = QFileInfo(path).absolutePath();
          QDir().rename(folder, folder + QStringLiteral(".removed"));
          QDir(folder + QStringLiteral(".removed")).removeRecursively();
          break;
        }
        case Fault::FolderReadOnly:
          return std::make_error_code(std::errc::permission_denied);
        case Fault::None:
        case Fault::RenameRefused:
          break;
      }
    }
    return OutputCalls::writeNew(path, bytes, stagedFor);
  }

  std::error_code rename(const QString& from, const QString& to) override {
    if (to == m_target && m_fault == Fault::RenameRefused) {
      return std::make_error_code(std::errc::permission_denied);
    }
    return OutputCalls::rename(from, to);
  }

 private:
  Fault m_fault;
  QString m_target;
  OutputCalls* m_previous = nullptr;
};

// 4 x 4 pieces of 24 x 18, saved as pic_1_1.jpg, pic_2_1.jpg, ... by rows.
SplitRequest request(const QString& startDir, int threads) {
  SplitRequest r;
  r.picture = patternPicture(96, 72);
  r.startDir = startDir;
  r.pictureName = QStringLiteral("pic");
  r.format = Format::Jpeg;
  r.quality = 75;
  r.layout = EqualLayout{24, 18};
  r.threads = threads;
  return r;
}

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

std::string shown(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

// The files of a split without faults, to compare the saved pieces with.
struct Reference {
  QTemporaryDir dir;
  SplitResult result;
  Reference() { result = runSplit(request(dir.path(), 1)); }
  QByteArray bytes(const QString& name) const {
    return kt::test::bytesOf(QDir(result.outputFolder).filePath(name));
  }
  QStringList pieces() const {
    QStringList names;
    for (const QString& f : result.files) {
      if (!f.endsWith(QLatin1String(".htm"))) names << QFileInfo(f).fileName();
    }
    return names;
  }
};

// The pieces before the named one, in saving order.
QStringList piecesBefore(const QStringList& pieces, const QString& name) {
  return pieces.mid(0, pieces.indexOf(name));
}

// Every one of `names` is in the folder, byte for byte the reference's.
void expectWhole(const QString& folder, const QStringList& names, const Reference& reference) {
  for (const QString& name : names) {
    EXPECT_EQ(kt::test::bytesOf(QDir(folder).filePath(name)), reference.bytes(name))
        << name.toStdString();
  }
}

TEST(SplitFaults, StopWithTheFileAndTheCause) {
  const Reference reference;
  const QStringList pieces = reference.pieces();
  ASSERT_EQ(pieces.size(), 16);
  struct Case {
    const char* what;
    Fault fault;
    const char* target;   // the file that fails
    const char* message;  // "%F" stands for the file, "%D" for the folder
    bool folderInTheWay = false;
    bool earlierFile = false;  // the failing piece replaces a file of an earlier split
  };
  const std::vector<Case> cases = {
      {"disk full at the third piece", Fault::DiskFull, "pic_3_1.jpg",
       "Cannot write file %F (the disk is full)"},
      {"disk full at the page", Fault::DiskFull, "pic.htm",
       "Cannot write file %F (the disk is full)"},
      {"folder made read-only", Fault::FolderReadOnly, "pic_2_2.jpg",
       "Cannot create file %F (the folder %D may not be written)"},
      // A new piece is written under its own name; only one that replaces
      // an earlier file is renamed into place.
      {"rename refused", Fault::RenameRefused, "pic_4_3.jpg",
       "Cannot create file %F (the folder %D may not be written)", false, true},
      {"folder in a piece's place", Fault::None, "(none)",
       "Cannot create file %F (a folder of that name is in the way)", true},
  };
  for (const Case& c : cases) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
      QTemporaryDir start;
      const QString folder = QDir(start.path()).filePath(QStringLiteral("pic"));
      ASSERT_TRUE(QDir(start.path()).mkdir(QStringLiteral("pic")));
      kt::test::writeBytes(folder + QStringLiteral("/pic.htm"), "earlier page");
      const QString blocked = c.folderInTheWay ? QStringLiteral("pic_3_4.jpg") : QString();
      if (!blocked.isEmpty()) {
        ASSERT_TRUE(QDir(folder).mkdir(blocked));
      }
      const QString failing = blocked.isEmpty() ? QString::fromLatin1(c.target) : blocked;
      if (c.earlierFile) kt::test::writeBytes(QDir(folder).filePath(failing), "earlier piece");
      const FaultyDisk disk(c.fault, QDir(folder).filePath(failing));

      std::string expected = c.message;
      expected.replace(expected.find("%F"), 2, shown(QDir(folder).filePath(failing)));
      if (const auto d = expected.find("%D"); d != std::string::npos) {
        expected.replace(d, 2, shown(folder));
      }
      EXPECT_EQ(failureOf(request(start.path(), threads)), expected);

      const QStringList saved =
          failing == QLatin1String("pic.htm") ? pieces : piecesBefore(pieces, failing);
      QStringList entries = saved;
      entries << QStringLiteral("pic.htm");
      if (!blocked.isEmpty()) entries << blocked;
      if (c.earlierFile) entries << failing;
      entries.sort();
      EXPECT_EQ(entriesOf(folder), entries);
      expectWhole(folder, saved, reference);
      EXPECT_EQ(kt::test::bytesOf(folder + QStringLiteral("/pic.htm")), "earlier page");
      if (c.earlierFile) {
        EXPECT_EQ(kt::test::bytesOf(QDir(folder).filePath(failing)), "earlier piece");
      }
    }
  }
}

// The output folder removed while the pieces are written: the split names
// the file it could not write and says the folder is gone.
TEST(SplitFaults, OutputFolderRemoved) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    QTemporaryDir start;
    const QString folder = QDir(start.path()).filePath(QStringLiteral("pic"));
    const FaultyDisk disk(Fault::FolderRemoved,
                          QDir(folder).filePath(QStringLiteral("pic_3_1.jpg")));
    const std::string message = failureOf(request(start.path(), threads));
    // On several threads an earlier piece's commit may be the first to
    // find the folder gone.
    const QRegularExpression expected(
        QStringLiteral(
            "^Cannot create file %1/pic_[1-4]_[1-4]\\.jpg \\(the folder %1 no longer exists\\)$")
            .arg(QRegularExpression::escape(QString::fromStdString(shown(folder)))));
    EXPECT_TRUE(expected.match(QString::fromStdString(message)).hasMatch()) << message;
    EXPECT_FALSE(QFileInfo::exists(folder));
    if (threads == 1) {
      EXPECT_EQ(message, "Cannot create file " + shown(folder + QStringLiteral("/pic_3_1.jpg")) +
                             " (the folder " + shown(folder) + " no longer exists)");
    }
  }
}

// The folder made read-only by hand after the second piece (for a user
// whose permissions the system enforces).
TEST(SplitFaults, FolderMadeReadOnlyDuringTheSplit) {
  const Reference reference;
  QTemporaryDir start;
  const QString folder = QDir(start.path()).filePath(QStringLiteral("pic"));
  SplitRequest r = request(start.path(), 1);
  r.progress = [&](std::size_t saved, std::size_t) {
    if (saved == 2) QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return true;
  };
  const std::string message = failureOf(r);
  QFile::setPermissions(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (message == "no error") GTEST_SKIP() << "read-only folders are writable for this user";
  EXPECT_EQ(message, "Cannot create file " + shown(folder + QStringLiteral("/pic_3_1.jpg")) +
                         " (the folder " + shown(folder) + " may not be written)");
  EXPECT_EQ(entriesOf(folder), (QStringList{"pic_1_1.jpg", "pic_2_1.jpg"}));
  expectWhole(folder, {"pic_1_1.jpg", "pic_2_1.jpg"}, reference);
}

using kt::test::SmallDisk;

// A disk that fills up although the split keeps free space (another
// program writing meanwhile): the split meets the full disk itself.
TEST(SplitFaults, SmallDiskFillsUp) {
  const SmallDisk start;
  if (!start.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const kt::test::KeptFree unchecked(kt::raster::kKeptFreeUnchecked);

  QTemporaryDir referenceDir;
  SplitRequest r = request(start.path(), 2);
  r.picture = patternPicture(640, 480);
  r.layout = EqualLayout{160, 120};
  r.quality = 100;
  SplitRequest refRequest = r;
  refRequest.startDir = referenceDir.path();
  const SplitResult reference = runSplit(refRequest);

  const std::string message = failureOf(r);
  const QString folder = QDir(start.path()).filePath(QStringLiteral("pic"));
  const QRegularExpression pattern(
      QStringLiteral(
          "^Cannot (write|create) file %1/(pic_[1-4]_[1-3]\\.jpg) \\(the disk is full\\)$")
          .arg(QRegularExpression::escape(QString::fromStdString(shown(folder)))));
  const auto match = pattern.match(QString::fromStdString(message));
  ASSERT_TRUE(match.hasMatch()) << message;
  QStringList pieces;
  for (const QString& f : reference.files) pieces << QFileInfo(f).fileName();
  const QStringList saved = piecesBefore(pieces, match.captured(2));
  QStringList sorted = saved;
  sorted.sort();
  EXPECT_EQ(entriesOf(folder), sorted);
  for (const QString& name : saved) {
    EXPECT_EQ(kt::test::bytesOf(QDir(folder).filePath(name)),
              kt::test::bytesOf(QDir(reference.outputFolder).filePath(name)))
        << name.toStdString();
  }
}

// Pieces whose bytes are known before they are cut (BMP) and would not fit
// are refused before the folder is made.
TEST(SplitFaults, PiecesBeyondTheFreeSpaceAreRefusedFirst) {
  const SmallDisk start;
  if (!start.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  SplitRequest r = request(start.path(), 2);
  r.picture = patternPicture(640, 480);
  r.layout = EqualLayout{160, 120};
  r.format = kt::pieces::Format::Bmp;
  const QRegularExpression pattern(
      QStringLiteral("^The split of 16 pieces needs about 923 KiB in \"%1\", which has \\d+ KiB "
                     "free\\.$")
          .arg(QRegularExpression::escape(QDir::toNativeSeparators(start.path()))));
  const std::string message = failureOf(r);
  EXPECT_TRUE(pattern.match(QString::fromStdString(message)).hasMatch()) << message;
  EXPECT_TRUE(QDir(start.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

}  // namespace
