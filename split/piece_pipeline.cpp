#include "split/piece_pipeline.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kt::split {

using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;

namespace {

// How many pieces per worker may be done ahead of the next one to commit:
// enough to keep every worker busy while one piece takes longer, few enough
// to keep memory small. Small pieces get more, up to about as many pixels
// a worker as the largest piece takes, so that the workers seldom wait for
// the next piece to be handed out (waking a thread costs as much as a small
// piece).
constexpr std::size_t kPiecesPerThread = 3;
constexpr std::size_t kMostPiecesPerThread = 32;
constexpr std::int64_t kPixelsPerThread = 1 << 20;
// Pieces looked at for the largest: all of a plan of up to this many, else
// this many spread over it.
constexpr std::size_t kPiecesSampled = 256;

std::size_t piecesPerThread(const PiecePlan& plan) {
  if (plan.count == 0) return kPiecesPerThread;
  const std::size_t looked = std::min(plan.count, kPiecesSampled);
  std::int64_t largest = 1;
  for (std::size_t i = 0; i < looked; ++i) {
    const PieceJob job = plan.job(i * plan.count / looked);
    largest = std::max(largest, std::int64_t{job.width} * job.height);
  }
  return std::clamp<std::size_t>(static_cast<std::size_t>(kPixelsPerThread / largest),
                                 kPiecesPerThread, kMostPiecesPerThread);
}

// The worker threads for a plan whose picture is streamed: one for each
// piece that reads the same rows as others at once, when those pieces'
// rows would take more memory than the reading runs ahead, so that every
// piece of a band is read while its rows come (a worker waiting for rows
// takes no core); else as many as asked.
std::size_t streamingThreads(const PiecePlan& plan, std::size_t workers) {
  if (plan.count == 0) return workers;
  std::vector<std::pair<int, int>> edges;  // (row, +1 at a top, -1 at a bottom)
  edges.reserve(2 * plan.count);
  int left = std::numeric_limits<int>::max();
  int right = 0;
  int tallest = 0;
  for (std::size_t i = 0; i < plan.count; ++i) {
    const PieceJob job = plan.job(i);
    edges.emplace_back(job.top, 1);
    edges.emplace_back(job.top + job.height, -1);
    left = std::min(left, job.left);
    right = std::max(right, job.left + job.width);
    tallest = std::max(tallest, job.height);
  }
  constexpr std::int64_t kBandBytes = std::int64_t{32} << 20;
  if (std::int64_t{right - std::min(left, right)} * tallest * 4 <= kBandBytes) return workers;
  std::sort(edges.begin(), edges.end());
  int open = 0;
  int most = 0;
  for (const auto& [row, step] : edges) {
    open += step;
    most = std::max(most, open);
  }
  return std::clamp<std::size_t>(static_cast<std::size_t>(most), workers,
                                 static_cast<std::size_t>(kMaxWorkerThreads));
}

// How often a piece that takes long lets the progress callback run.
constexpr std::chrono::milliseconds kProgressTick{50};

// How often new rows of an arriving picture are looked for.
constexpr std::chrono::milliseconds kArrivalTick{2};

// A piece from the moment it is handed to a worker until it is committed.
// The slot's buffer keeps its memory from one piece to the next.
struct Slot {
  PieceJob job;
  QByteArray bytes;
  StagedFile file;
  std::exception_ptr error;
  bool done = false;
};

// The worker threads and the pieces handed to them. Piece n lives in slot
// n modulo the window. Between being handed over and being done a slot
// belongs to the workers (the one that encodes it, then the one that
// stages its file), afterwards to the committing thread, until it hands
// over the piece that takes the slot next. Destroying the pool drops the
// queued pieces and files, lets those in flight finish, joins the threads
// and removes the files staged and not committed.
class EncoderPool {
 public:
  EncoderPool(const EncodeJob& encode, const StageJob& stage, std::size_t window,
              std::size_t threads)
      : m_encode(encode), m_stage(stage), m_slots(window), m_active(threads) {
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this, i] { work(i); });
  }

  ~EncoderPool() {
    {
      const std::lock_guard lock(m_mutex);
      m_stopping = true;
      m_queue.clear();
      m_files.clear();
    }
    m_workReady.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }

  EncoderPool(const EncoderPool&) = delete;
  EncoderPool& operator=(const EncoderPool&) = delete;

  // Hands the pieces `jobs` to the workers as pieces first, first + 1, ...
  // and empties the list; their slots must be done with. As many workers
  // are woken as there are pieces, and each takes pieces until none is left.
  void submit(std::size_t first, std::vector<PieceJob>& jobs) {
    if (jobs.empty()) return;
    {
      const std::lock_guard lock(m_mutex);
      for (std::size_t i = 0; i < jobs.size(); ++i) {
        Slot& slot = slotOf(first + i);
        slot.job = std::move(jobs[i]);
        slot.error = nullptr;
        slot.done = false;
        m_queue.push_back(first + i);
      }
    }
    if (jobs.size() >= m_threads.size()) {
      m_workReady.notify_all();
    } else {
      for (std::size_t i = 0; i < jobs.size(); ++i) m_workReady.notify_one();
    }
    jobs.clear();
  }

  // Lets only the first `count` workers take pieces (at least one).
  void setActiveWorkers(std::size_t count) {
    {
      const std::lock_guard lock(m_mutex);
      if (std::max<std::size_t>(count, 1) == m_active) return;
      m_active = std::max<std::size_t>(count, 1);
    }
    m_workReady.notify_all();
  }

  bool isDone(std::size_t index) {
    const std::lock_guard lock(m_mutex);
    return slotOf(index).done;
  }

  // Waits at most `timeout` for piece `index`: its slot once it is done,
  // else null.
  Slot* wait(std::size_t index, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    Slot& slot = slotOf(index);
    if (slot.done) return &slot;
    // Only the worker that finishes this piece wakes the waiting thread.
    m_awaited = index;
    m_awaiting = true;
    const bool done = m_pieceDone.wait_for(lock, timeout, [&slot] { return slot.done; });
    m_awaiting = false;
    return done ? &slot : nullptr;
  }

 private:
  Slot& slotOf(std::size_t index) { return m_slots[index % m_slots.size()]; }

  void work(std::size_t worker) {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(m_mutex);
        m_workReady.wait(
            lock, [this, worker] { return m_stopping || (!m_queue.empty() && worker < m_active); });
        if (m_stopping) return;
        index = m_queue.front();
        m_queue.pop_front();
      }
      Slot& slot = slotOf(index);
      try {
        m_encode(slot.job, slot.bytes);
      } catch (...) {
        const std::lock_guard lock(m_mutex);
        finish(index, std::current_exception());
        continue;
      }
      stageFiles(index);
    }
  }

  // Queues the file of the encoded piece `index`. Unless kFileThreads
  // workers are staging files already, this one then stages the queued
  // files until none is left; else it goes back to encoding and leaves its
  // file to them, so that no worker waits for the folder.
  void stageFiles(std::size_t index) {
    std::unique_lock lock(m_mutex);
    m_files.push_back(index);
    if (m_staging >= kFileThreads) return;
    ++m_staging;
    while (!m_stopping && !m_files.empty()) {
      const std::size_t next = m_files.front();
      m_files.pop_front();
      lock.unlock();
      Slot& slot = slotOf(next);
      std::exception_ptr error;
      try {
        slot.file = m_stage(slot.job, slot.bytes);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      finish(next, error);
    }
    --m_staging;
  }

  // Marks piece `index` done, with its error if it failed, and wakes the
  // committing thread when it waits for this piece. Under m_mutex.
  void finish(std::size_t index, std::exception_ptr error) {
    Slot& slot = slotOf(index);
    slot.error = std::move(error);
    slot.done = true;
    if (m_awaiting && m_awaited == index) m_pieceDone.notify_one();
  }

  const EncodeJob& m_encode;
  const StageJob& m_stage;
  std::vector<Slot> m_slots;
  std::deque<std::size_t> m_queue;  // pieces to encode
  std::deque<std::size_t> m_files;  // encoded pieces whose files are to be staged
  int m_staging = 0;                // workers staging files
  std::size_t m_active;             // workers that take pieces
  bool m_stopping = false;
  bool m_awaiting = false;  // the committing thread waits for piece m_awaited
  std::size_t m_awaited = 0;
  std::mutex m_mutex;
  std::condition_variable m_workReady;
  std::condition_variable m_pieceDone;
  std::vector<std::thread> m_threads;
};

// Counts the committed pieces and tells the progress callback: after every
// piece, and while waiting once kProgressTick has passed since last time.
class CommitProgress {
 public:
  CommitProgress(const SplitProgress& progress, std::size_t total)
      : m_progress(progress), m_total(total), m_lastReport(std::chrono::steady_clock::now()) {}

  bool allCommitted() const { return m_committed >= m_total; }

  // Counts one more committed piece; false when the callback stops the run.
  bool pieceCommitted() {
    ++m_committed;
    return report();
  }

  // Called while waiting; false when the callback stops the run.
  bool tick() {
    return std::chrono::steady_clock::now() - m_lastReport < kProgressTick || report();
  }

 private:
  bool report() {
    m_lastReport = std::chrono::steady_clock::now();
    return !m_progress || m_progress(m_committed, m_total);
  }

  const SplitProgress& m_progress;
  std::size_t m_total;
  std::size_t m_committed = 0;
  std::chrono::steady_clock::time_point m_lastReport;
};

// Both runs keep one order: pieces are committed one at a time in plan
// order on the calling thread; nothing is committed before every row has
// arrived; a failing piece ends the run after the pieces before it are
// committed.

// The one-thread run: once the whole picture is there, each piece is
// encoded, staged and committed in turn on the calling thread.
bool runOnCallingThread(const PiecePlan& plan, const EncodeJob& encode, const StageJob& stage,
                        const CommitJob& commit, CommitProgress& progress,
                        kt::raster::PictureArrival* arrival) {
  if (arrival != nullptr) arrival->waitForAll();
  QByteArray bytes;
  for (std::size_t i = 0; i < plan.count; ++i) {
    const PieceJob job = plan.job(i);
    encode(job, bytes);
    StagedFile file = stage(job, bytes);
    commit(job, file);
    if (!progress.pieceCommitted()) return false;
  }
  return true;
}

// Tells a streamed picture, when a run ends, that the pieces not begun
// will not be read, so that the pieces still being read get their rows
// and the workers can be joined.
class PlannedRelease {
 public:
  explicit PlannedRelease(kt::raster::PictureArrival* arrival) : m_arrival(arrival) {}
  ~PlannedRelease() {
    if (m_arrival != nullptr) m_arrival->releasePlanned();
  }
  PlannedRelease(const PlannedRelease&) = delete;
  PlannedRelease& operator=(const PlannedRelease&) = delete;

 private:
  kt::raster::PictureArrival* m_arrival;
};

// A run on worker threads. The calling thread loops over four steps: look
// for new rows (while the picture arrives), hand out the pieces whose rows
// are there (of a streamed picture, every piece: its worker waits for its
// rows), wait a moment for the next piece in order, and take it: commit it,
// or hold its staged file until the last row is there. Even a single piece
// goes to a worker, so that the progress callback keeps running while it
// is encoded.
class PlanRun {
 public:
  PlanRun(const PiecePlan& plan, const EncodeJob& encode, const StageJob& stage,
          const CommitJob& commit, std::size_t workers, CommitProgress& progress,
          kt::raster::PictureArrival* arrival)
      : m_plan(plan),
        m_commit(commit),
        m_progress(progress),
        m_arrival(arrival),
        m_streams(arrival != nullptr && arrival->waitsForRows()),
        m_workers(m_streams && workers > 1 ? streamingThreads(plan, workers) : workers),
        m_window(m_workers * piecesPerThread(plan)),
        m_batch(m_window > m_workers * kPiecesPerThread ? m_window / 4 : 1),
        m_pool(encode, stage, m_window, std::min(m_workers, std::max<std::size_t>(plan.count, 1))),
        m_release(m_streams ? arrival : nullptr),
        m_arrived(arrival == nullptr) {
    if (m_streams) arrival->readersAtOnce(std::min(m_workers, plan.count));
    // While the picture arrives one worker fewer takes pieces, so that the
    // reading keeps a core. The workers of a streamed picture wait for its
    // rows, taking no core meanwhile, and each piece of a band needs one.
    if (!m_arrived && arrival->takesACore() && !m_streams) {
      m_pool.setActiveWorkers(workers - 1);
    }
  }

  // True when every piece is committed, false when the progress callback
  // stopped the run; a failing piece throws.
  bool run() {
    while (!m_progress.allCommitted()) {
      if (!m_arrived && !lookForRows()) return false;
      handOut();
      Slot* piece = awaitNext();
      if (piece == nullptr) {
        if (!m_progress.tick()) return false;
      } else if (piece->error) {
        return fail(piece->error);
      } else if (!take(*piece)) {
        return false;
      }
    }
    return true;
  }

 private:
  // Notes how many rows are there; once all are, every worker takes pieces
  // and the held pieces are committed. False when the callback stops the
  // run.
  bool lookForRows() {
    m_rows = m_arrival->rowsReady();
    if (m_rows < m_arrival->rowCount()) return true;
    m_arrived = true;
    m_rows = std::numeric_limits<int>::max();
    m_pool.setActiveWorkers(m_workers);
    return commitHeld();
  }

  // Hands out the following pieces, each once its rows are there, keeping
  // at most a window of pieces between the next one to take and the last
  // one handed out. Small pieces go out a batch at a time, once there is
  // room for one, so that a worker woken for them takes several: a wake
  // costs about as much as a small piece.
  void handOut() {
    if (m_taken + m_window - m_next < std::min(m_batch, m_plan.count - m_next)) return;
    const std::size_t first = m_next;
    for (; m_next < m_plan.count && m_next < m_taken + m_window; ++m_next) {
      if (!m_pending) m_pending = m_plan.job(m_next);
      if (!m_streams && m_pending->top + m_pending->height > m_rows) break;
      m_handed.push_back(std::move(*m_pending));
      m_pending.reset();
    }
    m_pool.submit(first, m_handed);
  }

  // The next piece in order once it is done, or null after a short wait.
  Slot* awaitNext() {
    if (m_next == m_taken) {
      // Nothing handed out: the next piece's rows, or (all pieces held) the
      // picture's last rows, are still to come.
      std::this_thread::sleep_for(kArrivalTick);
      return nullptr;
    }
    const std::chrono::milliseconds timeout = m_arrived ? kProgressTick : kArrivalTick;
    // Small pieces are taken a batch at a time: the thread wakes once for
    // the batch's last piece, not once a piece.
    const std::size_t last = std::min(m_taken + m_batch, m_next) - 1;
    if (last > m_taken && !m_pool.isDone(m_taken)) m_pool.wait(last, timeout);
    return m_pool.wait(m_taken, timeout);
  }

  // Commits the next piece in order, or holds it while rows are missing.
  bool take(Slot& piece) {
    ++m_taken;
    if (!m_arrived) {
      m_held.emplace_back(std::move(piece.job), std::move(piece.file));
      return true;
    }
    return commitOne(piece.job, piece.file);
  }

  bool commitOne(const PieceJob& job, StagedFile& file) {
    m_commit(job, file);
    return m_progress.pieceCommitted();
  }

  bool commitHeld() {
    for (; !m_held.empty(); m_held.pop_front()) {
      if (!commitOne(m_held.front().first, m_held.front().second)) return false;
    }
    return true;
  }

  // Ends the run with a piece's error. A picture that cannot be read to its
  // end fails first, with nothing committed; else the held pieces before
  // this one are committed, as one thread would have. The files staged for
  // later pieces go with the pool. False only when the callback stops the
  // run while the held pieces are committed.
  bool fail(const std::exception_ptr& error) {
    if (!m_arrived) {
      m_arrival->waitForAll();
      if (!commitHeld()) return false;
    }
    std::rethrow_exception(error);
  }

  const PiecePlan& m_plan;
  const CommitJob& m_commit;
  CommitProgress& m_progress;
  kt::raster::PictureArrival* m_arrival;
  const bool m_streams;  // the picture is streamed: its rows are waited for
  const std::size_t m_workers;
  const std::size_t m_window;
  const std::size_t m_batch;  // pieces waited for at once
  EncoderPool m_pool;
  // Before the pool joins its workers.
  PlannedRelease m_release;

  bool m_arrived;
  int m_rows = std::numeric_limits<int>::max();  // rows there, from the top
  std::optional<PieceJob> m_pending;             // made, waiting for its rows
  std::vector<PieceJob> m_handed;                // pieces being handed out
  std::size_t m_next = 0;                        // the next piece to hand out
  std::size_t m_taken = 0;                       // pieces taken from the workers: held or committed
  std::deque<std::pair<PieceJob, StagedFile>> m_held;  // staged before the last row came
};

}  // namespace

int workerThreadCount(int requested) {
  const int count = requested > 0 ? requested : QThread::idealThreadCount();
  return std::clamp(count, 1, kMaxWorkerThreads);
}

bool runPiecePlan(const PiecePlan& plan, const EncodeJob& encode, const StageJob& stage,
                  const CommitJob& commit, int threads, const SplitProgress& progress,
                  kt::raster::PictureArrival* arrival) {
  CommitProgress committed(progress, plan.count);
  const auto workers = static_cast<std::size_t>(workerThreadCount(threads));
  // A streamed picture's pieces wait for their rows on a worker, so that
  // the calling thread goes on telling the progress callback.
  const bool streams = arrival != nullptr && arrival->waitsForRows();
  if (workers == 1 && !streams) {
    return runOnCallingThread(plan, encode, stage, commit, committed, arrival);
  }
  return PlanRun(plan, encode, stage, commit, workers, committed, arrival).run();
}

}  // namespace kt::split
