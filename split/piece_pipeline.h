#pragma once

#include <QByteArray>
#include <functional>

#include "split/piece_job.h"
#include "split/split_progress.h"

namespace kt::split {

// Cuts and encodes one piece; runs on a worker thread, so it may only read
// shared data.
using EncodeJob = std::function<QByteArray(const PieceJob& job)>;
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
// (optional) is told the saved count before the first piece, after every
// piece and, while the next piece is still being encoded, about every 50 ms.
// When it returns false the run stops: the pieces in flight are finished
// and dropped, and the function returns false. It returns true when every
// piece is saved.
bool runPiecePlan(const PiecePlan& plan, const EncodeJob& encode, const SaveJob& save, int threads,
                  const SplitProgress& progress);

}  // namespace kt::split
