#include "split/piece_pipeline.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kt::split {

namespace {

// How many pieces per worker may be encoded ahead of the next one to save:
// enough to keep every worker busy while one piece takes longer, few enough
// to keep memory small.
constexpr std::size_t kPiecesPerThread = 3;

// How often a piece that takes long lets the progress callback run.
constexpr std::chrono::milliseconds kProgressTick{50};

// A piece from the moment it is handed to a worker until it is saved.
struct Slot {
  PieceJob job;
  QByteArray bytes;
  std::exception_ptr error;
  bool done = false;
};

// The worker threads and the pieces handed to them. Piece n lives in slot
// n modulo the window until it is taken. Destroying the pool drops the
// queued pieces, lets those in flight finish and joins the threads.
class EncoderPool {
 public:
  EncoderPool(const EncodeJob& encode, std::size_t window, std::size_t threads)
      : m_encode(encode), m_slots(window) {
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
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

  // Hands piece `index` to the workers; its slot must be free.
  void submit(std::size_t index, PieceJob job) {
    {
      const std::lock_guard lock(m_mutex);
      slotOf(index) = Slot{std::move(job), {}, {}, false};
      m_queue.push_back(index);
    }
    m_workReady.notify_one();
  }

  // Waits at most `timeout` for piece `index`. When it is done, moves it
  // out, frees its slot and returns true.
  bool take(std::size_t index, std::chrono::milliseconds timeout, Slot& piece) {
    std::unique_lock lock(m_mutex);
    Slot& slot = slotOf(index);
    if (!m_pieceDone.wait_for(lock, timeout, [&slot] { return slot.done; })) return false;
    piece = std::move(slot);
    slot = Slot{};
    return true;
  }

 private:
  Slot& slotOf(std::size_t index) { return m_slots[index % m_slots.size()]; }

  void work() {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(m_mutex);
        m_workReady.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) return;
        index = m_queue.front();
        m_queue.pop_front();
      }
      // The job was stored before its number was queued, and its slot is
      // not touched again until the piece is marked done below.
      const PieceJob& job = slotOf(index).job;
      QByteArray bytes;
      std::exception_ptr error;
      try {
        bytes = m_encode(job);
      } catch (...) {
        error = std::current_exception();
      }
      {
        const std::lock_guard lock(m_mutex);
        Slot& slot = slotOf(index);
        slot.bytes = std::move(bytes);
        slot.error = error;
        slot.done = true;
      }
      m_pieceDone.notify_one();
    }
  }

  const EncodeJob& m_encode;
  std::vector<Slot> m_slots;
  std::deque<std::size_t> m_queue;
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

bool runPiecePlan(const PiecePlan& plan, const EncodeJob& encode, const SaveJob& save, int threads,
                  const SplitProgress& progress) {
  const std::size_t total = plan.count;
  auto goOn = [&](std::size_t saved) { return !progress || progress(saved, total); };
  if (!goOn(0)) return false;

  const auto workers = static_cast<std::size_t>(workerThreadCount(threads));
  if (workers == 1) {
    for (std::size_t i = 0; i < total; ++i) {
      const PieceJob job = plan.job(i);
      save(job, encode(job));
      if (!goOn(i + 1)) return false;
    }
    return true;
  }

  // Even a single piece goes to a worker, so that the progress callback
  // keeps running while it is encoded.
  const std::size_t window = workers * kPiecesPerThread;
  EncoderPool pool(encode, window, std::min(workers, std::max<std::size_t>(total, 1)));
  std::size_t next = 0;
  for (std::size_t saved = 0; saved < total; ++saved) {
    for (; next < total && next < saved + window; ++next) pool.submit(next, plan.job(next));
    Slot piece;
    while (!pool.take(saved, kProgressTick, piece)) {
      if (!goOn(saved)) return false;
    }
    if (piece.error) std::rethrow_exception(piece.error);
    save(piece.job, piece.bytes);
    if (!goOn(saved + 1)) return false;
  }
  return true;
}

}  // namespace kt::split
