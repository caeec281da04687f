#include "split/piece_pipeline.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kt::split {

namespace {

// How many pieces per worker may be done ahead of the next one to commit:
// enough to keep every worker busy while one piece takes longer, few enough
// to keep memory small.
constexpr std::size_t kPiecesPerThread = 3;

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
// belongs to a worker, afterwards to the committing thread, until it hands
// over the piece that takes the slot next. Destroying the pool drops the
// queued pieces, lets those in flight finish, joins the threads and
// removes the files staged and not committed.
class EncoderPool {
 public:
  EncoderPool(const StageJob& stage, std::size_t window, std::size_t threads)
      : m_stage(stage), m_slots(window), m_active(threads) {
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this, i] { work(i); });
  }

  ~EncoderPool() {
    {
      const std::lock_guard lock(m_mutex);
      m_stopping = true;
      m_queue.clear();
    }
    m_workReady.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }

  EncoderPool(const EncoderPool&) = delete;
  EncoderPool& operator=(const EncoderPool&) = delete;

  // Hands piece `index` to the workers; its slot must be done with.
  void submit(std::size_t index, PieceJob job) {
    {
      const std::lock_guard lock(m_mutex);
      Slot& slot = slotOf(index);
      slot.job = std::move(job);
      slot.error = nullptr;
      slot.done = false;
      m_queue.push_back(index);
    }
    m_workReady.notify_one();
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

  // Waits at most `timeout` for piece `index`: its slot once it is done,
  // else null.
  Slot* wait(std::size_t index, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    Slot& slot = slotOf(index);
    return m_pieceDone.wait_for(lock, timeout, [&slot] { return slot.done; }) ? &slot : nullptr;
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
      std::exception_ptr error;
      try {
        slot.file = m_stage(slot.job, slot.bytes);
      } catch (...) {
        error = std::current_exception();
      }
      {
        const std::lock_guard lock(m_mutex);
        slot.error = error;
        slot.done = true;
      }
      m_pieceDone.notify_one();
    }
  }

  const StageJob& m_stage;
  std::vector<Slot> m_slots;
  std::deque<std::size_t> m_queue;
  std::size_t m_active;  // workers that take pieces
  bool m_stopping = false;
  std::mutex m_mutex;
  std::condition_variable m_workReady;
  std::condition_variable m_pieceDone;
  std::vector<std::thread> m_threads;
};

}  // namespace

int workerThreadCount(int requested) {
  const int count = requested > 0 ? requested : QThread::idealThreadCount();
  return std::clamp(count, 1, kMaxWorkerThreads);
}

bool runPiecePlan(const PiecePlan& plan, const StageJob& stage, const CommitJob& commit,
                  int threads, const SplitProgress& progress,
                  kt::raster::PictureArrival* arrival) {
  const std::size_t total = plan.count;
  std::size_t committed = 0;
  auto lastReport = std::chrono::steady_clock::now();
  auto report = [&] {
    lastReport = std::chrono::steady_clock::now();
    return !progress || progress(committed, total);
  };
  auto commitNext = [&](const PieceJob& job, StagedFile& file) {
    commit(job, file);
    ++committed;
    return report();
  };

  const auto workers = static_cast<std::size_t>(workerThreadCount(threads));
  if (workers == 1) {
    if (arrival != nullptr) arrival->waitForAll();
    QByteArray bytes;
    for (std::size_t i = 0; i < total; ++i) {
      const PieceJob job = plan.job(i);
      StagedFile file = stage(job, bytes);
      if (!commitNext(job, file)) return false;
    }
    return true;
  }

  // Even a single piece goes to a worker, so that the progress callback
  // keeps running while it is encoded.
  const std::size_t window = workers * kPiecesPerThread;
  EncoderPool pool(stage, window, std::min(workers, std::max<std::size_t>(total, 1)));

  // While the picture arrives, pieces are handed out as their rows come in
  // to one worker fewer than there are, so that the reading keeps a core,
  // and once staged they are held here in order until every row is there.
  bool arrived = arrival == nullptr;
  if (!arrived) pool.setActiveWorkers(workers - 1);
  std::deque<std::pair<PieceJob, StagedFile>> held;
  auto commitHeld = [&] {
    for (; !held.empty(); held.pop_front()) {
      if (!commitNext(held.front().first, held.front().second)) return false;
    }
    return true;
  };

  std::optional<PieceJob> pending;  // made, waiting for its rows
  std::size_t next = 0;             // the next piece to hand out
  std::size_t taken = 0;            // pieces taken from the workers: held or committed
  while (committed < total) {
    int rows = std::numeric_limits<int>::max();
    if (!arrived) {
      rows = arrival->rowsReady();
      arrived = rows >= arrival->rowCount();
      if (arrived) {
        pool.setActiveWorkers(workers);
        if (!commitHeld()) return false;
      }
    }
    for (; next < total && next < taken + window; ++next) {
      if (!pending) pending = plan.job(next);
      if (pending->top + pending->height > rows) break;
      pool.submit(next, std::move(*pending));
      pending.reset();
    }
    // Nothing handed out: the next piece's rows, or (all pieces held) the
    // picture's last rows, are still to come.
    const bool waiting = next == taken;
    Slot* piece = waiting ? nullptr : pool.wait(taken, arrived ? kProgressTick : kArrivalTick);
    if (piece == nullptr) {
      if (waiting) std::this_thread::sleep_for(kArrivalTick);
      if (std::chrono::steady_clock::now() - lastReport >= kProgressTick && !report()) {
        return false;
      }
      continue;
    }
    if (piece->error) {
      // A picture that cannot be read to its end fails first; else the
      // pieces before this one are committed, as one thread would have.
      if (!arrived) {
        arrival->waitForAll();
        if (!commitHeld()) return false;
      }
      std::rethrow_exception(piece->error);
    }
    ++taken;
    if (arrived) {
      if (!commitNext(piece->job, piece->file)) return false;
    } else {
      held.emplace_back(std::move(piece->job), std::move(piece->file));
    }
  }
  return true;
}

}  // namespace kt::split
