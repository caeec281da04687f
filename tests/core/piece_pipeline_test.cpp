// The piece pipeline on its own, with pieces that only write their names:
// the order of the commits and what a failing piece, a cancel or a picture
// that cannot be read leaves behind, on one thread and on several, with the
// whole picture there or still arriving.

#include "split/piece_pipeline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "raster/picture_arrival.h"

using kt::raster::RasterKind;

using namespace kt::split;

namespace {

constexpr int kPieces = 12;

// A picture of one row per piece whose rows arrive one per look; reading
// fails once `readable` rows are there, unless it is negative.
class RowByRow final : public kt::raster::PictureArrival {
 public:
  explicit RowByRow(int readable) : m_readable(readable) {}

  // The rows there now; workers read it while the calling thread looks.
  int rowsThere() const { return m_rows; }

  int rowCount() const override { return kPieces; }
  int rowsReady() override {
    if (m_readable >= 0 && m_rows >= m_readable) throw kt::Error("the file ends too soon");
    m_rows = std::min(m_rows + 1, kPieces);
    return m_rows;
  }
  void waitForAll() override {
    while (rowsReady() < kPieces) {
    }
  }

 private:
  int m_readable;
  std::atomic<int> m_rows = 0;
};

QString pieceName(int index) { return QStringLiteral("piece%1").arg(index, 2, 10, QChar('0')); }

// The names of the first `count` pieces, as one text.
std::string piecesBefore(int count) {
  QStringList names;
  for (int i = 0; i < count; ++i) names << pieceName(i);
  return names.join(' ').toStdString();
}

std::string filesIn(const QString& folder) {
  return QDir(folder)
      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)
      .join(' ')
      .toStdString();
}

}  // namespace

TEST(PiecePipeline, CommitsInOrderAndStopsCleanly) {
  struct Case {
    const char* name;
    bool arriving;
    int readable;       // rows that can be read, or -1 for all
    int failing;        // the piece whose encoding fails, or -1
    int cancelAfter;    // committed pieces after which the callback cancels, or -1
    int committed;      // pieces committed, in plan order
    std::string error;  // the run's error, or empty
  };
  const std::vector<Case> cases = {
      {"every piece", false, -1, -1, -1, kPieces, ""},
      {"failing piece", false, -1, 5, -1, 5, "piece 5 failed"},
      {"cancel", false, -1, -1, 3, 3, ""},
      {"arriving, every piece", true, -1, -1, -1, kPieces, ""},
      {"arriving, failing piece", true, -1, 5, -1, 5, "piece 5 failed"},
      {"arriving, failing last piece", true, -1, kPieces - 1, -1, kPieces - 1, "piece 11 failed"},
      {"arriving, cancel", true, -1, -1, 3, 3, ""},
      // Piece 2 fails and the picture cannot be read past row 6: the
      // reading's error wins and nothing is committed.
      {"unreadable, failing piece", true, 6, 2, -1, 0, "the file ends too soon"},
  };
  for (const Case& c : cases) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      QTemporaryDir folder;
      RowByRow arrival(c.readable);
      PiecePlan plan;
      plan.count = kPieces;
      plan.job = [](std::size_t index) {
        const int i = static_cast<int>(index);
        return PieceJob{i, i, 1, 1, RasterKind::Direct24, pieceName(i)};
      };
      std::atomic<bool> tooEarly = false;
      const EncodeJob encode = [&](const PieceJob& job, QByteArray& bytes) {
        if (c.arriving && job.top + job.height > arrival.rowsThere()) tooEarly = true;
        if (job.left == c.failing) throw kt::Error("piece " + std::to_string(job.left) + " failed");
        bytes = job.fileName.toLatin1();
      };
      const StageJob stage = [&](const PieceJob& job, const QByteArray& bytes) {
        return StagedFile(folder.filePath(job.fileName), bytes);
      };
      QStringList committed;
      bool committedEarly = false;
      const CommitJob commit = [&](const PieceJob& job, StagedFile& file) {
        if (c.arriving && arrival.rowsThere() < kPieces) committedEarly = true;
        file.commit();
        committed << job.fileName;
      };
      const SplitProgress progress = [&](std::size_t saved, std::size_t total) {
        EXPECT_EQ(saved, static_cast<std::size_t>(committed.size()));
        EXPECT_EQ(total, static_cast<std::size_t>(kPieces));
        return c.cancelAfter < 0 || saved < static_cast<std::size_t>(c.cancelAfter);
      };

      std::string error;
      bool complete = false;
      try {
        complete = runPiecePlan(plan, encode, stage, commit, threads, progress,
                                c.arriving ? &arrival : nullptr);
      } catch (const kt::Error& e) {
        error = e.what();
      }
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(complete, c.error.empty() && c.cancelAfter < 0);
      EXPECT_EQ(committed.join(' ').toStdString(), piecesBefore(c.committed));
      // Only the committed files are left: no staged file of a later piece.
      EXPECT_EQ(filesIn(folder.path()), piecesBefore(c.committed));
      EXPECT_FALSE(tooEarly) << "a piece was encoded before its rows were there";
      EXPECT_FALSE(committedEarly) << "a piece was committed before the last row was there";
    }
  }
}

// The files are staged on at most kFileThreads workers at once, whatever
// the number of threads; a file that cannot be staged ends the run as a
// piece that cannot be encoded does: the pieces before it are committed,
// and no file of a later one is left.
TEST(PiecePipeline, StagesFilesOnFewThreadsAtOnce) {
  constexpr int kMany = 200;
  struct Case {
    const char* name;
    int failing;  // the piece whose file cannot be staged, or -1
    int committed;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"every piece", -1, kMany, ""},
      {"failing file", 120, 120, "piece 120 failed"},
  };
  const auto fileName = [](int index) {
    return QStringLiteral("file%1").arg(index, 3, 10, QChar('0'));
  };
  QStringList all;
  for (int i = 0; i < kMany; ++i) all << fileName(i);
  for (const Case& c : cases) {
    for (int threads : {1, 8}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      QTemporaryDir folder;
      PiecePlan plan;
      plan.count = kMany;
      plan.job = [&fileName](std::size_t index) {
        const int i = static_cast<int>(index);
        return PieceJob{i, 0, 1, 1, RasterKind::Direct24, fileName(i)};
      };
      const EncodeJob encode = [](const PieceJob& job, QByteArray& bytes) {
        bytes = job.fileName.toLatin1();
      };
      std::atomic<int> staging = 0;
      std::atomic<int> mostStaging = 0;
      const StageJob stage = [&](const PieceJob& job, const QByteArray& bytes) {
        const int now = ++staging;
        int most = mostStaging;
        while (now > most && !mostStaging.compare_exchange_weak(most, now)) {
        }
        // A moment in the folder, so that the stages of other workers would meet.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        --staging;
        if (job.left == c.failing) throw kt::Error("piece " + std::to_string(job.left) + " failed");
        return StagedFile(folder.filePath(job.fileName), bytes);
      };
      QStringList committed;
      const CommitJob commit = [&](const PieceJob& job, StagedFile& file) {
        file.commit();
        committed << job.fileName;
      };

      std::string error;
      try {
        EXPECT_TRUE(runPiecePlan(plan, encode, stage, commit, threads, nullptr));
      } catch (const kt::Error& e) {
        error = e.what();
      }
      EXPECT_EQ(error, c.error);
      EXPECT_LE(mostStaging, kFileThreads);
      const QStringList expected = all.mid(0, c.committed);
      EXPECT_EQ(committed, expected);
      EXPECT_EQ(filesIn(folder.path()), expected.join(' ').toStdString());
    }
  }
}
