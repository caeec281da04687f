#pragma once

#include <QByteArray>
#include <functional>

#include "pieces/piece_job.h"
#include "raster/picture_arrival.h"
#include "split/file_output.h"
#include "split/split_progress.h"

namespace kt::split {

using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;

// Cuts and encodes one piece into `bytes`, replacing what they held; runs
// on a worker thread, so it may only read shared data. The buffer is handed
// back for later pieces, so its memory is reused.
using EncodeJob = std::function<void(const PieceJob& job, QByteArray& bytes)>;
// Stages the file of an encoded piece from its bytes; runs on a worker
// thread, never on more than kFileThreads at once.
using StageJob = std::function<StagedFile(const PieceJob& job, const QByteArray& bytes)>;
// Commits the staged file of a piece; runs on the thread that runs the plan.
using CommitJob = std::function<void(const PieceJob& job, StagedFile& file)>;

// The most worker threads a split runs.
constexpr int kMaxWorkerThreads = 64;

// The most worker threads that stage files at once. Making a file takes
// its folder's lock, which the kernel has the threads waiting for it spin
// on: two threads make small files faster than one (one writes a file's
// bytes while the other holds the lock), more only spend cores spinning.
// The other workers go on encoding meanwhile.
constexpr int kFileThreads = 2;

// The number of worker threads for a requested count: the count itself (at
// most kMaxWorkerThreads), or one per core for 0 or less.
int workerThreadCount(int requested);

// Runs the plan: the pieces are encoded on `threads` worker threads (a
// one-thread run of a picture that is there works on the calling thread
// itself) and their files staged there,
// on at most kFileThreads at once, never more than a few pieces per thread
// ahead of the next piece to commit, and committed one at a time in plan
// order on the calling thread. The files committed are those, with the
// bytes, of a one-thread run (a stage that places new files under their
// names lets them be seen before their commit).
//
// A piece that fails to be encoded, staged or committed ends the run with
// its exception once the pieces before it are committed; no later piece is
// committed and every staged file is removed. `progress` (optional) is told
// the committed count after every piece and, while the next piece is still
// being encoded, about every 50 ms. When it returns false the run stops:
// the pieces in flight are finished and dropped, and the function returns
// false. It returns true when every piece is committed.
//
// With an arrival, a piece is encoded once its rows are there, and nothing
// is committed before every row is: a picture that cannot be read to its
// end throws its error with nothing committed. While the picture arrives,
// one core is left to the reading.
//
// A streamed picture (an arrival that waitsForRows) is read while its
// pieces are cut: pieces are handed out without waiting for their rows,
// which their workers wait for, and even one thread runs on a worker, so
// that the progress callback keeps being told. Where the pieces of a band
// would hold many rows, more workers than asked run, one a piece of the
// band (up to kMaxWorkerThreads): they wait for rows most of the time, and
// the band's rows go as its pieces are coded. When the run ends early, the
// pieces not begun are let go (releasePlanned) before the workers finish.
bool runPiecePlan(const PiecePlan& plan, const EncodeJob& encode, const StageJob& stage,
                  const CommitJob& commit, int threads, const SplitProgress& progress,
                  kt::raster::PictureArrival* arrival = nullptr);

}  // namespace kt::split
