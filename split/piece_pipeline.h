#pragma once

#include <QByteArray>
#include <functional>

#include "split/piece_job.h"
#include "split/split_progress.h"
#include "workspace/picture_arrival.h"
#include "workspace/picture_arrival.h"

namespace kt::split {

// Cuts and encodes one piece into `bytes`, replacing what they held; runs
// on a worker thread, so it may only read shared data. The buffer is handed
// back for later pieces, so its memory is reused.
using EncodeJob = std::function<void(const PieceJob& job, QByteArray& bytes)>;
// Saves one encoded piece; runs on the thread that runs the plan.
using SaveJob = std::function<void(const PieceJob& job, const QByteArray& bytes)>;

// The most worker threads a split runs.
constexpr int kMaxWorkerThreads = 64;

// The number of worker threads for a requested count: the count itself (at
// most kMaxWorkerThreads), or one per core for 0 or less.
int workerThreadCount(int requested);

// Runs the plan: the pieces are encoded on `threads` worker threads (one
// thread encodes on the calling thread itself), never more than a few
// pieces per thread ahead of the next piece to save, and saved one at a time
// in plan order on the calling thread, so the files and their order are
// those of a one-thread run.
//
// A piece that fails to encode, or to save, ends the run with its exception
// once the pieces before it are saved; no later piece is saved. `progress`
// (optional) is told the saved count after every piece and, while the next
// piece is still being encoded, about every 50 ms.
// When it returns false the run stops: the pieces in flight are finished
// and dropped, and the function returns false. It returns true when every
// piece is saved.
//
// With an arrival, a piece is encoded once its rows are there, and nothing
// is saved before every row is: a picture that cannot be read to its end
// throws its error with nothing saved. Pieces encoded meanwhile are held in
// memory up to a limit.
bool runPiecePlan(const PiecePlan& plan, const EncodeJob& encode, const SaveJob& save, int threads,
                  const SplitProgress& progress,
                  kt::workspace::PictureArrival* arrival = nullptr);

}  // namespace kt::split
